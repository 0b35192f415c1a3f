#pragma once
// Widgets of the 1280x720 reference canvas. A widget is shown or hidden by activating its object.
// Pointer-down and pointer-up reach the behaviours of the widget's object (Behaviour hooks).
#include <functional>
#include <string>
#include <vector>

#include "Behaviour.h"
#include "Component.h"
#include "Math.h"
#include "MethodKey.h"
#include "Operation.h"

struct PointerEvent {
    int pointerId = -1;     // finger id, or -1 for the mouse
    Vec2 position{0.0f};    // screen pixels, origin bottom-left
};

// The reference canvas every widget is placed on; it is scaled into the 16:9 viewport of the screen.
constexpr float kCanvasWidth = 1280.0f;
constexpr float kCanvasHeight = 720.0f;

// A plain rectangle: invisible touch areas (the look field) and the base of every widget.
// Placement: anchor in 0..1 of the canvas, offset and size in reference pixels, pivot in 0..1 of the size.
class Widget : public Component {
public:
    Vec2 anchor{0.5f, 0.5f};
    Vec2 offset{0.0f};
    Vec2 size{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};
    Vec4 color{1.0f};           // rgba tint; alpha fades it (animation tracks write it)
    bool raycastTarget = true;  // takes pointer events and blocks "pointer over UI"
    bool lookField = false;     // the touch-drag field scripts drag on
    bool focused = false;       // holds the keyboard or gamepad focus (set by the UI each frame)
    // Rectangle in reference canvas pixels (x, y of the bottom-left corner, w, h).
    Vec4 CanvasRect() const;
    void Bind(Binder& b) override;
};

class Button : public Widget {
public:
    // Click listeners are keyed by (object, action): adding never dedupes; removing drops every
    // registration of the pair; a click runs every listener attached when the click began.
    template <class C>
    void AddListener(C* target, void (C::*action)()) {
        AddListener(static_cast<Behaviour*>(target), MethodKey::Of(action), [target, action] { (target->*action)(); });
    }
    template <class C>
    void RemoveListener(C* target, void (C::*action)()) {
        RemoveListener(static_cast<Behaviour*>(target), MethodKey::Of(action));
    }
    // `alive`, when given, says whether the listener still stands: one whose zone went away
    // without a leave notice (its object deactivated, its volume disabled) no longer runs.
    void AddListener(Behaviour* target, MethodKey key, std::function<void()> fn, std::function<bool()> alive = {});
    void RemoveListener(Behaviour* target, const MethodKey& key);
    void RemoveAllListeners();
    bool HasListener(const Behaviour* target, const MethodKey& key) const;
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }
    // Drops the listeners that no longer stand; hides the button when that leaves it with none.
    void DropStaleListeners();
    // Counts listeners added to any button: unchanged, no button that had none has one now.
    static uint64_t ListenerAdds() { return listenerAdds_; }
    // Runs the listeners, then the scene's onClick calls, as a tap would.
    void Click();

    // The picture shown on the button.
    void SetImage(const std::string& picture) { picture_ = picture; }
    const std::string& Image() const { return picture_; }
    // Keys that click it while it is shown ("e", "escape", "gamepad a"), besides those the
    // player bound to its action (Input::Bound).
    const std::vector<std::string>& Keys() const { return keys_; }
    std::string action;  // "use", "crawl"...; empty for a button no key binding reaches

    void Bind(Binder& b) override;

private:
    struct Listener {
        Behaviour* target;
        MethodKey key;
        std::function<void()> fn;
        std::function<bool()> alive;
        bool Stands() const { return !alive || alive(); }
    };
    std::vector<Listener> listeners_;
    static inline uint64_t listenerAdds_ = 0;
    std::vector<OpCall> onClick_;
    std::vector<std::string> keys_;
    std::string picture_;
};

class Text : public Widget {
public:
    void SetText(const std::string& t) { text_ = t; }
    const std::string& GetText() const { return text_; }
    float fontSize = 32.0f;  // reference pixels
    int align = 1;           // 0 left, 1 centre, 2 right
    void Bind(Binder& b) override;

private:
    std::string text_;
};

class Image : public Widget {
public:
    std::string picture;     // generated picture name; empty = plain colour
    bool underBrightness = false;  // drawn through the brightness gamma like the 3D view (calibration marks)
    void Bind(Binder& b) override;
};

// The plan of a building seen from above, north up, fitted into the widget's rectangle: the floors
// (walkable colliders) and walls (solid obstacles at least a storey high) under `source`, and the
// name of each child of `source` (an area) at the north of its floors. Measured once, on first use: the
// building does not move.
class PlanView : public Widget {
public:
    struct Piece {
        Vec4 area;  // world x and z of the south-west corner, width east, depth north
        bool wall = false;
    };
    struct Label {
        std::string name;  // "WestCorridor" reads "West Corridor"
        Vec2 at{0.0f};     // world x, z
    };
    GameObject* source = nullptr;
    Vec4 floorColor{0.16f, 0.18f, 0.2f, 1.0f};
    Vec4 wallColor{0.85f, 0.86f, 0.8f, 1.0f};
    Vec4 labelColor{0.7f, 0.72f, 0.7f, 1.0f};
    float fontSize = 18.0f;
    static constexpr float kWallHeight = 2.0f;  // metres: beds and cabinets are lower
    static constexpr float kLabelInset = 1.2f;  // metres from an area's north edge to its name

    const std::vector<Piece>& Pieces() const;
    const std::vector<Label>& Labels() const;
    // Where a world point lies on the canvas (reference pixels), and a piece's canvas rectangle.
    Vec2 CanvasPoint(const Vec3& world) const;
    Vec4 CanvasArea(const Vec4& area) const;
    void Bind(Binder& b) override;

private:
    void Measure() const;
    mutable bool measured_ = false;
    mutable std::vector<Piece> pieces_;
    mutable std::vector<Label> labels_;
    mutable Vec2 lo_{0.0f}, hi_{0.0f};  // world bounds of the floors and walls
};

class Slider : public Widget {
public:
    float Value() const { return value_; }
    // Clamps to the range and runs the change event when the value changes.
    void SetValue(float v);
    // Sets the value without running the change event.
    void SetValueWithoutNotify(float v);
    float minValue = 0.0f;
    float maxValue = 1.0f;
    void Bind(Binder& b) override;
    // Run on a change after the scene's onValueChanged calls.
    std::function<void(float)> onValueChanged;

private:
    float value_ = 0.0f;
    std::vector<OpCall> valueChangedCalls_;  // an op taking an object gets the slider's object, a float the value
};

class Joystick : public Widget {
public:
    // -1..1, 0 when untouched.
    float Horizontal() const { return value_.x; }
    float Vertical() const { return value_.y; }
    Vec2 Value() const { return value_; }
    void SetValue(const Vec2& v) { value_ = v; }
    void Bind(Binder& b) override;

private:
    Vec2 value_{0.0f};
};

// The user-interface event system, as the logic sees it.
class Ui {
public:
    virtual ~Ui() = default;
    // Whether the mouse (pointerId -1) or the finger with this id is over a widget that takes pointers.
    virtual bool IsPointerOverWidget(int pointerId) const = 0;
    // A screen position (pixels, origin bottom-left) on the reference canvas.
    virtual Vec2 ToCanvas(Vec2 screen) const = 0;
};
