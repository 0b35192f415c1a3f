// nightward: the game, the headless runner and the save tool.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/App.h"
#include "app/PrefsCommand.h"
#include "runtime/prefs/SqlitePrefs.h"
#include "runtime/ui/InputTape.h"

namespace {

bool ParseSize(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Night Ward: escape the building the Nurse patrols."};
    app.set_version_flag("--version", std::string("nightward 0.1.0"));
    RunOptions options;
    options.headless = false;
    std::string dataDir;
    std::vector<std::string> sets;
    std::string size;
    app.add_flag("--headless", options.headless, "Run with no window and no audio, on a fixed clock");
    app.add_option("--scene", options.scene, "Scene to start (a name under assets/scenes, or a .json file)");
    app.add_option("--seed", options.seed, "Seed of the random numbers");
    app.add_option("--data-dir", dataDir, "Folder of the saves (default: the user's data folder)");
    app.add_option("--script", options.script, "Scenario script to run (see docs/scripting.md)")->check(CLI::ExistingFile);
    app.add_option("--seconds", options.seconds, "Run this many seconds of game time, then exit");
    app.add_option("--set", sets, "Write KEY=VALUE into the store before starting");
    app.add_flag("--windowed", options.windowed, "Open a window instead of full screen");
    app.add_option("--size", size, "Window size, WxH");
    app.add_option("--screenshot", options.screenshot, "Write the last frame to this PNG and exit");
    app.add_flag("--offline", options.offline, "Report no network, as a device without one would");
    app.add_flag("--frame-stats", options.frameStats, "Show frame time and its p99 (F3 toggles it)");
    std::string record, replay;
    app.add_option("--record", record, "Record the input of every frame into this file");
    app.add_option("--replay", replay, "Play the input recorded in this file")->check(CLI::ExistingFile);

    std::vector<std::string> prefsArgs;
    CLI::App* prefs = app.add_subcommand("prefs", "Inspect and repair saves: list | get KEY | set KEY VALUE | reset-progress");
    prefs->add_option("args", prefsArgs, "list | get KEY | set KEY VALUE | reset-progress")->required();
    prefs->fallthrough();  // --data-dir may come after the subcommand
    CLI11_PARSE(app, argc, argv);

    if (dataDir.empty()) dataDir = DefaultDataDir();
    options.dataDir = dataDir;
    if (*prefs) return RunPrefsCommand(prefsArgs, dataDir);
    if (!size.empty() && !ParseSize(size, options.width, options.height)) {
        std::cerr << "--size must be WIDTHxHEIGHT, e.g. 1280x720 (got '" << size << "')\n";
        return 2;
    }
    if (options.headless && !options.screenshot.empty()) {
        std::cerr << "--screenshot needs a window: drop --headless, or render with no screen: "
                     "SDL_VIDEODRIVER=offscreen nightward --scene NAME --seconds S --screenshot FILE\n";
        return 2;
    }

    std::string error;
    std::unique_ptr<Prefs> store = OpenPrefs(dataDir, error);
    if (!store) {
        std::cerr << error << "\n";
        return 2;
    }
    for (const std::string& kv : sets) {
        const size_t eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::cerr << "--set takes KEY=VALUE (got '" << kv << "')\n";
            return 2;
        }
        if (!SetPrefFromText(*store, kv.substr(0, eq), kv.substr(eq + 1), error)) {
            std::cerr << "--set " << kv << ": " << error << "\n";
            return 2;
        }
    }

    auto runtime = CreateRuntime(options, *store);
    if ((!record.empty() && !RecordInput(*runtime, record, error)) || (!replay.empty() && !ReplayInput(*runtime, replay, error))) {
        std::cerr << error << "\n";
        return 2;
    }
    const std::string scene = options.scene.empty() ? DefaultScene() : options.scene;
    if (!runtime->engine->LoadNow(scene, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    if (options.headless) return RunHeadless(*runtime);
    return RunWindow(*runtime);
}
