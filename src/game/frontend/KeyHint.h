#pragma once
// A label that says how to do an action on the device in use: its own text while a finger or
// the mouse drives, keyText with "{key}" replaced by the action's bound key (or gamepad button)
// while keys (a gamepad) drive. Follows a rebinding from the next frame.
#include <string>

#include "platform/Behaviour.h"

class Text;

class KeyHint : public Behaviour {
public:
    std::string action;   // a bindable action: "use", "trap"...
    std::string keyText;  // "Press {key} to break free"; "{key}" alone labels a button

    void Bind(Binder& b) override;
    void Start() override;
    void Update() override;

private:
    Text* label = nullptr;
    std::string touchText;  // the label's own text
};
