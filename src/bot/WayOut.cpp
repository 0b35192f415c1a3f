// The way out: the first step the store says is still open, and how each is done.
#include <algorithm>
#include <iostream>

#include "bot/Player.h"

namespace nwbot {

bool Bot::Pick(const std::string& path, float within, const char* key) {
    Trace(std::string("for ") + key);
    const int before = Get(key);
    return UseAt(path, within) && Get(key) > before;
}

// A storage opens with one tap and reveals its item; the item is taken with the next, from
// where it came out.
bool Bot::TakeFromStorage(const std::string& storage, const std::string& item, const char* key) {
    if (!Active(item)) {
        if (!UseAt(storage, 1.1f)) return false;
        Do("frames", {"3"});
        if (!Active(item)) return false;
    }
    if (Active("HUD/Controls/InteractionButton") && Try("use", {}) && Get(key) == 1) return true;
    return Pick(item, 0.7f, key);
}

bool Bot::CollectFuses() {
    // The spawner puts each fuse on one of its spots; the nearest first.
    std::vector<std::string> fuses;
    for (const char* f : {"Spawners/Fuse1", "Spawners/Fuse2", "Spawners/Fuse3"})
        if (Active(f)) fuses.push_back(f);
    if (fuses.empty()) return false;
    std::string nearest = fuses[0];
    for (const std::string& f : fuses)
        if (Flat(Where(f), PlayerAt()) < Flat(Where(nearest), PlayerAt())) nearest = f;
    return Pick(nearest, 0.9f, "fusescollected");
}

bool Bot::BreakBoards() {
    // From the corridor side: the boards stand in the power room's doorway.
    if (!WalkTo(route_.Find("PowerOutside")->at, 0.5f)) return false;
    return Try("walkto", {"Building/PowerRoom/Doors/Planks", "1.2"}) && Try("use", {}) &&
           !Active("Building/PowerRoom/Doors/Planks/Blocker");
}

bool Bot::OpenCage() {
    const std::string cage = "Building/Storeroom/Items/FuelCage/GoodCage";
    return WalkTo(Vec3(32.0f, 0.0f, 44.0f), 0.5f) && Try("aim", {cage}) && Try("fire", {"normal"}) &&
           WaitUntil(1.0f, "expect-active", {cage, "false"});
}

// The anti-nurse shot from close by as she comes; the locket while she stands stunned.
bool Bot::StunAndTakeKey() {
    // Out in the corridor, where nothing stands between her and the gun.
    if (route_.AreaAt(PlayerAt()) == "PowerRoom" && !WalkTo(route_.Find("PowerOutside")->at, 0.5f)) return false;
    // Held in a room, she comes once it lets her go; else we go towards her.
    if (NurseTrapped()) Do("wait", {Num(trappedUntil_ - Now() + 4.0f)});
    // Towards her along the corridors' ways round the wires, not hiding: she is what we want.
    ++evading_;
    for (int tries = 0; Do("wait-near", {"Nurse", "Player", "6", "20"}) != ""; ++tries) {
        if (DayOver() || tries == 3) return --evading_, false;
        // Not after her under the axes or into the dead end: she comes back out.
        const std::string area = route_.AreaAt(Where("Nurse"));
        if (area != "NorthCorridor" && area != "Storeroom") WalkTo(Where("Nurse"), 8.0f);
    }
    const bool stunned = Try("aim", {"Nurse"}) && Try("fire", {"special"}) && Try("call", {"Nurse", "IsFrozen", "=", "true"});
    const bool taken = stunned && WalkTo(Where("Nurse"), 1.0f) && (Offered() || (Try("walkto", {"Nurse", "0.6"}), true)) &&
                       Try("use", {}) && Get("mainkey") == 1;
    --evading_;
    return taken;
}

bool Bot::Leave() {
    if (!WalkTo(route_.Find("ExitStep")->at, 0.5f)) return false;
    Try("stick", {"0", "1", "1"});
    return WaitUntil(3.0f, "expect-field", {"@PlayerControl", "PlayerControl.Won", "=", "true"});
}

// The first step of the way out the store says is still open, done; false when it failed.
bool Bot::NextTask() {
    const bool ok = NextStep();
    return ok;
}

bool Bot::NextStep() {
    const bool boardsUp = Active("Building/PowerRoom/Doors/Planks/Blocker");
    if (Get("mainkey")) return Leave();
    if (Get("antinurseshellcollected")) return StunAndTakeKey();
    if (!Get("nursekeycollected"))
        return TakeFromStorage(NURSE_KEY_STORAGES[Get("nursekeyrandom") % 3], NURSE_KEY_ITEM, "nursekeycollected");
    if (!Get("crowbarcollected"))
        return TakeFromStorage(CROWBAR_STORAGES[Get("crowbarrandom") % 4], CROWBAR_ITEM, "crowbarcollected");
    if (!Get("guncollected")) return Pick("Building/NurseRoom/Items/Gun", 1.0f, "guncollected");
    const bool caged = Active("Building/Storeroom/Items/FuelCage/GoodCage");
    // One shell for the cage, one to slow her down in the room trap.
    if (!NurseTrapped() && Get("shellcount") < (caged && !Get("fuelcollected") ? 2 : 1) &&
        Active("Building/NurseRoom/Items/Shell"))
        return Pick("Building/NurseRoom/Items/Shell", 0.6f, "shellcount");
    if (!Get("fuelcollected") && !Get("fuelplaced")) {
        // The Storeroom is a dead end: hold her in a room before going up.
        if (!NurseTrapped() && !LureIntoRoom()) return false;
        if (caged) return OpenCage();
        return Pick("Building/Storeroom/Items/FuelCage", 1.0f, "fuelcollected");
    }
    if (Get("fusescollected") + Get("placedfuses") < 3) return CollectFuses();
    if (!Get("mainhallfuse")) return UseAt("Building/Hall/Power/Lever", 1.2f) && Get("mainhallfuse") == 1;
    if (boardsUp) return BreakBoards();
    if (!Get("fuelplaced")) return UseAt("Building/PowerRoom/Items/FuelSocket", 1.1f) && Get("fuelplaced") == 1;
    if (Get("placedfuses") < 3) return UseAt("Building/PowerRoom/Items/FuseBox", 1.1f) && Get("placedfuses") == 3;
    if (!Get("bulletgenerationallowed"))
        return UseAt("Building/PowerRoom/Power/Generator", 1.6f) && Get("bulletgenerationallowed") == 1;
    if (!Active("Building/PowerRoom/Items/AntiNurseShell"))
        return UseAt("Building/PowerRoom/Power/ShellMaker", 1.3f) && Active("Building/PowerRoom/Items/AntiNurseShell");
    return Pick("Building/PowerRoom/Items/AntiNurseShell", 1.0f, "antinurseshellcollected");
}

// Fuses fitted leave the carried count and a shell fired leaves the store: a step counts when
// its key reached the value at any moment of the day.

}  // namespace nwbot
