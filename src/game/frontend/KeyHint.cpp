/*
 * Recomputes a label's text every frame from the device in use and the action's current binding,
 * so it needs no notice of a change.
 */
#include "game/frontend/KeyHint.h"

#include "game/frontend/KeyBindings.h"
#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Ui.h"

namespace {
constexpr char KEY_MARK[] = "{key}";
}  // namespace

void KeyHint::Bind(Binder& b) {
    b("action", action);
    b("keyText", keyText);
}

void KeyHint::Start() {
    label = Object().GetComponent<Text>();
    if (label) touchText = label->GetText();
}

// Bound is [key, gamepad button]; with nothing bound (no bindings in the scene) the touch text stays.
void KeyHint::Update() {
    if (!label) return;
    const Input& in = GetInput();
    const std::vector<std::string>& bound = in.Bound(action);
    std::string text = touchText;
    const size_t slot = in.Driver() == InputDriver::Gamepad ? 1 : 0;
    if (in.Driver() != InputDriver::Touch && bound.size() > slot) {
        text = keyText;
        // The mark's size counts the terminating zero, hence the 1 taken off: 6 - 1 = 5 characters
        // are replaced, and only at the first mark.
        if (const size_t at = text.find(KEY_MARK); at != std::string::npos)
            text.replace(at, sizeof(KEY_MARK) - 1, KeyBindings::Shown(bound[slot]));
    }
    if (text != label->GetText()) label->SetText(text);
}
