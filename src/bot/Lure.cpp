// The room trap: a Nurse that walks into a shut room while we are out in the open stands there
// for a minute. Leave a ward's door open, wait for her deep inside, slow her with a shell, slip
// round her and shut the door from the corridor.
#include <algorithm>
#include <iostream>

#include "bot/Player.h"

namespace nwbot {

namespace {
constexpr float LURE_DEPTH_METRES = 6.2f;     // from the door into the room, short of the beds' hiding spots
constexpr float LURE_SIDE_METRES = 3.8f;      // across from the door, in a corner
constexpr float LURE_NEAR_METRES = 4.5f;      // she is this close: the shot, then round her
constexpr float LURE_INSIDE_METRES = 3.0f;    // and this far in from the door
constexpr float LURE_WAIT_SECONDS = 40.0f;
constexpr float OUTSIDE_METRES = 1.0f;        // in front of the door, in its zone, to shut it
constexpr float TRAP_HOLD_SECONDS = 57.0f;    // a room holds her 60 s; a little kept back
const char* LURE_ROOMS[] = {"Ward1Door", "Ward2Door", "Ward3Door", "Ward4Door", "Ward5Door", "Ward6Door"};
}  // namespace

float Bot::Now() const { return frames_ * ctx_.frameSeconds; }

bool Bot::NurseTrapped() const { return Now() < trappedUntil_; }

bool Bot::LureIntoRoom() {
    if (options_.difficulty == GHOST || NurseTrapped()) return true;
    // Faster than our walk, she is passed in the room only while a shot slows her.
    const bool caged = Active("Building/Storeroom/Items/FuelCage/GoodCage") && !Get("fuelcollected") && !Get("fuelplaced");
    const int spare = Get("shellcount") - (caged ? 1 : 0);
    if (options_.difficulty == HARD && spare < 1) return false;
    // The nearest ward we reach well ahead of her.
    const Vec3 at = PlayerAt(), nurse = Where("Nurse");
    const Waypoint* best = nullptr;
    for (const char* name : LURE_ROOMS) {
        const Waypoint* w = route_.Find(name);
        if (Flat(nurse, w->at) < Flat(at, w->at) * NurseSpeedRatio() + RoomLead()) continue;
        if (!best || Flat(at, w->at) < Flat(at, best->at)) best = w;
    }
    if (!best) return false;
    const float inward = best->at.z > ROOM_ROW_Z ? 1.0f : -1.0f;
    const Vec3 door = best->at;
    Trace("luring the Nurse into the room behind " + best->door);
    // Up to the door from the corridor, and open it.
    if (!WalkTo(Vec3(door.x, 0.0f, door.z - inward * OUTSIDE_METRES), 0.3f)) return false;
    if (Field(best->door, "DoorScript.isOpen") != "true") {
        if (!Offered()) Reenter(Vec3(door.x, 0.0f, door.z - inward * OUTSIDE_METRES), 0.25f);
        if (!Try("use", {})) return false;
        Do("wait", {"0.6"});
    }
    // Into the corner on her far side.
    const float side = nurse.x < door.x ? 1.0f : -1.0f;
    const Vec3 corner(door.x + side * LURE_SIDE_METRES, 0.0f, door.z + inward * LURE_DEPTH_METRES);
    if (!Step(Vec3(door.x, 0.0f, door.z + inward * 1.0f), 0.4f)) return false;
    if (!Step(corner, 0.4f)) return false;
    // She comes in after us.
    float waited = 0.0f;
    for (; waited < LURE_WAIT_SECONDS && !DayOver(); waited += 0.1f) {
        const Vec3 n = Where("Nurse");
        if (Flat(n, PlayerAt()) < LURE_NEAR_METRES && (n.z - door.z) * inward > LURE_INSIDE_METRES) break;
        if (Flat(n, PlayerAt()) < 2.5f) break;
        Do("wait", {"0.1"});
    }
    if (DayOver()) return false;
    if (waited >= LURE_WAIT_SECONDS) {
        const Vec3 n = Where("Nurse");
        Trace("she did not come in: she is at " + Num(n.x) + "," + Num(n.z) + (NurseFollowing() ? ", following" : "") +
              (Field("@PlayerControl", "PlayerControl.isHiding") == "true" ? ", we are hidden" : "") + " door open " + Field(best->door, "DoorScript.isOpen") + " inside " + Field("@PlayerControl", "PlayerControl.insideRoom"));
        return false;
    }
    // A shell stays for the fuel can's cage.
    if (spare > 0) {
        Try("aim", {"Nurse"});
        Try("fire", {"normal"});
    }
    // Round her along the other wall, out, and the door shut behind us.
    const Vec3 n = Where("Nurse");
    const float away = n.x > corner.x ? -1.0f : 1.0f;  // the side of her we pass on
    const float passX = std::clamp(n.x + away * 3.0f, door.x - 4.5f, door.x + 4.5f);
    running_ = true;
    bool out = true;
    for (const Vec3& p : {Vec3(passX, 0.0f, corner.z), Vec3(passX, 0.0f, door.z + inward * 1.5f),
                          Vec3(door.x, 0.0f, door.z + inward * 0.8f), Vec3(door.x, 0.0f, door.z - inward * OUTSIDE_METRES)})
        if (out && !Step(p, 0.35f)) out = false;
    running_ = false;
    if (!out) return false;
    if (DayOver()) return false;
    if (!Offered()) Reenter(Vec3(door.x, 0.0f, door.z - inward * OUTSIDE_METRES), 0.25f);
    if (!Try("use", {})) return false;
    // Held, she stands: one that still walks was not inside when the room closed.
    const Vec3 shut = Where("Nurse");
    Do("wait", {"0.5"});
    const Vec3 held = Where("Nurse");
    const bool inside = (held.z - door.z) * inward > 0.2f && Flat(shut, held) < 0.2f;
    Trace(std::string("shut the door on her: she is ") + (inside ? "inside" : "outside") + " at " + Num(held.x) + "," +
          Num(held.z));
    if (inside) trappedUntil_ = Now() + TRAP_HOLD_SECONDS;
    return inside;
}

}  // namespace nwbot
