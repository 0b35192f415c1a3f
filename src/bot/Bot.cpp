/*
 * Plays whole games by script steps: RunBot builds a Bot, whose Run starts a new game from the
 * menu, then plays and reports one day after another until a victory, a stuck day or the day
 * limit. PlayDay repeats NextTask until the day is over and names how it ended. Actions go through
 * Do, which returns a step's error text, empty on success; Try adds one retry after a foot trap
 * and keeps count of failures. The methods share the frame count as their clock, and the
 * milestones in reached_ to tell progress from standing still.
 */
#include "bot/Bot.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "bot/Player.h"

namespace nwbot {

// A missing step and a thrown exception both come back as text, so callers have one kind of
// failure to handle. Nothing is counted or printed here, which makes it fit for questions whose
// "no" is a normal answer.
std::string Bot::Do(const std::string& step, const std::vector<std::string>& args) const {
    const ScriptSteps::Entry* e = steps_.Find(step);
    if (!e) return "the step '" + step + "' is not installed";
    try {
        return e->step(ctx_, args);
    } catch (const std::exception& ex) {
        return step + ": " + ex.what();
    }
}

// The step is repeated only if a trap was really holding us. A failure once the day is over is
// neither counted nor printed, since the day's end can cut any step short.
bool Bot::Try(const std::string& step, const std::vector<std::string>& args) {
    std::string error = Do(step, args);
    if (error.empty()) return true;
    if (BreakFree()) error = Do(step, args);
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

// Builds `wait-until SECONDS STEP ARGS...`. It goes through Do, so running out of time does not
// count towards the day's failures.
bool Bot::WaitUntil(float seconds, const std::string& step, const std::vector<std::string>& args) {
    std::vector<std::string> a = {Num(seconds), step};
    a.insert(a.end(), args.begin(), args.end());
    return Do("wait-until", a).empty();
}

// A foot trap holds us: its button tapped until the jaws let go.
bool Bot::BreakFree() {
    const std::string button = "HUD/Controls/EscapeTrapButton";
    // False with no trap showing tells Try that a repeat is pointless.
    if (!Active(button)) return false;
    Trace("caught in a foot trap at " + Num(PlayerAt().x) + "," + Num(PlayerAt().z));
    for (int taps = 0; taps < 40 && Active(button) && !DayOver(); ++taps) Do("click", {button});
    return !Active(button);
}

// Null while no scene is loaded. Look the object up again each time instead of keeping the
// pointer, because the reload between days replaces the objects.
GameObject* Bot::Object(const std::string& path) const {
    std::string error;
    return ctx_.engine.CurrentScene() ? ctx_.ResolveObject(path, error) : nullptr;
}

// A missing object counts as inactive, so screens that appear only sometimes can be asked about
// directly.
bool Bot::Active(const std::string& path) const {
    GameObject* o = Object(path);
    return o && o->ActiveInHierarchy();
}

std::string Bot::Field(const std::string& path, const std::string& field) const {
    GameObject* o = Object(path);
    std::string value, error;
    return o && ReadField(*o, field, value, error) ? value : "";
}

// A missing object reads as the origin, which a caller cannot tell from a real position there.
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
    // The confirmation does not always appear; when it does, it must be tapped before a difficulty
    // can be chosen.
    if (Active("@MenuController.SuretyBox") && !Try("click", {"UI/SuretyBox/Confirm"})) return false;
    if (!Try("click", {DIFFICULTY_BUTTONS[options_.difficulty]})) return false;
    if (!WaitUntil(SCENE_WAIT_SECONDS, "expect-active", {"@MenuController.StartLevelButton", "true"})) return false;
    if (!Try("click", {"@MenuController.StartLevelButton"})) return false;
    return WaitUntil(SCENE_WAIT_SECONDS, "expect-scene", {"MainGame"});
}

bool Bot::NextDay() {
    if (!WaitUntil(END_SCREEN_SECONDS, "expect-active", {"@GameControl.DeathScreen", "true"})) return false;
    // The result is ignored: whether the day can go on is decided by the NextDay tap.
    if (Active("HUD/Interstitial")) Try("click", {"HUD/Interstitial/Close"});
    if (!Try("click", {"HUD/DeathScreen/NextDay"})) return false;
    // The reload: the old scene's objects go, the new day's take over.
    return WaitUntil(SCENE_WAIT_SECONDS, "expect-field", {"@PlayerControl", "PlayerControl.dead", "=", "false"});
}


void Bot::Trace(const std::string& what) const {
    std::cerr << "bot [" << Num(frames_ * ctx_.frameSeconds) << " s]: " << what << "\n";
}


void Bot::NoteMilestones() {
    const std::map<std::string, int> before = reached_;
    // The maximum keeps a milestone once reached, even if the stored value drops later in the day.
    // It also creates every key, which the `at` calls in Achieved depend on.
    for (const Milestone& m : MILESTONES) reached_[m.key] = std::max(reached_[m.key], Get(m.key));
    // Fuses in hand and fuses placed are added up, so moving one from hand to its place (3 + 0 to
    // 2 + 1) does not look like a loss.
    reached_["fusescollected"] = std::max(reached_["fusescollected"], Get("fusescollected") + Get("placedfuses"));
    if (reached_ != before) progressAt_ = Now();
}

// A day that has gone nowhere for long is given up as a player would: walked into her arms,
// for the next morning puts her elsewhere. The way so far is kept.
void Bot::GiveUpDay() {
    Trace("giving the day up: nothing achieved for " + Num(Now() - progressAt_) + " s");
    // While this is above zero, Hop does not hide from the Nurse and WalkTo leaves goal_ alone;
    // without it the walk towards her would turn into an escape. Each increment needs its
    // decrement.
    ++evading_;
    // Her position is read anew on each try because she moves.
    for (int tries = 0; tries < 20 && !DayOver(); ++tries)
        if (!WalkTo(Where("Nurse"), 0.3f)) Do("wait", {"1"});
    --evading_;
}

std::string Bot::Achieved(const std::map<std::string, int>& before) const {
    std::string done;
    // Lists what was crossed during this day: for a value of 2, going from 1 to 3 counts, while a
    // morning that began at 2 does not.
    for (const Milestone& m : MILESTONES)
        if (before.at(m.key) < m.value && reached_.at(m.key) >= m.value) done += (done.empty() ? "" : ",") + std::string(m.name);
    return done.empty() ? "-" : done;
}

DayEnd Bot::PlayDay() {
    failures_ = 0;
    const long dayStart = frames_;
    progressAt_ = Now();
    if (!WaitUntil(DAY_START_SECONDS, "expect-active", {"@GameControl.InGameControls", "true"})) return DayEnd::Stuck;
    while (!DayOver()) {
        if ((frames_ - dayStart) * ctx_.frameSeconds > DAY_GAME_SECONDS) return DayEnd::Stuck;
        NoteMilestones();
        const float patience = options_.difficulty == HARD ? HARD_GIVE_UP_SECONDS : GIVE_UP_SECONDS;
        if (options_.difficulty != GHOST && Now() - progressAt_ > patience) {
            GiveUpDay();
            break;
        }
        const bool done = NextTask();
        // Noted again at once, so that what the last task achieved is kept even when the day ended
        // with it.
        NoteMilestones();
        if (!done && !DayOver()) {
            // Try raises the same counter, so one failed task can use up several of the allowed
            // failures.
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
    // An explicit limit wins over the budget, and MAX_DAYS serves the difficulties whose budget is
    // 0.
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
        // The store carries progress over from earlier days, so the morning's values are read
        // first and copied as the baseline for Achieved.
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
    // A loop that runs out leaves day one past the limit: with a limit of 3 it ends at 4, and 3 is
    // reported. After a break, day is already right.
    const int days = std::min(day, dayLimit);
    report_ << "summary: " << difficulty << "  " << (end == DayEnd::Victory ? "victory" : "no victory") << " after "
            << days << " day" << (days == 1 ? "" : "s");
    if (budget) report_ << " of " << budget;
    const Vec3 at = PlayerAt();
    report_ << "  game " << Num(frames_ * ctx_.frameSeconds) << " s  real " << Num(realSeconds) << " s  frames "
            << frames_ << "  at " << Num(at.x) << "," << Num(at.y) << "," << Num(at.z) << "\n";
    return end == DayEnd::Victory ? 0 : 1;
}


}  // namespace nwbot

int RunBot(ScriptContext& ctx, const ScriptSteps& steps, const BotOptions& options, std::ostream& report) {
    nwbot::Bot bot(ctx, steps, options, report);
    return bot.Run();
}
