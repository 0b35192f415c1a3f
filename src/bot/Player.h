#pragma once
// The bot's player: what it reads of the world, the steps it acts through, and how it walks,
// hides and takes the way out. Its parts: Bot.cpp (the menu, the days, the report), Moves.cpp
// (walking, doors, hiding from the Nurse), WayOut.cpp (the next step of the way out).
#include <cmath>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bot/Bot.h"
#include "bot/Route.h"
#include "platform/GameObject.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "runtime/core/Engine.h"
#include "runtime/core/FieldReader.h"
#include "runtime/core/Script.h"

namespace nwbot {

inline constexpr int MAX_DAYS = 30;                 // a day limit where the game sets none
inline constexpr int NORMAL_BUDGET = 10, HARD_BUDGET = 5;
inline constexpr float SCENE_WAIT_SECONDS = 30.0f;  // a menu or scene change that takes longer is stuck
inline constexpr float DAY_START_SECONDS = 20.0f;   // the day banner before the controls are handed over
inline constexpr float END_SCREEN_SECONDS = 40.0f;  // the death or victory sequence up to its button
inline constexpr float DOOR_STANDOFFS[] = {0.8f, 0.45f};  // metres in front of a door where its zone offers it
inline constexpr float REENTER_STEP = 1.6f;         // metres back out of a zone to walk into it again
inline constexpr int HARD = 2, GHOST = 3;
inline constexpr float WALK_SPEED = 5.0f, RUN_SPEED = 7.0f;  // metres per second
inline constexpr float HOP_METRES = 2.5f;          // a walk looks round for the Nurse this often
inline constexpr float THREAT_METRES = 7.0f;       // she chases and is this close: hide
inline constexpr float HURRY_METRES = 12.0f;       // she is this close: walk at a run
inline constexpr float SPRINT_GAIN_METRES = 7.5f;  // her sprint over our walk: 1.5 m/s for 5 s
inline constexpr float CLEAR_METRES = 8.0f;        // kept between her and us on top of what she gains
inline constexpr float HEELS_METRES = 3.0f;        // she is this close: hide whatever the way
inline constexpr float ROOM_LEAD_METRES = 6.0f;    // ahead of her at a door, to shut it before she comes
inline constexpr float HARD_ROOM_LEAD_METRES = 10.0f;  // the same when she is faster than our walk
inline constexpr float AHEAD_METRES = 16.0f;       // she chases and stands this close, nearer our way
inline constexpr float SAFE_METRES = 14.0f;        // hidden until she is this far and has given up
inline constexpr float HIDE_PATIENCE_SECONDS = 45.0f;  // then go when she is not close, wherever she is
inline constexpr float HIDE_MAX_SECONDS = 300.0f;
inline constexpr float BEHIND_METRES = 4.0f;       // she is this much farther than we are from where we go
inline constexpr float HIDE_DEPTH_METRES = 0.8f;   // into the room from its door: in reach of the door,
                                            // far from the middle, where the spears drop
inline constexpr float ROOM_ROW_Z = 20.0f;         // the corridors' line: rooms north and south of it
inline constexpr int STEP_FAILURES_PER_DAY = 12;    // more failed steps and tasks than this give the day up
inline constexpr float DAY_GAME_SECONDS = 1200.0f;  // a day still going after this is given up
inline constexpr float GIVE_UP_SECONDS = 420.0f;    // no step of the way out for this long: the day is let go
inline constexpr float HARD_GIVE_UP_SECONDS = 320.0f;  // the same on hard, where the days are few

inline const char* DIFFICULTY_NAMES[] = {"easy", "normal", "hard", "ghost"};
inline const char* DIFFICULTY_BUTTONS[] = {"UI/DifficultyBox/Easy", "UI/DifficultyBox/Normal", "UI/DifficultyBox/Hard",
                                    "UI/DifficultyBox/Ghost"};

// The cabinets by storage number: the nurse key's and the crowbar's.
inline const char* NURSE_KEY_STORAGES[] = {"Building/Ward1/Items/Cabinet", "Building/Ward4/Items/Cabinet",
                                    "Building/Ward6/Items/Cabinet"};
inline const char* CROWBAR_STORAGES[] = {"Building/Ward2/Items/Cabinet", "Building/Ward3/Items/Cabinet",
                                  "Building/Ward5/Items/Cabinet", "Building/Hall/Items/CrowbarStorage"};

// The one item each kind of storage reveals, wherever that storage stands.
inline const char* NURSE_KEY_ITEM = "Building/Ward1/Items/NurseKey";
inline const char* CROWBAR_ITEM = "Building/Ward2/Items/Crowbar";

// The way out's stored steps, in order, as the report names them.
struct Milestone {
    const char* key;
    int value;
    const char* name;
};
inline constexpr Milestone MILESTONES[] = {
    {"nursekeycollected", 1, "nurse-key"}, {"crowbarcollected", 1, "crowbar"}, {"guncollected", 1, "gun"},
    {"fuelcollected", 1, "fuel"},          {"fusescollected", 3, "fuses"},     {"mainhallfuse", 1, "lever"},
    {"fuelplaced", 1, "fuel-placed"},      {"placedfuses", 3, "fuses-fitted"}, {"bulletgenerationallowed", 1, "generator"},
    {"antinurseshellcollected", 1, "anti-nurse-shell"}, {"mainkey", 1, "main-key"},
};

enum class DayEnd { Captured, Trap, Victory, Stuck, Quit };
inline const char* EndName(DayEnd e) {
    switch (e) {
        case DayEnd::Captured: return "captured";
        case DayEnd::Trap: return "trap";
        case DayEnd::Victory: return "victory";
        case DayEnd::Stuck: return "stuck";
        case DayEnd::Quit: return "out of time";
    }
    return "?";
}

inline std::string Num(float v) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << v;
    return s.str();
}

inline float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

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
    bool BreakFree();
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
    void WaitClear(const Waypoint& door);
    bool Hop(const Vec3& to, float within);
    // One walk step to a floor point; at a run while hiding, luring or with her after us.
    bool Step(const Vec3& to, float within);
    bool Hurry() const;
    bool Winded() const;
    bool NurseFollowing() const;
    bool NurseHeld() const;
    bool Threatened(const Vec3& next) const;
    void Evade();
    float NurseSpeedRatio() const;
    float Gain(float metres) const;
    float RoomLead() const;
    float PathMetres(const Vec3& from, const Vec3& to) const;
    void Reenter(const Vec3& target, float within);
    bool PassAxe(const Waypoint& from, const Waypoint& to);

    // --- the room trap ---
    float Now() const;
    bool NurseTrapped() const;
    bool LureIntoRoom();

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
    void GiveUpDay();
    std::string Achieved(const std::map<std::string, int>& before) const;

    ScriptContext& ctx_;
    const ScriptSteps& steps_;
    BotOptions options_;
    std::ostream& report_;
    Route route_;
    long frames_ = 0;   // frames run since the start
    float trappedUntil_ = -1.0f;
    bool lureToEvade = std::getenv("BOT_LURE") != nullptr;  // a room holds her until then (game seconds)
    int failures_ = 0;  // failed steps this day
    float progressAt_ = 0.0f;  // game seconds when a step of the way out was last achieved
    std::string lastError_;
    Vec3 goal_{0.0f};  // where the walk that is under way goes (an evasion's hiding place aside)
    int evading_ = 0;  // inside Evade: its own walk does not evade again
    bool running_ = false;  // a run is asked for whatever the Nurse does (the room trap's way out)
    std::map<std::string, int> reached_;  // the best value each milestone key had this day
};

}  // namespace nwbot
