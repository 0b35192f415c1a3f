#pragma once
// Everything one run of the game owns: options, the type registry, script steps, services and
// the engine. Each area installs itself with one function (InstallPhysics(runtime), ...), which
// registers its components, sets its services, adds its subsystem and its script steps.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/core/Engine.h"
#include "platform/Registry.h"
#include "runtime/core/Script.h"

struct RunOptions {
    bool headless = true;          // no window, null audio
    std::string scene;             // scene to start; empty = the default
    uint64_t seed = 1;
    std::string dataDir;           // preferences store folder; empty = the user's data directory
    std::string cacheDir;          // caches (baked navmeshes); empty = beside the saves in dataDir
    bool verbose = false;          // let the sound driver's own chatter reach the terminal
    std::string script;            // scenario script to run
    float seconds = -1.0f;         // run this long and exit; < 0 = until quit
    std::vector<std::pair<std::string, std::string>> sets;  // store values to write first
    bool windowed = false;
    int width = 1280;
    int height = 720;
    std::string screenshot;        // write the last frame here and exit
    bool offline = false;          // report no network
    bool frameStats = false;       // show the frame timing overlay from the start (F3 toggles it)
    // Render below the quality's scale while frames run over budget: a player's live run only,
    // since screenshots, scripts, replays and tests want the same frame on any machine.
    bool adaptiveResolution = false;
    // Open the sound device on a thread while the first frame is made: a player's live run only,
    // since scripts, replays and tests want the sources voiced from the first frame.
    bool backgroundAudio = false;
    // Build the first view's lit shaders on a second GL context beside the main thread: a player's
    // live run only (it changes no picture, only when the driver's compiling is done).
    bool shaderWarmUp = false;
    float frameSeconds = 1.0f / 60.0f;  // the headless clock
    std::string film;              // folder the film's frames, sound and marks go to (a window run)
};

class Runtime {
public:
    explicit Runtime(RunOptions options);
    ~Runtime();

    RunOptions options;
    Registry registry;
    ScriptSteps steps;
    std::unique_ptr<Engine> engine;
    // Plays the run instead of a script, on the fixed clock (the bot); its result is the exit code.
    std::function<int(ScriptContext&)> driver;
    // Whether the run's input has all been played (a replay's last frame): a run with no script,
    // bot or duration ends there.
    std::function<bool()> inputOver;

    // Services as the scenes will see them; installs fill their pointers before the first load.
    Services& MutableServices();

    // Keeps an object alive as long as the runtime (services, subsystems). Destroyed in reverse order.
    template <class T>
    T& Own(std::unique_ptr<T> p) {
        T& ref = *p;
        owned_.push_back(std::shared_ptr<void>(std::move(p)));
        return ref;
    }
    // Owns and adds a subsystem to the engine's frame.
    template <class T>
    T& AddSubsystem(std::unique_ptr<T> s) {
        T& ref = Own(std::move(s));
        engine->AddSubsystem(&ref);
        return ref;
    }

private:
    std::vector<std::shared_ptr<void>> owned_;
};
