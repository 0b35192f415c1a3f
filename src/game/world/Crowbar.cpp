/*
 * Activates the day's loose crowbars, lets the player take one, and opens boarded passages for a
 * player who has it. The pickup and the boards hold no pointer to each other and meet only in the
 * stored crowbar flag: Collect reads it to refuse a second crowbar, Break to decide whether the
 * boards give way. Breaking boards does not use the crowbar up.
 */
#include "game/world/Crowbar.h"

#include <string>

#include "game/common/Difficulty.h"
#include "game/common/Draw.h"
#include "game/common/Show.h"
#include "game/player/PlayerControl.h"
#include "game/common/ZoneVolume.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Prefs.h"

void CrowbarSpawner::Bind(Binder& b) {
    b("Objects", Objects);
    b("max", max);
    b.State("rand", rand);
    // A draw from too few candidates could never finish: the data must offer enough.
    const int ready = CountActivatable(Objects);
    // Reads Objects and max, so both have to be bound first. The shortage is reported even on
    // hard, where Start draws nothing.
    if (ready < max)
        b.Error("Objects", "only " + std::to_string(ready) + " of " + std::to_string(Objects.size()) +
                               " candidates are inactive under an active parent; " + std::to_string(max) +
                               " are drawn each day");
}

void CrowbarSpawner::Start() {
    if (GetPrefs().GetInt(Difficulty::KEY, Difficulty::NORMAL) == Difficulty::HARD) return;
    for (int i : DrawActivatable(GetRandom(), Objects, max)) {
        rand = i;
        Objects[i]->SetActive(true);
        // The draw has already received its count, so lowering max here does not shorten it; two
        // crowbars take max from 2 to 0.
        --max;
    }
}

void CrowbarCollectible::Bind(Binder& b) {
    b("Player", Player);
    b("ItemPickedUp", ItemPickedUp);
    zone.Bind(b);
    b("CrowbarCollectedTip", CrowbarCollectedTip);
    b.Op("Collect", &CrowbarCollectible::Collect);
}

void CrowbarCollectible::Collect() {
    if (GetPrefs().GetInt(CROWBAR_COLLECTED, 0) != 0) {
        if (Player) Player->ShowTip(CrowbarCollectedTip);
        zone.Release();
        return;
    }
    if (Player) Player->CollectCrowbar();
    PlayUnlessPlaying(ItemPickedUp);
    zone.Release();
    Object().SetActive(false);
}

void PlankScript::Bind(Binder& b) {
    b("Planks", Planks);
    b("PlanksCollider", PlanksCollider);
    b("PlankBroken", PlankBroken);
    zone.Bind(b);
    b("Player", Player);
    b("CrowbarRequiredTip", CrowbarRequiredTip);
    b.Op("Break", &PlankScript::Break);
}

void PlankScript::Break() {
    if (GetPrefs().GetInt(CROWBAR_COLLECTED, 0) != 1) {
        if (Player) Player->ShowTip(CrowbarRequiredTip);
        // The button stays after the tip, since the zone is released only on the breaking path.
        return;
    }
    Hide(Planks);
    Hide(PlanksCollider);
    DisableZoneVolume(*this);
    PlayUnlessPlaying(PlankBroken);
    zone.Release();
}
