#include "bot/Bot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bot/Route.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "runtime/core/Engine.h"
#include "runtime/core/FieldReader.h"
#include "runtime/core/Script.h"

namespace {

constexpr int MAX_DAYS = 30;                 // a day limit where the game sets none
constexpr int NORMAL_BUDGET = 10, HARD_BUDGET = 5;
constexpr float SCENE_WAIT_SECONDS = 30.0f;  // a menu or scene change that takes longer is stuck
constexpr float DAY_START_SECONDS = 20.0f;   // the day banner before the controls are handed over
constexpr float END_SCREEN_SECONDS = 40.0f;  // the death or victory sequence up to its button
constexpr float DOOR_STANDOFFS[] = {0.8f, 0.45f};  // metres in front of a door where its zone offers it
constexpr float REENTER_STEP = 1.6f;         // metres back out of a zone to walk into it again
constexpr int GHOST = 3;
constexpr float HOP_METRES = 2.5f;          // a walk looks round for the Nurse this often
constexpr float THREAT_METRES = 7.0f;       // she chases and is this close: hide
constexpr float HEELS_METRES = 3.0f;        // she is this close: hide whatever the way
constexpr float ROOM_LEAD_METRES = 6.0f;    // ahead of her at a door, to shut it before she comes
constexpr float AHEAD_METRES = 16.0f;       // she chases and stands this close, nearer our way
constexpr float SAFE_METRES = 14.0f;        // hidden until she is this far and has given up
constexpr float HIDE_PATIENCE_SECONDS = 45.0f;  // then go when she is not at the door
constexpr float HIDE_MAX_SECONDS = 300.0f;
constexpr float BEHIND_METRES = 4.0f;       // she is this much farther than we are from where we go
constexpr float HIDE_DEPTH_METRES = 0.8f;   // into the room from its door: in reach of the door,
                                            // far from the middle, where the spears drop
constexpr float ROOM_ROW_Z = 20.0f;         // the corridors' line: rooms north and south of it
constexpr int STEP_FAILURES_PER_DAY = 12;    // more failed steps and tasks than this give the day up
constexpr float DAY_GAME_SECONDS = 1200.0f;  // a day still going after this is given up

const char* DIFFICULTY_NAMES[] = {"easy", "normal", "hard", "ghost"};
const char* DIFFICULTY_BUTTONS[] = {"UI/DifficultyBox/Easy", "UI/DifficultyBox/Normal", "UI/DifficultyBox/Hard",
                                    "UI/DifficultyBox/Ghost"};

// The cabinets by storage number: the nurse key's and the crowbar's.
const char* NURSE_KEY_STORAGES[] = {"Building/Ward1/Items/Cabinet", "Building/Ward4/Items/Cabinet",
                                    "Building/Ward6/Items/Cabinet"};
const char* CROWBAR_STORAGES[] = {"Building/Ward2/Items/Cabinet", "Building/Ward3/Items/Cabinet",
                                  "Building/Ward5/Items/Cabinet", "Building/Hall/Items/CrowbarStorage"};

// The one item each kind of storage reveals, wherever that storage stands.
const char* NURSE_KEY_ITEM = "Building/Ward1/Items/NurseKey";
const char* CROWBAR_ITEM = "Building/Ward2/Items/Crowbar";

// The way out's stored steps, in order, as the report names them.
struct Milestone {
    const char* key;
    int value;
    const char* name;
};
constexpr Milestone MILESTONES[] = {
    {"nursekeycollected", 1, "nurse-key"}, {"crowbarcollected", 1, "crowbar"}, {"guncollected", 1, "gun"},
    {"fuelcollected", 1, "fuel"},          {"fusescollected", 3, "fuses"},     {"mainhallfuse", 1, "lever"},
    {"fuelplaced", 1, "fuel-placed"},      {"placedfuses", 3, "fuses-fitted"}, {"bulletgenerationallowed", 1, "generator"},
    {"antinurseshellcollected", 1, "anti-nurse-shell"}, {"mainkey", 1, "main-key"},
};

enum class DayEnd { Captured, Trap, Victory, Stuck, Quit };
const char* EndName(DayEnd e) {
    switch (e) {
        case DayEnd::Captured: return "captured";
        case DayEnd::Trap: return "trap";
        case DayEnd::Victory: return "victory";
        case DayEnd::Stuck: return "stuck";
        case DayEnd::Quit: return "out of time";
    }
    return "?";
}

std::string Num(float v) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << v;
    return s.str();
}

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class Bot {
public:
    Bot(ScriptContext& ctx, const ScriptSteps& steps, const BotOptions& options, std::ostream& report)
        : ctx_(ctx), steps_(steps), options_(options), report_(report) {
        ctx_.beforeFrame.push_back([this] { ++frames_; });
    }

    int Run();

private:
    // --- acting: the script steps, by name ---
    std::string Do(const std::string& step, const std::vector<std::string>& args) const;
    bool Try(const std::string& step, const std::vector<std::string>& args);
    bool WaitUntil(float seconds, const std::string& step, const std::vector<std::string>& args);

    // --- reading ---
    Prefs& Store() const { return *ctx_.engine.GetServices().prefs; }
    int Get(const char* key) const { return Store().GetInt(key, 0); }
    GameObject* Object(const std::string& path) const;
    bool Active(const std::string& path) const;
    std::string Field(const std::string& path, const std::string& field) const;
    Vec3 Where(const std::string& path) const;
    Vec3 PlayerAt() const { return Where("Player"); }
    bool Dead() const { return Field("@PlayerControl", "PlayerControl.dead") == "true"; }
    bool Offered() const { return Active("HUD/Controls/InteractionButton"); }
    bool Won() const { return Field("@PlayerControl", "PlayerControl.Won") == "true"; }
    bool DayOver() const { return Dead() || Won() || ctx_.engine.ActiveSceneName() != "MainGame"; }

    // --- the front end and the days ---
    bool StartNewGame();
    DayEnd PlayDay();
    bool NextDay();

    // --- moving ---
    bool WalkTo(const Vec3& goal, float within);
    bool WalkToObject(const std::string& path, float within) { return WalkTo(Where(path), within); }
    bool PassDoor(const Waypoint& w, bool intoRoom);
    void WaitClear(const Vec3& door);
    bool Hop(const Vec3& to, float within);
    bool NurseFollowing() const;
    bool NurseHeld() const;
    bool Threatened(const Vec3& next) const;
    void Evade();
    float NurseSpeedRatio() const;
    void Reenter(const Vec3& target, float within);
    bool PassAxe(const Waypoint& from, const Waypoint& to);

    // --- the way out ---
    bool NextTask();
    bool NextStep();
    void Trace(const std::string& what) const;
    bool TakeFromStorage(const std::string& storage, const std::string& item, const char* key);
    bool Pick(const std::string& path, float within, const char* key);
    bool UseAt(const std::string& path, float within);
    bool CollectFuses();
    bool BreakBoards();
    bool OpenCage();
    bool StunAndTakeKey();
    bool Leave();

    void NoteMilestones();
    std::string Achieved(const std::map<std::string, int>& before) const;

    ScriptContext& ctx_;
    const ScriptSteps& steps_;
    BotOptions options_;
    std::ostream& report_;
    Route route_;
    long frames_ = 0;   // frames run since the start
    int failures_ = 0;  // failed steps this day
    std::string lastError_;
    Vec3 goal_{0.0f};  // where the walk that is under way goes (an evasion's hiding place aside)
    int evading_ = 0;  // inside Evade: its own walk does not evade again
    std::map<std::string, int> reached_;  // the best value each milestone key had this day
};

std::string Bot::Do(const std::string& step, const std::vector<std::string>& args) const {
    const ScriptSteps::Entry* e = steps_.Find(step);
    if (!e) return "the step '" + step + "' is not installed";
    try {
        return e->step(ctx_, args);
    } catch (const std::exception& ex) {
        return step + ": " + ex.what();
    }
}

bool Bot::Try(const std::string& step, const std::vector<std::string>& args) {
    std::string error = Do(step, args);
    if (error.empty()) return true;
    if (!DayOver()) {
        ++failures_;
        lastError_ = error;
        std::cerr << "bot: " << step;
        for (const std::string& a : args) std::cerr << " " << a;
        std::cerr << ": " << error << "\n";
    }
    return false;
}

bool Bot::WaitUntil(float seconds, const std::string& step, const std::vector<std::string>& args) {
    std::vector<std::string> a = {Num(seconds), step};
    a.insert(a.end(), args.begin(), args.end());
    return Do("wait-until", a).empty();
}

GameObject* Bot::Object(const std::string& path) const {
    std::string error;
    return ctx_.engine.CurrentScene() ? ctx_.ResolveObject(path, error) : nullptr;
}

bool Bot::Active(const std::string& path) const {
    GameObject* o = Object(path);
    return o && o->ActiveInHierarchy();
}

std::string Bot::Field(const std::string& path, const std::string& field) const {
    GameObject* o = Object(path);
    std::string value, error;
    return o && ReadField(*o, field, value, error) ? value : "";
}

Vec3 Bot::Where(const std::string& path) const {
    GameObject* o = Object(path);
    return o ? o->GetTransform().Position() : Vec3(0.0f);
}

bool Bot::StartNewGame() {
    if (!WaitUntil(SCENE_WAIT_SECONDS, "expect-scene", {"Menu"})) return false;
    // The menu's own fade ends before its buttons take taps.
    if (!WaitUntil(SCENE_WAIT_SECONDS, "expect-active", {"@MenuController.BlackScreen", "false"})) return false;
    // A first launch asks for the brightness before the menu takes taps.
    if (Active("UI/Calibration") && !Try("click", {"UI/Calibration/Done"})) return false;
    if (!Try("click", {"UI/Main/NewGame"})) return false;
    if (Active("@MenuController.SuretyBox") && !Try("click", {"UI/SuretyBox/Confirm"})) return false;
    if (!Try("click", {DIFFICULTY_BUTTONS[options_.difficulty]})) return false;
    if (!WaitUntil(SCENE_WAIT_SECONDS, "expect-active", {"@MenuController.StartLevelButton", "true"})) return false;
    if (!Try("click", {"@MenuController.StartLevelButton"})) return false;
    return WaitUntil(SCENE_WAIT_SECONDS, "expect-scene", {"MainGame"});
}

bool Bot::NextDay() {
    if (!WaitUntil(END_SCREEN_SECONDS, "expect-active", {"@GameControl.DeathScreen", "true"})) return false;
    if (Active("HUD/Interstitial")) Try("click", {"HUD/Interstitial/Close"});
    if (!Try("click", {"HUD/DeathScreen/NextDay"})) return false;
    // The reload: the old scene's objects go, the new day's take over.
    return WaitUntil(SCENE_WAIT_SECONDS, "expect-field", {"@PlayerControl", "PlayerControl.dead", "=", "false"});
}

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
            return Try("walkto", {Num(to.x), "0", Num(to.z), Num(within)});
        const Vec3 next = at + (to - at) / d * HOP_METRES;
        if (!Try("walkto", {Num(next.x), "0", Num(next.z), "0.5"})) return false;
        if (DayOver()) return false;
    }
}

bool Bot::NurseFollowing() const { return Do("call", {"Nurse", "IsFollowing", "=", "true"}).empty(); }
bool Bot::NurseHeld() const { return Do("call", {"Nurse", "IsFrozen", "=", "true"}).empty(); }

// She chases us and is close, or stands nearer than we do to where we go next.
bool Bot::Threatened(const Vec3& next) const {
    if (options_.difficulty == GHOST || !NurseFollowing() || NurseHeld()) return false;
    const Vec3 nurse = Where("Nurse"), at = PlayerAt();
    const float d = Flat(nurse, at);
    // Behind us she loses ground (we walk faster than she does but for her sprints): only her
    // standing on our way, or at our heels, sends us into hiding.
    return d < HEELS_METRES || (d < AHEAD_METRES && Flat(nurse, next) < Flat(at, next) + 1.0f);
}

// Her walking speed over ours.
float Bot::NurseSpeedRatio() const {
    constexpr float RATIOS[] = {3.0f / 5.0f, 4.0f / 5.0f, 5.5f / 5.0f, 1.0f};
    return RATIOS[options_.difficulty];
}

// Into the nearest ward she cannot reach first; inside its room zone she gives up the chase.
// Stay away from the middle, where the spears drop, until she has walked off.
void Bot::Evade() {
    ++evading_;
    const Vec3 at = PlayerAt(), nurse = Where("Nurse");
    const Waypoint* best = nullptr;
    float bestScore = 1e9f;
    for (const Waypoint& w : route_.Points()) {
        if (w.door.empty() || (w.name == "NurseDoor" && !Get("nursekeycollected"))) continue;
        // A room she reaches on our heels is a trap: she walks in after us and finds us.
        const float mine = Flat(at, w.at), hers = Flat(nurse, w.at);
        const float score = mine + (hers < mine * NurseSpeedRatio() + ROOM_LEAD_METRES ? 100.0f : 0.0f);
        if (score < bestScore) bestScore = score, best = &w;
    }
    if (best) {
        Trace("hiding from the Nurse behind " + best->door + ": she is " + Num(Flat(nurse, at)) + " m away at " +
              Num(nurse.x) + "," + Num(nurse.z) + ", we at " + Num(at.x) + "," + Num(at.z));
        // Through its door, shut behind us; then wait for her to walk off.
        const float inward = best->at.z > ROOM_ROW_Z ? 1.0f : -1.0f;
        if (WalkTo(Vec3(best->at.x, 0.0f, best->at.z + inward * 1.5f), 0.4f)) WaitClear(best->at);
    }
    --evading_;
}

// A closed door is opened from straight in front of it, inside its zone; then the walk goes
// through. Every door stands in an east-west wall.
bool Bot::PassDoor(const Waypoint& w, bool intoRoom) {
    const float inward = w.at.z > ROOM_ROW_Z ? 1.0f : -1.0f;  // the rooms north of the corridors open south
    const bool entering = (PlayerAt().z - w.at.z) * inward < 0.0f;
    const bool watched = options_.difficulty != GHOST;
    if (watched && !entering) WaitClear(w.at);
    if (watched && entering && intoRoom && evading_ == 0 && NurseFollowing() && !NurseHeld() &&
        Flat(Where("Nurse"), w.at) < Flat(PlayerAt(), w.at) * NurseSpeedRatio() + ROOM_LEAD_METRES) {
        Evade();
        return false;
    }
    if (Field(w.door, "DoorScript.isOpen") != "true") {
        const float side = PlayerAt().z < w.at.z ? -1.0f : 1.0f;
        // Another door's zone may offer itself where we stand: walk up to this one first.
        for (float standoff : DOOR_STANDOFFS)
            if (standoff == DOOR_STANDOFFS[0] || !Offered())
                Try("walkto", {Num(w.at.x), "0", Num(w.at.z + side * standoff), "0.25"});
        if (!Offered()) Reenter(Vec3(w.at.x, 0.0f, w.at.z + side * DOOR_STANDOFFS[0]), 0.25f);
        if (!Offered()) Trace("the door " + w.door + " offers nothing");
        if (!Try("use", {})) return false;
        Do("wait", {"0.6"});  // the door swings out of the way
    }
    if (!Try("walkto", {Num(w.at.x), "0", Num(w.at.z), "0.5"})) return false;
    // Shut in, the room's zone hides us: she gives up the chase while we search the room.
    if (watched && entering && intoRoom) {
        if (!Try("walkto", {Num(w.at.x), "0", Num(w.at.z + inward * HIDE_DEPTH_METRES), "0.25"})) return false;
        if (Field(w.door, "DoorScript.isOpen") == "true" && Offered()) Try("use", {});
    }
    return true;
}

// Hidden behind a shut door: wait until she is away from it before opening.
void Bot::WaitClear(const Vec3& door) {
    float waited = 0.0f;
    for (; waited < HIDE_MAX_SECONDS && !DayOver(); waited += 1.0f) {

        // Away from the door, and not on our way: she comes after us as soon as we are out.
        const Vec3 nurse = Where("Nurse");
        const bool behind = Flat(nurse, goal_) > Flat(door, goal_) + BEHIND_METRES || Flat(door, goal_) < SAFE_METRES;
        if (Flat(nurse, door) > SAFE_METRES && !NurseFollowing() && behind) break;
        // Past the patience, go unless she stands at the door.
        if (waited >= HIDE_PATIENCE_SECONDS && Flat(nurse, door) > THREAT_METRES + 3.0f && !NurseFollowing()) break;
        Do("wait", {"1"});
    }
    Trace("waited " + Num(waited) + " s: she is " + Num(Flat(Where("Nurse"), door)) + " m from the door" +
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

void Bot::Trace(const std::string& what) const {
    std::cerr << "bot [" << Num(frames_ * ctx_.frameSeconds) << " s]: " << what << "\n";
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
    if (!Try("wait-near", {"Nurse", "Player", "6", "60"})) return false;
    if (!Try("aim", {"Nurse"}) || !Try("fire", {"special"})) return false;
    if (!Try("call", {"Nurse", "IsFrozen", "=", "true"})) return false;
    return Try("walkto", {"Nurse", "1.0"}) && Try("use", {}) && Get("mainkey") == 1;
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
    if (Get("shellcount") < 1) return Pick("Building/NurseRoom/Items/Shell", 0.6f, "shellcount");
    if (!Get("fuelcollected") && !Get("fuelplaced")) {
        if (Active("Building/Storeroom/Items/FuelCage/GoodCage")) return OpenCage();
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
void Bot::NoteMilestones() {
    for (const Milestone& m : MILESTONES) reached_[m.key] = std::max(reached_[m.key], Get(m.key));
    reached_["fusescollected"] = std::max(reached_["fusescollected"], Get("fusescollected") + Get("placedfuses"));
}

std::string Bot::Achieved(const std::map<std::string, int>& before) const {
    std::string done;
    for (const Milestone& m : MILESTONES)
        if (before.at(m.key) < m.value && reached_.at(m.key) >= m.value) done += (done.empty() ? "" : ",") + std::string(m.name);
    return done.empty() ? "-" : done;
}

DayEnd Bot::PlayDay() {
    failures_ = 0;
    const long dayStart = frames_;
    if (!WaitUntil(DAY_START_SECONDS, "expect-active", {"@GameControl.InGameControls", "true"})) return DayEnd::Stuck;
    while (!DayOver()) {
        if ((frames_ - dayStart) * ctx_.frameSeconds > DAY_GAME_SECONDS) return DayEnd::Stuck;
        NoteMilestones();
        const bool done = NextTask();
        NoteMilestones();
        if (!done && !DayOver()) {
            if (++failures_ > STEP_FAILURES_PER_DAY) return DayEnd::Stuck;
            Do("wait", {"0.5"});
        }
    }
    if (Won()) return DayEnd::Victory;
    Trace("the day ended at " + Num(PlayerAt().x) + "," + Num(PlayerAt().z) + ", the Nurse at " + Num(Where("Nurse").x) +
          "," + Num(Where("Nurse").z));
    // A death with the Nurse at hand is a capture; any other is a trap's.
    return Flat(Where("Nurse"), PlayerAt()) < 3.0f ? DayEnd::Captured : DayEnd::Trap;
}

int Bot::Run() {
    const auto realStart = std::chrono::steady_clock::now();
    const int budget = options_.difficulty == 1 ? NORMAL_BUDGET : options_.difficulty == 2 ? HARD_BUDGET : 0;
    const int dayLimit = options_.days > 0 ? options_.days : budget > 0 ? budget : MAX_DAYS;
    const char* difficulty = DIFFICULTY_NAMES[options_.difficulty];
    if (!StartNewGame()) {
        report_ << "bot: could not start a new game from the menu: " << lastError_ << "\n";
        return 1;
    }
    DayEnd end = DayEnd::Quit;
    int day = 0;
    for (day = 1; day <= dayLimit; ++day) {
        std::map<std::string, int> before;
        reached_.clear();
        NoteMilestones();
        before = reached_;
        const long startFrames = frames_;
        const auto realDay = std::chrono::steady_clock::now();
        end = PlayDay();
        const float gameSeconds = (frames_ - startFrames) * ctx_.frameSeconds;
        const float realSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - realDay).count();
        report_ << "day " << day << "  " << difficulty << "  steps " << Achieved(before) << "  end " << EndName(end)
                << "  game " << Num(gameSeconds) << " s  real " << Num(realSeconds) << " s\n";
        if (end == DayEnd::Stuck && !lastError_.empty()) report_ << "  stuck on: " << lastError_ << "\n";
        if (end == DayEnd::Victory || end == DayEnd::Stuck) break;
        if (day < dayLimit && !NextDay()) {
            end = DayEnd::Stuck;
            break;
        }
    }
    const float realSeconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - realStart).count();
    const int days = std::min(day, dayLimit);
    report_ << "summary: " << difficulty << "  " << (end == DayEnd::Victory ? "victory" : "no victory") << " after "
            << days << " day" << (days == 1 ? "" : "s");
    if (budget) report_ << " of " << budget;
    report_ << "  game " << Num(frames_ * ctx_.frameSeconds) << " s  real " << Num(realSeconds) << " s  frames "
            << frames_ << "\n";
    return end == DayEnd::Victory ? 0 : 1;
}

}  // namespace

int RunBot(ScriptContext& ctx, const ScriptSteps& steps, const BotOptions& options, std::ostream& report) {
    Bot bot(ctx, steps, options, report);
    return bot.Run();
}
