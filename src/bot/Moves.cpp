// Walking along the corridors, through doors and under the axes, and hiding from the Nurse.
#include <algorithm>
#include <iostream>

#include "bot/Player.h"

namespace nwbot {

bool Bot::WalkTo(const Vec3& goal, float within) {
    if (evading_ == 0) goal_ = goal;
    const std::vector<Leg> legs = route_.Plan(PlayerAt(), goal);
    const Waypoint* previous = nullptr;
    for (const Leg& leg : legs) {
        if (DayOver()) return false;
        if (previous && leg.via && !PassAxe(*previous, *leg.via)) return false;
        const bool last = &leg == &legs.back();
        if (leg.via && !leg.via->door.empty()) {
            const Vec3 after = last ? goal : (&leg + 1)->to;
            const std::string room = route_.AreaAt(after);
            if (!PassDoor(*leg.via, !room.empty() && room.find("Corridor") == std::string::npos)) return false;
        } else if (!Hop(leg.to, last ? within : 0.5f)) {
            return false;
        }
        previous = leg.via;
    }
    return !DayOver();
}

// A straight walk in pieces, the Nurse watched between them: when she comes, hide first.
bool Bot::Hop(const Vec3& to, float within) {
    while (true) {
        if (evading_ == 0 && Threatened(to)) {
            Evade();
            return false;
        }
        const Vec3 at = PlayerAt();
        const float d = Flat(at, to);
        if (options_.difficulty == GHOST || d <= HOP_METRES + within)
            return Step(to, within);
        const Vec3 next = at + (to - at) / d * HOP_METRES;
        if (!Step(next, 0.5f)) return false;
        if (DayOver()) return false;
    }
}

bool Bot::Hurry() const {
    if (options_.difficulty == GHOST || Winded()) return false;
    if (running_ || evading_ > 0 || options_.difficulty == HARD) return true;
    return !NurseHeld() && (NurseFollowing() || Flat(Where("Nurse"), PlayerAt()) < HURRY_METRES);
}

// Short of breath (a player hears it): the run is spent.
bool Bot::Winded() const { return Do("expect-playing", {"Player/Breathing", "true"}).empty(); }

bool Bot::Step(const Vec3& to, float within) {
    std::vector<std::string> args = {Num(to.x), "0", Num(to.z), Num(within)};
    if (Hurry()) args.push_back("run");
    return Try("walkto", args);
}

bool Bot::NurseFollowing() const { return Do("call", {"Nurse", "IsFollowing", "=", "true"}).empty(); }
bool Bot::NurseHeld() const { return NurseTrapped() || Do("call", {"Nurse", "IsFrozen", "=", "true"}).empty(); }

// She chases us and is close, or stands nearer than we do to where we go next, or will catch
// us from behind before we are there.
bool Bot::Threatened(const Vec3& next) const {
    if (options_.difficulty == GHOST || NurseHeld()) return false;
    const Vec3 nurse = Where("Nurse"), at = PlayerAt();
    const float d = Flat(nurse, at);
    // Not chasing, she may still stand on our way (stuck where she was put this morning).
    if (!NurseFollowing()) return d < AHEAD_METRES && Flat(nurse, next) < Flat(at, next) + 1.0f;
    if (d < HEELS_METRES || (d < AHEAD_METRES && Flat(nurse, next) < Flat(at, next) + 1.0f)) return true;
    // Faster than our walk, she closes in: hide while a room is still ours.
    return NurseSpeedRatio() > 1.0f && Gain(PathMetres(at, goal_)) > PathMetres(nurse, at) - HEELS_METRES;
}

// Ahead of her at a door by this much, we shut it before she comes.
float Bot::RoomLead() const { return NurseSpeedRatio() > 1.0f ? HARD_ROOM_LEAD_METRES : ROOM_LEAD_METRES; }

// What she gains on us over a walk of this many metres, her sprint included.
float Bot::Gain(float metres) const { return std::max(0.0f, metres * (NurseSpeedRatio() - 1.0f)) + SPRINT_GAIN_METRES; }

float Bot::PathMetres(const Vec3& from, const Vec3& to) const { return route_.Metres(from, to); }

// Her walking speed over ours: at a run while the breath lasts (on hard, where we run).
float Bot::NurseSpeedRatio() const {
    constexpr float SPEEDS[] = {3.0f, 4.0f, 5.5f, 4.0f};
    const float ours = options_.difficulty == HARD && !Winded() ? RUN_SPEED : WALK_SPEED;
    return SPEEDS[options_.difficulty] / ours;
}

// Into the nearest ward she cannot reach first; inside its room zone she gives up the chase.
// Stay away from the middle, where the spears drop, until she has walked off.
void Bot::Evade() {
    ++evading_;
    const Vec3 at = PlayerAt(), nurse = Where("Nurse");
    // Better than hiding from her: holding her in a room for a minute.
    if (Flat(nurse, at) > HEELS_METRES + 2.0f && LureIntoRoom()) {
        --evading_;
        return;
    }
    const Waypoint* best = nullptr;
    float bestScore = 1e9f;
    for (const Waypoint& w : route_.Points()) {
        if (w.door.empty() || (w.name == "NurseDoor" && !Get("nursekeycollected"))) continue;
        // A room she reaches on our heels is a trap: she walks in after us and finds us.
        const float mine = Flat(at, w.at), hers = Flat(nurse, w.at);
        const float score = mine + (hers < mine * NurseSpeedRatio() + RoomLead() ? 100.0f : 0.0f);
        if (score < bestScore) bestScore = score, best = &w;
    }
    if (best) {
        Trace("hiding from the Nurse behind " + best->door + ": she is " + Num(Flat(nurse, at)) + " m away at " +
              Num(nurse.x) + "," + Num(nurse.z) + ", we at " + Num(at.x) + "," + Num(at.z));
        // Through its door, shut behind us; then wait for her to walk off.
        const float inward = best->at.z > ROOM_ROW_Z ? 1.0f : -1.0f;
        if (WalkTo(Vec3(best->at.x, 0.0f, best->at.z + inward * 1.5f), 0.4f)) WaitClear(*best);
    }
    --evading_;
}

// A closed door is opened from straight in front of it, inside its zone; then the walk goes
// through. Every door stands in an east-west wall.
bool Bot::PassDoor(const Waypoint& w, bool intoRoom) {
    const float inward = w.at.z > ROOM_ROW_Z ? 1.0f : -1.0f;  // the rooms north of the corridors open south
    const bool entering = (PlayerAt().z - w.at.z) * inward < 0.0f;
    const bool watched = options_.difficulty != GHOST;
    if (watched && !entering) WaitClear(w);
    if (watched && entering && intoRoom && evading_ == 0 && NurseFollowing() && !NurseHeld() &&
        Flat(Where("Nurse"), w.at) < Flat(PlayerAt(), w.at) * NurseSpeedRatio() + RoomLead()) {
        Evade();
        return false;
    }
    if (Field(w.door, "DoorScript.isOpen") != "true") {
        const float side = PlayerAt().z < w.at.z ? -1.0f : 1.0f;
        // Another door's zone may offer itself where we stand: walk up to this one first.
        for (float standoff : DOOR_STANDOFFS)
            if (standoff == DOOR_STANDOFFS[0] || !Offered())
                Step(Vec3(w.at.x, 0.0f, w.at.z + side * standoff), 0.25f);
        if (!Offered()) Reenter(Vec3(w.at.x, 0.0f, w.at.z + side * DOOR_STANDOFFS[0]), 0.25f);
        if (!Offered()) Trace("the door " + w.door + " offers nothing");
        if (!Try("use", {})) return false;
        Do("wait", {"0.6"});  // the door swings out of the way
    }
    if (!Step(w.at, 0.5f)) return false;
    // Shut in, the room's zone hides us: she gives up the chase while we search the room.
    if (watched && entering && intoRoom) {
        if (!Step(Vec3(w.at.x, 0.0f, w.at.z + inward * HIDE_DEPTH_METRES), 0.25f)) return false;
        if (Field(w.door, "DoorScript.isOpen") == "true" && Offered()) Try("use", {});
    }
    return true;
}

// Hidden behind a shut door: wait until she is away from it before opening.
void Bot::WaitClear(const Waypoint& door) {
    // An open door lets her see us: shut it first.
    if (Field(door.door, "DoorScript.isOpen") == "true" && Offered()) Try("use", {});
    float waited = 0.0f;
    for (; waited < HIDE_MAX_SECONDS && !DayOver(); waited += 1.0f) {
        if (NurseHeld()) break;
        const Vec3 nurse = Where("Nurse");
        if (options_.difficulty == HARD) {
            // As fast as our run: coming after us rather than across our way, and so far back
            // that she does not catch us before we are there (she follows as soon as we are out).
            // Past the patience, it is enough that she reaches where we go after us.
            const float trip = PathMetres(door.at, goal_), gap = PathMetres(nurse, door.at), hers = PathMetres(nurse, goal_);
            const bool behind = hers > trip + Gain(trip) || trip < CLEAR_METRES ||
                                (waited >= HIDE_PATIENCE_SECONDS && hers > trip * NurseSpeedRatio() + CLEAR_METRES);
            const bool go = !NurseFollowing() && gap > Gain(trip) + CLEAR_METRES && behind;
            if (go) Trace("out: she is " + Num(gap) + " m from the door, " + Num(hers) + " m from where we go, " + Num(trip) + " m away");
            if (go) break;
        } else {
            // Away from the door, and not on our way: she comes after us as soon as we are out.
            const bool behind = Flat(nurse, goal_) > Flat(door.at, goal_) + BEHIND_METRES || Flat(door.at, goal_) < SAFE_METRES;
            if (Flat(nurse, door.at) > SAFE_METRES && !NurseFollowing() && behind) break;
            // Past the patience, go unless she stands at the door.
            if (waited >= HIDE_PATIENCE_SECONDS && Flat(nurse, door.at) > THREAT_METRES + 3.0f && !NurseFollowing()) break;
        }
        Do("wait", {"1"});
    }
    Trace("waited " + Num(waited) + " s: she is " + Num(Flat(Where("Nurse"), door.at)) + " m from the door" +
          (NurseFollowing() ? ", following" : "") + (Field("@PlayerControl", "PlayerControl.isHiding") == "true" ? ", hidden" : ""));
}

// Each axe swings every 2.4 s and hangs high at the ends of its swing: go under it as it swings
// away from the top of its east end.
bool Bot::PassAxe(const Waypoint& from, const Waypoint& to) {
    const bool north = to.at.z > from.at.z;
    const Waypoint& south = north ? from : to;
    if (south.axe.empty() || std::abs(to.at.x - from.at.x) > 1.0f) return true;
    if (Flat(from.at, to.at) > 6.0f) return true;
    const std::string rotation = "Transform.rotation";
    const bool first = south.name == "NorthSouthEnd";
    const std::string away = north ? (first ? "0,0,-35" : "0,0,-20") : (first ? "0,0,-20" : "0,0,0");
    const std::string tolerance = north ? "10" : (first ? "10" : "12");
    return WaitUntil(3.0f, "expect-field", {south.axe, rotation, "~", "0,0,60", "5"}) &&
           WaitUntil(3.0f, "expect-field", {south.axe, rotation, "~", away, tolerance});
}


// Leaving any zone takes the hand button away, also while we still stand in another one (a fuse
// lying by a door): walk out of this zone on a side away from the others and back in, as a
// player would, until the button comes.
void Bot::Reenter(const Vec3& target, float within) {
    Vec3 away = PlayerAt() - target;
    away.y = 0.0f;
    const float d = glm::length(away);
    std::vector<Vec3> sides;
    if (d > 0.01f) sides.push_back(-away / d);  // beyond it first: we came through the other zone
    for (const Vec3& s : {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)}) sides.push_back(s);
    for (const Vec3& side : sides) {
        if (Offered() || DayOver()) return;
        const Vec3 out = target + side * REENTER_STEP;
        if (!Do("walkto", {Num(out.x), "0", Num(out.z), "0.3"}).empty()) continue;
        Do("walkto", {Num(target.x), "0", Num(target.z), Num(within)});
    }
}

// Closer and closer until the hand button offers the use (a fuse's zone is small); then a tap.
bool Bot::UseAt(const std::string& path, float within) {
    Trace("use " + path);
    const bool walked = WalkToObject(path, within);
    if (DayOver()) return false;
    for (float closer : {0.5f, 0.25f}) {
        if (Offered() || closer >= within) continue;
        Try("walkto", {path, Num(closer)});
    }
    if (!Offered()) Reenter(Where(path), within);
    if (!Offered()) {
        const Vec3 p = PlayerAt(), t = Where(path);
        Trace("nothing offered at " + Num(p.x) + "," + Num(p.z) + ", " + Num(Flat(p, t)) + " m from " + path +
              (walked ? "" : " (the walk failed)"));
        return false;
    }
    return Try("use", {});
}


}  // namespace nwbot
