#pragma once
// The protocol every usable object follows: while the player stands in the object's trigger
// volume, its action is offered on the one shared interaction button. A member of each zone
// class, not a base: the class keeps its own rule of when to keep, release or retire.
#include <functional>

#include "platform/MethodKey.h"

class Behaviour;
class Binder;
class Button;
class Collider;

class InteractionZone {
public:
    template <class C>
    InteractionZone(C* owner, void (C::*action)())
        : owner_(owner), action_(MethodKey::Of(action)), run_([owner, action] { (owner->*action)(); }) {}

    // The shared button, from the scene field "InteractionButton".
    void Bind(Binder& b);
    // A body tagged "Player" entering: show the button and attach the action (every entry
    // attaches once more; one leave or release drops them all).
    void Enter(const Collider& other);
    // A body tagged "Player" leaving: detach the action and hide the button.
    void Leave(const Collider& other);
    // Detach the action and hide the button: the player must leave and enter again.
    void Release();
    // Whether the action is on the button now.
    bool Attached() const;
    Button* GetButton() const { return button_; }

private:
    bool Stands() const;

    Behaviour* owner_;
    MethodKey action_;
    std::function<void()> run_;
    Button* button_ = nullptr;
    const Collider* volume_ = nullptr;  // the trigger the player entered, watched while attached
};
