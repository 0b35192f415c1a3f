/*
 * Keeps one key name and one pad button name per action in two parallel lists, and saves each as
 * its position in the binding tables. Start fills the lists from the stored positions and hands
 * them to the input. A request to rebind sets waitingAction and waitingPad; Update then watches
 * the keys that go down until one fits, and Assign swaps, stores and applies it. ShowRows redraws
 * the labels from the same state after each of these steps, so the page is only a view of it.
 */
#include "game/frontend/KeyBindings.h"

#include <algorithm>
#include <cctype>

#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/Ui.h"

namespace {

constexpr char CANCEL_KEY[] = "escape";  // a key name, not a stored key

// The position found here is what Store saves, so reordering BINDABLE_KEYS would change the
// meaning of choices already stored; new keys belong at the end.
int KeyIndex(const std::string& name) {
    for (int i = 0; i < BINDABLE_KEY_COUNT; ++i)
        if (name == BINDABLE_KEYS[i]) return i;
    return -1;
}

int PadIndex(const std::string& name) {
    for (int i = 0; i < BINDABLE_PAD_COUNT; ++i)
        if (name == BINDABLE_PAD_BUTTONS[i].name) return i;
    return -1;
}

bool Valid(int action) { return action >= 0 && action < BINDABLE_ACTION_COUNT; }

}  // namespace

void KeyBindings::Bind(Binder& b) {
    b("Page", Page);
    b.Op("WaitForKey", &KeyBindings::WaitForKey);
    b.Op("WaitForPad", &KeyBindings::WaitForPad);
    b.Op("ResetBindings", &KeyBindings::ResetBindings);
}

std::string KeyBindings::StoreKey(int action, bool pad) {
    return std::string(pad ? "bindpad" : "bindkey") + (Valid(action) ? BINDABLE_ACTIONS[action].name : "");
}

int KeyBindings::ActionIndex(const std::string& name) {
    for (int i = 0; i < BINDABLE_ACTION_COUNT; ++i)
        if (name == BINDABLE_ACTIONS[i].name) return i;
    return -1;
}

std::string KeyBindings::Shown(const std::string& name) {
    if (const int pad = PadIndex(name); pad >= 0) return BINDABLE_PAD_BUTTONS[pad].shown;
    std::string out = name;
    // Capitals go to the first letter and to each one after a space: in "left shift" that is
    // positions 0 and 5.
    for (size_t i = 0; i < out.size(); ++i)
        if (i == 0 || out[i - 1] == ' ') out[i] = char(std::toupper(static_cast<unsigned char>(out[i])));
    return out;
}

// A stored index outside the tables (a store edited by hand) falls back to the default.
void KeyBindings::Start() {
    keys.clear();
    pads.clear();
    for (int i = 0; i < BINDABLE_ACTION_COUNT; ++i) {
        const int k = GetPrefs().GetInt(StoreKey(i, false), KeyIndex(BINDABLE_ACTIONS[i].key));
        const int p = GetPrefs().GetInt(StoreKey(i, true), PadIndex(BINDABLE_ACTIONS[i].pad));
        keys.push_back(k >= 0 && k < BINDABLE_KEY_COUNT ? BINDABLE_KEYS[k] : BINDABLE_ACTIONS[i].key);
        pads.push_back(p >= 0 && p < BINDABLE_PAD_COUNT ? BINDABLE_PAD_BUTTONS[p].name : BINDABLE_ACTIONS[i].pad);
    }
    Apply();
}

std::string KeyBindings::KeyOf(int action) const { return Valid(action) && action < int(keys.size()) ? keys[action] : ""; }
std::string KeyBindings::PadOf(int action) const { return Valid(action) && action < int(pads.size()) ? pads[action] : ""; }

void KeyBindings::WaitForKey(int action) {
    if (!Valid(action)) return;
    waitingAction = action;
    waitingPad = false;
    waitingSince = GetTime().frameCount;
    GetInput().SetWaitingForKey(true);
    ShowRows();
}

void KeyBindings::WaitForPad(int action) {
    WaitForKey(action);
    if (!IsWaiting()) return;
    waitingPad = true;
    ShowRows();
}

void KeyBindings::StopWaiting() {
    waitingAction = -1;
    GetInput().SetWaitingForKey(false);
    ShowRows();
}

// Keys that are not on offer (the arrows, the window's own) are passed over: the row still waits.
// Escape cancels, and so does a gamepad button at a keyboard row (a pad cannot type its key).
void KeyBindings::Update() {
    if (!IsWaiting() || GetTime().frameCount == waitingSince) return;
    const auto& down = GetInput().KeysDown();
    // Tested before the fitting keys, so Escape wins even when a bindable key goes down in the
    // same frame.
    if (down.count(CANCEL_KEY)) return StopWaiting();
    if (!waitingPad && std::any_of(down.begin(), down.end(), [](const std::string& k) { return PadIndex(k) >= 0; }))
        return StopWaiting();
    for (const std::string& k : down) {
        if (waitingPad ? PadIndex(k) < 0 : KeyIndex(k) < 0) continue;
        // StopWaiting sets waitingAction to -1, so the action is copied first; waitingPad is left
        // as it was and can still be passed on.
        const int action = waitingAction;
        StopWaiting();
        return Assign(action, waitingPad, k);
    }
}

void KeyBindings::Assign(int action, bool pad, const std::string& name) {
    std::vector<std::string>& slots = pad ? pads : keys;
    if (!Valid(action) || action >= int(slots.size())) return;
    // The name may already belong to another action, which then takes the old one of this action.
    // With slots E, F and F assigned to action 0, action 1 gets E and then action 0 gets F; this
    // must run before slots[action] is overwritten.
    for (int other = 0; other < int(slots.size()); ++other)
        if (other != action && slots[other] == name) {
            slots[other] = slots[action];
            Store(other, pad);
        }
    slots[action] = name;
    Store(action, pad);
    Apply();
}

void KeyBindings::ResetBindings() {
    // Ends a pending wait first, so the next key press does not rebind a row just reset.
    if (IsWaiting()) StopWaiting();
    for (int i = 0; i < BINDABLE_ACTION_COUNT && i < int(keys.size()); ++i) {
        keys[i] = BINDABLE_ACTIONS[i].key;
        pads[i] = BINDABLE_ACTIONS[i].pad;
        Store(i, false);
        Store(i, true);
    }
    Apply();
}

void KeyBindings::Store(int action, bool pad) {
    GetPrefs().SetInt(StoreKey(action, pad), pad ? PadIndex(pads[action]) : KeyIndex(keys[action]));
}

void KeyBindings::Apply() {
    // Start fills both lists together, one entry per action, so i is valid in pads and in
    // BINDABLE_ACTIONS as well.
    for (int i = 0; i < int(keys.size()); ++i) GetInput().SetBound(BINDABLE_ACTIONS[i].name, {keys[i], pads[i]});
    ShowRows();
}

void KeyBindings::ShowRows() {
    if (!Page) return;
    for (Transform* row : Page->GetTransform().Children()) {
        const int action = ActionIndex(row->Object().Name());
        if (action < 0 || action >= int(keys.size())) continue;
        for (Transform* cell : row->Children()) {
            const std::string& cellName = cell->Object().Name();
            if (cellName != "Key" && cellName != "Pad") continue;
            const bool pad = cellName == "Pad";
            Text* label = cell->Object().GetComponentInChildren<Text>();
            if (!label) continue;
            // After StopWaiting waitingAction is -1, which no row reaching this point can equal,
            // so each label returns to its binding.
            const bool waiting = action == waitingAction && pad == waitingPad;
            label->SetText(waiting ? (pad ? "Press a button" : "Press a key") : Shown(pad ? pads[action] : keys[action]));
        }
    }
}
