#pragma once
// The user-interface event system: at the start of each frame it turns this frame's touches,
// mouse and keys into pointer-down/up events, taps that click buttons, slider drags and the
// joystick's value; it answers "is this pointer over a widget" for the logic.
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Services.h"
#include "platform/Ui.h"
#include "runtime/core/Engine.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/UiFocus.h"

class InputTape;
class Panel;

class UiSystem : public Subsystem, public Ui {
public:
    // services is the engine's live table (the display may be installed later); fallback is the
    // screen size assumed while there is no display (headless).
    UiSystem(const Services& services, Resolution fallback) : services_(services), fallback_(fallback) {}

    void SceneLoaded(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;
    void BeginFrame(Scene& scene, const Time& time) override;

    bool IsPointerOverWidget(int pointerId) const override;
    Vec2 ToCanvas(Vec2 screen) const override { return Mapping().ToCanvas(screen); }

    CanvasMapping Mapping() const;
    // The topmost widget (latest in scene order) taking a pointer at this screen position, or nullptr.
    Widget* WidgetAt(Vec2 screen) const;
    // The widget a pointer at this position presses: the topmost one, or, when that is a mere
    // picture or label, the nearest widget above it that handles pointers (a button under its
    // label, a joystick under its knob). nullptr when no widget is there.
    Widget* TargetAt(Vec2 screen) const;
    // Widgets of the current scene in scene order (the drawing order).
    const std::vector<Widget*>& Widgets() const { return widgets_; }
    // Whether a pointer holds this widget pressed.
    bool IsPressed(const Widget& w) const;
    // The widget holding the keyboard or gamepad focus while it shows, else nullptr.
    Widget* Focused() const { return focus_.Focused(); }
    // Records or replays the input at the start of each frame, before dispatch.
    void SetTape(InputTape* tape) { tape_ = tape; }

private:
    struct Pointer {
        int id;
        Vec2 position;
        bool began;
        bool ended;
    };
    struct Press {
        int pointerId;
        Widget* widget;
    };

    // The scene's widgets, buttons, joysticks and panels, in scene order.
    void List(const Scene& scene);
    std::vector<Pointer> CollectPointers(const Input& input);
    void Begin(const Pointer& p);
    void Hold(Press& press, Vec2 position);
    // Ends the pointer's press, if any: pointer-up, and a click when a tap ends over its button.
    void EndPress(int pointerId, Vec2 position, bool tap);
    // While a panel shows, only its own buttons answer their keys; keys the focus used are taken.
    void DropStaleListeners();
    void ClickButtonsByKey(const Input& input, const std::vector<std::string>& taken);
    void DriveJoysticksByKeys(const Input& input);
    Press* FindPress(int pointerId);

    const Services& services_;
    Resolution fallback_;
    std::vector<Widget*> widgets_;
    uint64_t listedAt_ = 0;  // GameObject::StructureChanges() when the lists were made
    std::vector<Button*> buttons_;
    // Indices of the buttons that had listeners when Button::ListenerAdds() was listenerMark_.
    std::vector<size_t> listened_;
    uint64_t listenerMark_ = 0;
    bool listenersListed_ = false;
    std::vector<Joystick*> joysticks_;
    std::vector<Panel*> panels_;
    UiFocus focus_;
    std::vector<Press> presses_;
    InputTape* tape_ = nullptr;
    bool mouseWasDown_ = false;
    bool mouseSeen_ = false;  // headless runs have no mouse: it counts once it moved or pressed
};

// The knob travels this fraction of the joystick's half size: a full push stays inside the base.
constexpr float kKnobTravel = 0.75f;
// Where a finger on the joystick puts its value: the offset from the centre over the knob's
// travel, within the unit circle (the renderer draws the knob at JoystickPointFor(value)).
Vec2 JoystickValueAt(const Joystick& j, const CanvasMapping& m, Vec2 screen);
// Screen position of a finger giving the joystick this value (the inverse, for scripts).
Vec2 JoystickPointFor(const Joystick& j, const CanvasMapping& m, Vec2 value);
// The value keyboard keys (WASD, arrows, Shift to run) or the gamepad's left stick give; 0 when none.
Vec2 KeyboardStick(const Input& input);
