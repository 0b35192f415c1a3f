#pragma once
// The player's keys and gamepad buttons for each action (BINDABLE_ACTIONS). The Controls page
// has a row per action, named after it, with a Key and a Pad button: choosing one waits for the
// next key (or gamepad button); Escape, or a gamepad button at a keyboard row, cancels. A key
// bound to another action changes places with the old one; Reset brings the defaults back. Each
// choice is stored at once and handed to the input, so the buttons of that action click by it
// from the next frame.
#include <string>
#include <vector>

#include "game/common/BindingTables.h"
#include "platform/Behaviour.h"

class GameObject;
class Text;

class KeyBindings : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void Update() override;

    void WaitForKey(int action);
    void WaitForPad(int action);
    void ResetBindings();

    // The key (gamepad button) bound to an action now, by the input's name; "" for no such action.
    std::string KeyOf(int action) const;
    std::string PadOf(int action) const;
    static int ActionIndex(const std::string& name);  // -1 when there is none
    bool IsWaiting() const { return waitingAction >= 0; }

    // "bindkeyuse", "bindpaduse": the stored keys of an action's bindings.
    static std::string StoreKey(int action, bool pad);
    // A key or button as a player reads it: "E", "Left Shift", "Pad A".
    static std::string Shown(const std::string& name);

private:
    void Assign(int action, bool pad, const std::string& name);
    void Store(int action, bool pad);
    void Apply();
    void ShowRows();
    void StopWaiting();

    GameObject* Page = nullptr;  // the Controls page: a row per action, each with Key/Label and Pad/Label
    std::vector<std::string> keys;  // per action, by the input's name
    std::vector<std::string> pads;
    int waitingAction = -1;
    bool waitingPad = false;
    long long waitingSince = 0;  // frame: the click that asked is no answer
};
