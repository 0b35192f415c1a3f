#pragma once
// Keyboard and gamepad focus in menus: on the topmost shown panel, the arrow keys, the d-pad and
// the left stick move a focus among its shown buttons and sliders; Enter or gamepad A clicks the
// focused button; left and right move a focused slider. It starts on the top-left one, shows
// only once a key or the pad moved it, and hides when a finger or the mouse presses.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/Ui.h"

class Panel;
class GameObject;

class UiFocus {
public:
    void Clear();
    // widgets and panels in scene order. Returns the keys the focus used this frame, which no
    // button's own key binding may take as well.
    std::vector<std::string> Frame(const Input& in, const std::vector<Widget*>& widgets,
                                   const std::vector<Panel*>& panels, bool pointerPressed);

    // The latest shown panel in scene order, or nullptr.
    static GameObject* TopPanel(const std::vector<Panel*>& panels);
    Widget* Focused() const { return shown_ ? focus_ : nullptr; }

    // One press of left or right moves a slider by this part of its range.
    static constexpr float kSliderStep = 0.05f;

private:
    // A frame with no press, no key down and the stick at rest, while nothing was shown, hidden
    // or switched since the last full frame (its stamp), leaves the focus as it is.
    bool Quiet(const Input& in, const std::vector<Widget*>& widgets, bool pointerPressed) const;

    Widget* focus_ = nullptr;
    bool shown_ = false;
    Vec2 stickWas_{0.0f};  // the left stick's direction last frame, for one move per push
    bool settled_ = false;  // a full frame ran since the last Clear
    uint64_t stamp_ = 0;
    const std::vector<Widget*>* widgets_ = nullptr;
    size_t widgetCount_ = 0;
};

// Whether o is below (or is) the object `root`.
bool IsWithin(const GameObject& o, const GameObject& root);
// Of the candidates, the one nearest from `from` in the direction `dir` (a unit step on one axis);
// nullptr when none lies that way. A widget well off to the side counts as farther.
Widget* NearestToward(const Widget& from, Vec2 dir, const std::vector<Widget*>& candidates);
