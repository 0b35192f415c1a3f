#pragma once
// The two keys: the nurse key found in a storage, and the main key taken from the locket of the
// stunned Nurse.
#include "game/common/InteractionZone.h"
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class Button;
class Image;
class Nurse;
class PlayerControl;

class KeyScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    // The action: takes the key for good.
    void PickUpKey();

    static constexpr const char* NURSE_KEY_COLLECTED = "nursekeycollected";

private:
    PlayerControl* Player = nullptr;
    InteractionZone zone{this, &KeyScript::PickUpKey};  // holds InteractionButton
    Image* KeyIcon = nullptr;
    AudioSource* KeyPickedUp = nullptr;  // lives off the key: the key's object goes away at once
    Animation* KeyCollectedTip = nullptr;
};

// Sits on the Nurse's locket zone, which is active only while she is stunned and the key is
// not yet held; when she wakes the zone goes away and the button lets go of it.
class LockerTriggerScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    // The action: takes the main key and enrages her.
    void Collect();

private:
    PlayerControl* Player = nullptr;
    Nurse* nurse = nullptr;
    GameObject* MainKeyObject = nullptr;
    InteractionZone zone{this, &LockerTriggerScript::Collect};  // holds InteractionButton
    Button* MapButton = nullptr;
    AudioSource* ItemPickedUp = nullptr;
    Animation* KeyCollected = nullptr;
};
