// nightward: the game, the headless runner and the save tool.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "app/App.h"
#include "app/Film.h"
#include "app/PrefsCommand.h"
#include "bot/Bot.h"
#include "runtime/core/Log.h"
#include "runtime/prefs/SqlitePrefs.h"
#include "runtime/ui/InputTape.h"

namespace {

constexpr int MAX_WINDOW_SIDE = 16384;         // pixels; beyond any display and any GL texture
constexpr double MAX_RUN_SECONDS = 7 * 86400;  // a week of game time
constexpr int MAX_BOT_DAYS = 1000;             // far beyond any budget; keeps a soak run finite

// The `%n` stores how many characters were read without adding to sscanf's count of 2. Comparing
// it with the length refuses trailing text: "1280x720" reads 8 of 8, "1280x720p" only 8 of 9. A
// refused text may already have changed w or h, so a caller must not use them after false.
bool ParseSize(const std::string& text, int& w, int& h) {
    int used = 0;
    return std::sscanf(text.c_str(), "%dx%d%n", &w, &h, &used) == 2 && used == static_cast<int>(text.size()) &&
           w > 0 && h > 0 && w <= MAX_WINDOW_SIDE && h <= MAX_WINDOW_SIDE;
}

// Digits only, within 64 bits.
bool ParseSeed(const std::string& text, uint64_t& seed) {
    const char* end = text.data() + text.size();
    // from_chars skips no spaces and takes no plus sign. A number above 64 bits comes back as an
    // error in ec, and stopping short of the end means other characters followed the digits.
    const auto [at, ec] = std::from_chars(text.data(), end, seed);
    return !text.empty() && text[0] != '-' && ec == std::errc() && at == end;
}

// Fractions and exponents are accepted, so "1.5" and "1e3" both read. The output is written only
// on success.
bool ParseSeconds(const std::string& text, float& seconds) {
    const char* end = text.data() + text.size();
    double v = 0.0;
    const auto [at, ec] = std::from_chars(text.data(), end, v);
    // The range is tested as a negated "inside" check because from_chars also reads "nan", for
    // which both comparisons are false. Written as `v < 0 || v > MAX`, the test would let it
    // through.
    if (text.empty() || ec != std::errc() || at != end || !(v >= 0.0 && v <= MAX_RUN_SECONDS)) return false;
    seconds = static_cast<float>(v);
    return true;
}

// A whole number from lo to hi, digits only.
bool ParseInt(const std::string& text, int lo, int hi, int& value) {
    const char* end = text.data() + text.size();
    // The number lands in value before the range is checked: "4" against 0 to 3 returns false but
    // leaves 4 behind. Callers must stop on false rather than carry on with the old default.
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    return !text.empty() && ec == std::errc() && at == end && value >= lo && value <= hi;
}

// Gives an empty string when the time cannot be broken down. The format takes 23 characters for a
// four-digit year, which with the terminator fits the 32 bytes.
std::string NowUtc() {
    const std::time_t now = std::time(nullptr);
    char text[32] = "";
    std::tm utc{};
    if (gmtime_r(&now, &utc)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

}  // namespace

// Control runs one way: parse, hand over to `prefs` if asked, check the options against each
// other, open the store and apply --set, build the runtime, attach bot, tapes and film, load the
// scene, run, close the files. Bad arguments and failed preparation exit 2; settings that were not
// saved, a scene that does not load or an output file that does not close exit 1; otherwise the
// run's own code is returned.
int main(int argc, char** argv) {
    CLI::App app{"Night Ward: escape the building the Nurse patrols."};
    app.set_version_flag("--version", std::string("nightward 0.1.0"));
    RunOptions options;
    options.headless = false;
    std::string dataDir;
    std::vector<std::string> sets;
    // Taken as text and parsed after the command line is read, so that the messages can quote what
    // was typed. An empty string means the option was not given and leaves the default in
    // RunOptions.
    std::string size, seed, seconds;
    app.add_flag("--headless", options.headless, "Run with no window and no audio, on a fixed clock");
    app.add_option("--scene", options.scene, "Scene to start (a name under assets/scenes, or a .json file)");
    app.add_option("--seed", seed, "Seed of the random numbers");
    app.add_option("--data-dir", dataDir, "Folder of the saves (default: the user's data folder)");
    app.add_option("--script", options.script, "Scenario script to run (see docs/scripting.md)")->check(CLI::ExistingFile);
    app.add_option("--seconds", seconds, "Run this many seconds of game time, then exit");
    // Pairs are applied in the order given, so for a repeated key the last value stands.
    app.add_option("--set", sets, "Write KEY=VALUE into the store before starting");
    app.add_flag("--windowed", options.windowed, "Open a window instead of full screen");
    app.add_option("--size", size, "Window size, WxH");
    app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG and exit");
    app.add_flag("--offline", options.offline, "Report no network, as a device without one would");
    app.add_flag("--verbose", options.verbose, "Let the sound driver's own messages through to the terminal");
    app.add_flag("--frame-stats", options.frameStats, "Show frame time and its p99 (F3 toggles it)");
    std::string record, replay;
    app.add_option("--record", record, "Record the input of every frame into this file");
    app.add_option("--replay", replay, "Play the input recorded in this file")->check(CLI::ExistingFile);
    app.add_option("--film", options.film, "Write every frame, the sound and the way out's moments into this folder (tools/film.sh)");

    bool bot = false;
    // Kept as text for the same reason, and so that either one given without --bot can be noticed
    // even when it names the default value.
    std::string difficulty, days;
    app.add_flag("--bot", bot, "Let the bot play from the launch scene through the menu to the exit");
    app.add_option("--difficulty", difficulty, "The bot's difficulty: 0 easy, 1 normal, 2 hard, 3 ghost mode (default 1)");
    app.add_option("--days", days, "The bot stops after this many days (default: the budget, or 30)");

    std::vector<std::string> prefsArgs;
    CLI::App* prefs = app.add_subcommand("prefs", "Inspect and repair saves: list | get KEY | set KEY VALUE | reset-progress");
    prefs->add_option("args", prefsArgs, "list | get KEY | set KEY VALUE | reset-progress")->required();
    bool force = false;
    prefs->add_flag("--force", force, "set: store a key the game does not use, or a value outside its range");
    prefs->fallthrough();  // --data-dir may come after the subcommand
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, with 0; a bad command line exits 2, as tools do.
        return app.exit(e) == 0 ? 0 : 2;
    }

    // A run given its own --data-dir keeps everything there (tests); a player's run uses the
    // XDG folders: saves in the data folder, caches in the cache folder, the log in the state folder.
    const bool ownDataDir = !dataDir.empty();
    // ownDataDir has to be taken before this line, since dataDir is filled from here on. It
    // decides the cache folder below and the log folder later.
    if (!ownDataDir) dataDir = DefaultDataDir();
    options.dataDir = dataDir;
    if (!ownDataDir) options.cacheDir = DefaultCacheDir();
    // Returns before the game's options are checked and before the store is opened here: the
    // command gets the folder, not an open store.
    if (*prefs) return RunPrefsCommand(prefsArgs, dataDir, force);
    if (!size.empty() && !ParseSize(size, options.width, options.height)) {
        std::cerr << "--size must be WIDTHxHEIGHT, e.g. 1280x720, each 1 to " << MAX_WINDOW_SIDE << " (got '" << size << "')\n";
        return 2;
    }
    if (!seed.empty() && !ParseSeed(seed, options.seed)) {
        std::cerr << "--seed must be a whole number from 0 to " << UINT64_MAX << " (got '" << seed << "')\n";
        return 2;
    }
    if (!seconds.empty() && !ParseSeconds(seconds, options.seconds)) {
        std::cerr << "--seconds must be a number of seconds from 0 to " << MAX_RUN_SECONDS << " (got '" << seconds << "')\n";
        return 2;
    }
    BotOptions botOptions;
    // With both options given, the message names --difficulty; --days is named only when it stands
    // alone.
    if (!bot && (!difficulty.empty() || !days.empty())) {
        std::cerr << (difficulty.empty() ? "--days" : "--difficulty") << " is an option of the bot: add --bot\n";
        return 2;
    }
    // The bot uses this number as an index into its tables of buttons and names without checking
    // it again, so 0 to 3 must be enforced here.
    if (!difficulty.empty() && !ParseInt(difficulty, 0, 3, botOptions.difficulty)) {
        std::cerr << "--difficulty must be 0 (easy), 1 (normal), 2 (hard) or 3 (ghost mode) (got '" << difficulty << "')\n";
        return 2;
    }
    // The range starts at 1 because 0 in BotOptions already means "no limit given", which selects
    // the budget or MAX_DAYS.
    if (!days.empty() && !ParseInt(days, 1, MAX_BOT_DAYS, botOptions.days)) {
        std::cerr << "--days must be a whole number of days from 1 to " << MAX_BOT_DAYS << " (got '" << days << "')\n";
        return 2;
    }
    // These options would choose the scene, the input or the end of the run in the bot's place.
    // --record and --film are not refused, so a bot's run can still be recorded or filmed.
    if (bot && (!options.scene.empty() || !options.script.empty() || !options.screenshot.empty() || !replay.empty())) {
        std::cerr << "--bot plays from the launch scene through the menu: drop --scene, --script, --screenshot and --replay\n";
        return 2;
    }
    if (!options.film.empty() && (options.headless || !options.screenshot.empty())) {
        std::cerr << "--film draws every frame in a window: drop --headless and --screenshot "
                     "(SDL_VIDEODRIVER=offscreen renders with no screen)\n";
        return 2;
    }
    if (options.headless && !options.screenshot.empty()) {
        std::cerr << "--screenshot needs a window: drop --headless, or render with no screen: "
                     "SDL_VIDEODRIVER=offscreen nightward --scene NAME --seconds S --screenshot FILE\n";
        return 2;
    }

    // Shared by the steps below: each one that fails fills it, and it is printed before the next
    // step could overwrite it.
    std::string error;
    std::unique_ptr<Prefs> store = OpenPrefs(dataDir, error);
    if (!store) {
        std::cerr << error << "\n";
        return 2;
    }
    for (const std::string& kv : sets) {
        // Splits at the first '=': "sensitivity=2" has it at 11, giving the key "sensitivity" and
        // the value "2". Position 0 would mean an empty key.
        const size_t eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "--set takes KEY=VALUE (got '" << kv << "')\n";
            return 2;
        }
        // CheckKnownPref is not called here, so a key the game does not use is not refused as
        // `prefs set` would. Pairs before a bad one have already been handed to the store when the
        // run stops.
        if (!SetPrefFromText(*store, kv.substr(0, eq), kv.substr(eq + 1), error)) {
            std::cerr << "--set " << kv << ": " << error << "\n";
            return 2;
        }
    }
    // Asked once after the loop, so it covers all the pairs together. The cast is needed because
    // saving to a file is a matter of SqlitePrefs; another kind of store passes without the
    // question.
    if (auto* sqlite = dynamic_cast<SqlitePrefs*>(store.get()); sqlite && !sqlite->Saved()) {
        std::cerr << "--set: nothing was saved to " << sqlite->File() << ": " << sqlite->SaveError() << "\n";
        return 1;
    }

    const std::string logDir = ownDataDir ? dataDir : DefaultStateDir();
    // The log is optional: an empty state folder skips it without a word, and a file that cannot
    // be opened costs a warning, not the run.
    if (!logDir.empty() && !OpenLog(logDir + "/nightward.log", error)) std::cerr << error << " (running without a log)\n";
    LogOnly("nightward 0.1.0: " + std::string(options.headless ? "headless" : "window") + " run of '" +
            (options.scene.empty() ? DefaultScene() : options.scene) + "', " + NowUtc());

    // A player wants 60 Hz; every run that must give the same frame on any machine renders at the set scale.
    options.adaptiveResolution = !options.headless && !bot && options.script.empty() && options.screenshot.empty() &&
                                 replay.empty();
    // Both follow the same condition: on only for a windowed run with no bot, script, screenshot
    // or replay.
    options.backgroundAudio = options.adaptiveResolution;
    options.shaderWarmUp = options.adaptiveResolution;
    // The runtime is given a reference to the store. The store is declared earlier and so
    // destroyed later, an order to keep when moving these lines.
    auto runtime = CreateRuntime(options, *store);
    if (bot)
        runtime->driver = [&runtime, botOptions](ScriptContext& ctx) {
            // The report goes to standard output while the bot's trace goes to standard error, so
            // the two can be redirected apart. The lambda holds main's runtime variable by
            // reference and must not outlive it; botOptions is copied.
            return RunBot(ctx, runtime->steps, botOptions, std::cout);
        };
    // Null means the option was not given, which the checks after the run rely on. main does not
    // delete either pointer.
    InputTape* recording = nullptr;
    InputTape* replaying = nullptr;
    if ((!record.empty() && !(recording = RecordInput(*runtime, record, error))) ||
        (!replay.empty() && !(replaying = ReplayInput(*runtime, replay, error)))) {
        std::cerr << error << "\n";
        return 2;
    }
    // Set only for a replay, so other runs keep whatever inputOver they were created with.
    if (replaying) runtime->inputOver = [replaying] { return replaying->Finished(); };
    Film* film = nullptr;
    if (!options.film.empty() && !(film = Film::Start(*runtime, error))) {
        std::cerr << error << "\n";
        return 2;
    }
    const std::string scene = options.scene.empty() ? DefaultScene() : options.scene;
    // Loaded after the driver, the tapes and the film are attached, so they are in place before
    // the first frame of the run.
    if (!runtime->engine->LoadNow(scene, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    const int rc = options.headless ? RunHeadless(*runtime) : RunWindow(*runtime);
    // A recording cut short is a failed run, even when the game itself went well.
    if (recording && !recording->Close(error)) {
        std::cerr << error << "\n";
        // A failing code from the run is kept, and 1 replaces only a 0: the file error must not
        // hide how the game ended, nor pass as success.
        return rc ? rc : 1;
    }
    if (film && !film->Close(error)) {
        std::cerr << error << "\n";
        return rc ? rc : 1;
    }
    // Reached only after Close succeeded, so the count describes a finished film.
    if (film) std::cout << "Filmed " << film->FramesWritten() << " frames into " << options.film << "\n";
    return rc;
}
