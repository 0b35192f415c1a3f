#pragma once
// A door that never opens: every click rattles it and says so; the button stays offered.
#include "game/common/InteractionZone.h"
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class PlayerControl;

class FakeDoorScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    // The action.
    void TryLockedDoor();

private:
    PlayerControl* Player = nullptr;
    Animation* FakeDoorTip = nullptr;
    AudioSource* DoorLocked = nullptr;  // the door object's own source, from creation on
    InteractionZone zone{this, &FakeDoorScript::TryLockedDoor};
};
