/*
 * Takes the fuses through three steps: FuseSpawner places them, FuseScript adds a picked-up fuse
 * to the carried count, and FusePlacement moves carried fuses into the slots. The last two are
 * joined by the stored carried count, which they read from the preferences and change through
 * PlayerControl. The filled slots are a second stored count, which tells FusePlacement how many
 * slot models to show at the start of a day.
 */
#include "game/world/Fuses.h"

#include <algorithm>
#include <string>

#include "game/common/Show.h"
#include "game/player/PlayerControl.h"
#include "game/common/ZoneVolume.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Prefs.h"
#include "platform/Random.h"

namespace {
constexpr int DRAW_RANGE = 100;       // a draw is 0..99
constexpr int LAST_FOR_POINT_0 = 32;  // 0..32: 33 chances
constexpr int LAST_FOR_POINT_1 = 66;  // 33..66: 34 chances; 67..99 the last 33
}  // namespace

void FuseSpawner::Bind(Binder& b) {
    // Start indexes 0..2 with no size check of its own, so the minimum is stated here.
    b("Fuses", Fuses, AtLeast{FUSE_COUNT});
    b("FuseOneSpawnPoints", FuseOneSpawnPoints, AtLeast{POINTS_USED});
    b("FuseTwoSpawnPoints", FuseTwoSpawnPoints, AtLeast{POINTS_USED});
    b("FuseThreeSpawnPoints", FuseThreeSpawnPoints, AtLeast{POINTS_USED});
}

void FuseSpawner::Start() {
    PlaceFuse(Fuses[0], FuseOneSpawnPoints);
    PlaceFuse(Fuses[1], FuseTwoSpawnPoints);
    PlaceFuse(Fuses[2], FuseThreeSpawnPoints);
}

int FuseSpawner::PointFor(int draw) {
    // Draws 0 and 32 give point 0, 33 and 66 give point 1, 67 and 99 give point 2.
    if (draw <= LAST_FOR_POINT_0) return 0;
    if (draw <= LAST_FOR_POINT_1) return 1;
    return 2;
}

void FuseSpawner::PlaceFuse(GameObject* Fuse, const std::vector<GameObject*>& SpawnPoints) {
    const int point = PointFor(GetRandom().Range(0, DRAW_RANGE));
    // A fuse with no usable point keeps its position in the scene.
    if (!Fuse || point >= static_cast<int>(SpawnPoints.size()) || !SpawnPoints[point]) return;
    Fuse->GetTransform().SetPosition(SpawnPoints[point]->GetTransform().Position());
}

void FuseScript::Bind(Binder& b) {
    zone.Bind(b);
    b("Player", Player);
    b("ItemPickedUp", ItemPickedUp);
    b("LimitReachedTip", LimitReachedTip);
    b.Op("PickUpFuse", &FuseScript::PickUpFuse);
}

void FuseScript::PickUpFuse() {
    if (GetPrefs().GetInt(FUSES_COLLECTED, 0) >= CARRY_LIMIT) {
        if (Player) Player->ShowTip(LimitReachedTip);
        return;
    }
    PlayFromStart(ItemPickedUp);
    if (Player) Player->AddFuse();
    zone.Release();
    Object().SetActive(false);
}

void FusePlacement::Bind(Binder& b) {
    zone.Bind(b);
    b("Fuses", Fuses, AtLeast{SLOT_COUNT});
    b("FixedFuse", FixedFuse);
    b("AllFusesPlaced", AllFusesPlaced);
    b("Player", Player);
    b("FusesRequired", FusesRequired);
    b("FusesPlaced", FusesPlaced);
    b.State("CurrentFusesPlaced", CurrentFusesPlaced);
    b.Op("PlaceFuse", &FusePlacement::PlaceFuse);
}

void FusePlacement::Start() {
    // The stored count indexes the slots: one set by hand out of range is pulled back and saved.
    const int stored = GetPrefs().GetInt(PLACED_FUSES, 0);
    // A stored 5 becomes 3 and a stored -2 becomes 0, so the loop below stays within the slots
    // Bind asks for.
    CurrentFusesPlaced = std::clamp(stored, 0, SLOT_COUNT);
    if (CurrentFusesPlaced != stored) GetPrefs().SetInt(PLACED_FUSES, CurrentFusesPlaced);
    if (CurrentFusesPlaced >= SLOT_COUNT) DisableZoneVolume(*this);
    for (int i = 0; i < CurrentFusesPlaced; ++i) Show(Fuses[i]);
}

void FusePlacement::PlaceFuse() {
    const int n = GetPrefs().GetInt(FUSES_COLLECTED, 0);
    if (n <= 0) {
        if (Player) Player->ShowTip(FusesRequired);
    } else {
        // n is read before the loop because ReduceFuse lowers the carried count as slots fill.
        // With 3 carried and 1 slot filled, slots 1 and 2 are filled and one fuse stays in hand.
        for (int i = 0; i < n && CurrentFusesPlaced < SLOT_COUNT; ++i) {
            Show(Fuses[CurrentFusesPlaced]);
            if (Player) Player->ReduceFuse();
            ++CurrentFusesPlaced;
        }
        PlayUnlessPlaying(FixedFuse);
    }
    // The click that fills the last slot also closes the zone, as Start does on later days.
    if (CurrentFusesPlaced >= SLOT_COUNT) {
        if (Player) Player->ShowTip(FusesPlaced);
        PlayUnlessPlaying(AllFusesPlaced);
        zone.Release();
        DisableZoneVolume(*this);
    }
    GetPrefs().SetInt(PLACED_FUSES, CurrentFusesPlaced);
}
