/*
 * Trigger volumes that act on the player's collider: two end in DieByTrap, at once or after a
 * short wait, and the third shows its object if a stored value is set. Bind reports a missing
 * Player or Trap, since the trigger code has no null check for them.
 */
#include "game/hazards/Traps.h"

#include "game/common/Show.h"
#include "game/common/Tags.h"
#include "game/player/PlayerControl.h"
#include "game/common/ZoneVolume.h"
#include "platform/Binder.h"
#include "platform/Prefs.h"

namespace {
void NeedPlayer(Binder& b, PlayerControl* p) {
    if (!p) b.Error("Player", "a trap kills through the PlayerControl: name it");
}
}  // namespace

void SwingingAxeTrap::Bind(Binder& b) {
    b("Player", Player);
    NeedPlayer(b, Player);
}

void SwingingAxeTrap::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other) && !Player->isDead()) Player->DieByTrap();
}

void WiredBoobyTrapScript::Bind(Binder& b) {
    b("GunFire", GunFire);
    b("WireTrap", WireTrap);
    b("Player", Player);
    NeedPlayer(b, Player);
}

void WiredBoobyTrapScript::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other)) StartSequence(WireTrapAndKill());
}

Sequence WiredBoobyTrapScript::WireTrapAndKill() {
    PlayUnlessPlaying(WireTrap);
    co_await Wait(SHOT_DELAY);
    Player->DieByTrap();
    PlayUnlessPlaying(GunFire);
    // The wire fires once a day.
    DisableZoneVolume(*this);
}

void SawbladeActivator::Bind(Binder& b) {
    b("Trap", Trap);
    if (!Trap) b.Error("Trap", "name the saw-blade object it brings out");
}

// The value is read at each entry, so the zone does nothing until it is 1; an unset key counts as
// 0.
void SawbladeActivator::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other) && GetPrefs().GetInt(MAIN_KEY_COLLECTED, 0) == 1) Show(Trap);
}
