#pragma once
// A door that opens and closes from its interaction zone; opening lifts the room's hiding zone
// and clears the doorway at once. A nurse-room door opens only while the nurse key is held.
#include "game/common/InteractionZone.h"
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class HideScript;
class PlayerControl;

class DoorScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(::Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(::Collider& other) override { zone.Leave(other); }

    // The action: close an open door, otherwise try to open it.
    void TriggerDoor();
    void OpenDoor();
    void CloseDoor();
    // Called by the door's clips at the moments the clip data sets.
    void PlayOpeningSound();
    void PlayOpenSound();
    void PlayClosingSound();
    void PlayCloseSound();
    bool GetDoorStatus() const { return isOpen; }

    static constexpr const char* NURSE_KEY_COLLECTED = "nursekeycollected";
    static constexpr const char* CLOSE_CLIP = "door-close";

private:
    PlayerControl* Player = nullptr;
    HideScript* Hide = nullptr;            // the hiding zone of the room behind the door
    ::Collider* Collider = nullptr;        // blocks the doorway while the door is closed
    AudioSource* DoorOpening = nullptr;
    AudioSource* DoorClosing = nullptr;
    AudioSource* DoorOpened = nullptr;
    AudioSource* DoorClosed = nullptr;
    AudioSource* DoorLocked = nullptr;
    Animation* FindKeyTip = nullptr;
    bool isNurseRoom = false;              // scene data: opens only with the nurse key
    bool isOpen = false;
    InteractionZone zone{this, &DoorScript::TriggerDoor};
};
