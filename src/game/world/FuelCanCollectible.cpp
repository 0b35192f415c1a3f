/*
 * Takes the can from caged to carried: OpenCage swaps the whole cage for the broken one and lowers
 * the zone, and Collect hands the can to the player. Start goes straight to the final state when
 * the can was taken before.
 */
#include "game/world/FuelCanCollectible.h"

#include "game/common/Show.h"
#include "game/player/PlayerControl.h"
#include "game/common/ZoneVolume.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Prefs.h"

void FuelCanCollectible::Bind(Binder& b) {
    b("Player", Player);
    b("FuelCan", FuelCan);
    b("GoodCage", GoodCage);
    b("BadCage", BadCage);
    b("FuelTrigger", FuelTrigger);
    b("ItemPickedUp", ItemPickedUp);
    b("MetalBreakage", MetalBreakage);
    zone.Bind(b);
    b.State("broken", broken);
    b.Op("OpenCage", &FuelCanCollectible::OpenCage);
    b.Op("Collect", &FuelCanCollectible::Collect);
}

void FuelCanCollectible::Start() {
    // A can taken on an earlier day never comes back; its cage stays broken.
    if (GetPrefs().GetInt(FUEL_COLLECTED, 0) != 1) return;
    Hide(FuelTrigger);
    Hide(FuelCan);
    Hide(GoodCage);
    Show(BadCage);
    // OpenCage now returns at its first line, so a later shot neither lowers the zone nor replays
    // the break.
    broken = true;
}

void FuelCanCollectible::OpenCage() {
    if (broken) return;
    if (FuelTrigger) {
        Transform& t = FuelTrigger->GetTransform();
        // A trigger at height 4 comes down to 1; the broken check keeps a second shot from taking
        // it to -2.
        t.SetPosition(t.Position() - Vec3(0, CAGED_RAISE_M, 0));
    }
    Hide(GoodCage);
    Show(BadCage);
    PlayUnlessPlaying(MetalBreakage);
    broken = true;
}

void FuelCanCollectible::Collect() {
    if (Player) Player->CollectFuelCan();
    PlayUnlessPlaying(ItemPickedUp);
    Hide(FuelCan);
    zone.Release();
    DisableZoneVolume(*this);
}
