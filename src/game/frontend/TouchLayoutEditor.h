#pragma once
// The touch layout editor of the settings panel: the player drags copies of the on-screen
// controls to move them, makes the last one touched larger or smaller, mirrors the layout for the
// left hand, or resets it. Each change is stored at once and placed on the HUD's own controls
// live (the pause menu) and at every start.
#include <string>
#include <vector>

#include "game/frontend/TouchLayout.h"
#include "platform/Behaviour.h"

class Button;
class GameObject;
class TouchLayoutEditor;
class Widget;

// On each control's copy in the editor: hands its finger's moves to the editor.
class TouchLayoutHandle : public Behaviour {
public:
    void Update() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;

private:
    friend class TouchLayoutEditor;
    TouchLayoutEditor* editor = nullptr;
    int control = -1;
    int pointer = kNoPointer;
    static constexpr int kNoPointer = -2;  // -1 is the mouse
};

class TouchLayoutEditor : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    // Keys and the pad: the focus selects a control; Enter picks it up, the arrows (d-pad, left
    // stick) move it, - and + (the shoulder buttons) resize it, Enter or Esc puts it down.
    void Update() override;

    void OpenEditor();
    void CloseEditor();
    void ToggleLeftHanded();
    // The scene's own places again (the hand stays as chosen).
    void ResetLayout();
    bool Carrying() const { return carrying; }
    void Larger();
    void Smaller();

    // From a handle, in canvas pixels.
    void BeginDrag(int control, Vec2 at);
    void DragTo(int control, Vec2 at);
    void EndDrag();

    // Where a control is (right-handed), by its object name; a default Place when unknown.
    touch_layout::Place PlaceOf(const std::string& object) const;
    bool LeftHanded() const { return leftHanded; }

private:
    // A widget and the ones below it, with the places the scene gave them.
    struct Piece {
        Widget* widget;
        Vec2 offset, size, centre;
    };
    struct Control {
        std::vector<Piece> proxy, hud;  // [0] is the control itself; the rest move with it
        Vec2 ownSize{0.0f};
        touch_layout::Place home;
    };

    static std::vector<Piece> PiecesOf(Widget* root);
    static void Put(std::vector<Piece>& pieces, Vec2 centre, float size);
    // Each widget under o with what it carries (an item icon and its count) is one unit.
    void AddMirrorUnits(GameObject& o);
    void Load();
    void Store();
    void ApplyAll();
    void Apply(int control);
    void Select(int control);
    void ResizeSelected(float by);
    void MoveSelected(Vec2 step);  // in canvas pixels, as shown
    void SetCarrying(bool on);
    int FocusedControl() const;
    std::vector<Vec2> OwnSizes() const;

    // The game's controls; the menu has no HUD, so there these are hidden instances of the same
    // control prefabs. The copies take their looks from them at the start.
    std::vector<Widget*> Hud;
    std::vector<Widget*> Proxies;         // the editor's copies, buttons named as the controls
    std::vector<GameObject*> MirrorOnly;  // HUD parts that only change sides (look field, item icons)
    std::vector<GameObject*> Held;        // what the 3D hand holds (the gun): to the left while left-handed
    GameObject* Editor = nullptr;
    Widget* Selection = nullptr;          // the frame behind the control last touched
    std::vector<Button*> LeftHandedButtons;  // marked by their first child while left-handed

    std::vector<Control> controls;
    std::vector<touch_layout::Place> layout;  // one per control, right-handed
    std::vector<std::vector<Piece>> mirrorUnits;
    std::vector<Vec3> heldHome;  // the scene's right-handed place of each of Held
    bool leftHanded = false;
    int selected = 0;
    bool carrying = false;  // picked up by keys or the pad
    Vec2 stickWas{0.0f};    // the left stick's step last frame, for one move per push
    Vec4 selectionColor{0.0f};
    Vec2 grab{0.0f};  // the finger's offset from the centre of the control it drags
};
