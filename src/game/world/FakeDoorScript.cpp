/*
 * Answers each click on the door with the locked sound and a tip, and changes no state.
 */
#include "game/world/FakeDoorScript.h"

#include "game/common/Show.h"
#include "platform/Animation.h"
#include "game/player/PlayerControl.h"
#include "platform/Audio.h"
#include "platform/Binder.h"

void FakeDoorScript::Bind(Binder& b) {
    b("Player", Player);
    zone.Bind(b);
    b("FakeDoorTip", FakeDoorTip);
    b("DoorLocked", DoorLocked);
    b.Op("TryLockedDoor", &FakeDoorScript::TryLockedDoor);
}

// The source on the door's own object takes the place of the bound one.
void FakeDoorScript::Start() { DoorLocked = Object().GetComponent<AudioSource>(); }

void FakeDoorScript::TryLockedDoor() {
    PlayUnlessPlaying(DoorLocked);
    if (Player) Player->ShowTip(FakeDoorTip);
}
