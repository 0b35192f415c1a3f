/*
 * Toggles a door between open and closed and keeps its clip, its doorway collider and the hiding
 * zone behind it in step. A click reaches TriggerDoor, which picks the direction from isOpen. Both
 * directions change isOpen at once, so a click during the swing already turns the door round.
 */
#include "game/world/DoorScript.h"

#include "game/common/Show.h"
#include "game/player/PlayerControl.h"
#include "game/world/HideScript.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"

void DoorScript::Bind(Binder& b) {
    b("Player", Player);
    b("Hide", Hide);
    b("Collider", Collider);
    b("DoorOpening", DoorOpening);
    b("DoorClosing", DoorClosing);
    b("DoorOpened", DoorOpened);
    b("DoorClosed", DoorClosed);
    b("DoorLocked", DoorLocked);
    zone.Bind(b);
    b("FindKeyTip", FindKeyTip);
    b("isNurseRoom", isNurseRoom);
    b.State("isOpen", isOpen);
    b.Op("TriggerDoor", &DoorScript::TriggerDoor);
    b.Op("OpenDoor", &DoorScript::OpenDoor);
    b.Op("CloseDoor", &DoorScript::CloseDoor);
    b.Op("PlayOpeningSound", &DoorScript::PlayOpeningSound);
    b.Op("PlayOpenSound", &DoorScript::PlayOpenSound);
    b.Op("PlayClosingSound", &DoorScript::PlayClosingSound);
    b.Op("PlayCloseSound", &DoorScript::PlayCloseSound);
    b.Op("GetDoorStatus", &DoorScript::GetDoorStatus);
}

void DoorScript::TriggerDoor() {
    if (isOpen) CloseDoor();
    else OpenDoor();
}

void DoorScript::OpenDoor() {
    // The key is checked at each opening and is not used up; closing needs none.
    if (isNurseRoom && GetPrefs().GetInt(NURSE_KEY_COLLECTED, 0) != 1) {
        if (Player) Player->ShowTip(FindKeyTip);
        PlayUnlessPlaying(DoorLocked);
        // A refusal takes the button away, while a successful opening leaves it, so the same zone
        // can close the door.
        zone.Release();
        return;
    }
    isOpen = true;
    if (auto* clip = Object().GetComponent<Animation>()) clip->Play();
    // HideScript ignores a second lift, so this changes nothing when the nurse's entry has already
    // raised the zone.
    if (Hide) Hide->MoveUp();
    // The doorway is passable at once, not when the clip ends.
    if (Collider) Collider->SetEnabled(false);
}

void DoorScript::CloseDoor() {
    isOpen = false;
    if (auto* clip = Object().GetComponent<Animation>()) clip->Play(CLOSE_CLIP);
    if (Hide) Hide->MoveDown();
    if (Collider) Collider->SetEnabled(true);
}

void DoorScript::PlayOpeningSound() { PlayFromStart(DoorOpening); }
void DoorScript::PlayOpenSound() { PlayFromStart(DoorOpened); }
void DoorScript::PlayClosingSound() { PlayFromStart(DoorClosing); }
void DoorScript::PlayCloseSound() { PlayFromStart(DoorClosed); }
