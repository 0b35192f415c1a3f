/*
 * Assembles a runtime from the separate installs and drives it without a window. The headless run
 * picks its source of frames in a fixed order: a driver, a script, a recording, a number of
 * seconds, and with none of these an open-ended loop.
 */
#include "app/App.h"

#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "app/GameSteps.h"
#include "game/GameRegistry.h"
#include "platform/Prefs.h"
#include "runtime/ads/Install.h"
#include "runtime/audio/Install.h"
#include "runtime/nav/Install.h"
#include "runtime/net/Install.h"
#include "runtime/physics/Install.h"
#include "runtime/render/Install.h"
#include "runtime/render/Window.h"
#include "runtime/ui/Install.h"

std::unique_ptr<Runtime> CreateRuntime(const RunOptions& options, Prefs& prefs) {
    auto runtime = std::make_unique<Runtime>(options);
    // Only the address is kept, so the prefs must outlive the runtime. It is set before the
    // installs run.
    runtime->MutableServices().prefs = &prefs;
    InstallRender(*runtime);
    InstallPhysics(*runtime);
    InstallNavigation(*runtime);
    InstallUi(*runtime);
    InstallAudio(*runtime);
    InstallAds(*runtime);
    InstallNetwork(*runtime);
    RegisterGameBehaviours(runtime->registry);
    AddGameSteps(runtime->steps);
    return runtime;
}

int RunWindow(Runtime& runtime) { return RunWindowed(runtime); }

std::string DefaultScene() { return "Launch"; }

namespace {
// A signal handler may portably write only a flag of this kind; the loop reads it between frames.
volatile std::sig_atomic_t g_stop = 0;
}

int RunHeadless(Runtime& runtime) {
    ScriptContext ctx(*runtime.engine, runtime.options.frameSeconds);
    // A driver takes over the whole run: its result is the exit code, and script, replay and
    // seconds are not looked at.
    if (runtime.driver) return runtime.driver(ctx);
    if (!runtime.options.script.empty()) {
        // A failing script ends the run with its own code, before any seconds are played.
        if (int rc = RunScript(runtime.options.script, ctx, runtime.steps)) return rc;
    }
    // A replay plays its recording to the end, then any seconds asked for (an ending to watch).
    const bool replaying = runtime.inputOver && runtime.options.script.empty();
    if (replaying)
        while (!runtime.inputOver()) ctx.RunFrames(1);
    // A negative value means no duration was asked for; 0 counts as one and so does not start the
    // endless loop.
    if (runtime.options.seconds >= 0.0f) {
        ctx.RunSeconds(runtime.options.seconds);
    } else if (runtime.options.script.empty() && !replaying) {
        // No script and no duration: run on the real clock until interrupted.
        std::signal(SIGINT, [](int) { g_stop = 1; });
        std::signal(SIGTERM, [](int) { g_stop = 1; });
        std::cout << "Running '" << runtime.engine->ActiveSceneName() << "' headless; Ctrl+C stops.\n";
        const auto frame = std::chrono::duration<double>(runtime.options.frameSeconds);
        while (!g_stop) {
            ctx.RunFrames(1);
            std::this_thread::sleep_for(frame);
        }
    }
    return 0;
}
