/*
 * Chooses the folder for baked navmeshes and wires navigation into a runtime: the agent type, the
 * subsystem and its script steps.
 */
#include "runtime/nav/Install.h"

#include <filesystem>

#include "runtime/core/Log.h"
#include "runtime/core/Runtime.h"
#include "runtime/nav/DetourAgent.h"
#include "runtime/nav/NavSteps.h"

std::string DefaultNavCacheDir(const RunOptions& options) {
    namespace fs = std::filesystem;
    if (!options.cacheDir.empty()) return (fs::path(options.cacheDir) / "navcache").string();
    if (!options.dataDir.empty()) return (fs::path(options.dataDir) / "navcache").string();
    const std::string xdg = DefaultCacheDir();
    return xdg.empty() ? xdg : (fs::path(xdg) / "navcache").string();
}

DetourNav& InstallNavigation(Runtime& runtime, NavigationSettings settings) {
    // Has to be settled before settings is moved into the subsystem below.
    if (settings.cacheDir.empty()) settings.cacheDir = DefaultNavCacheDir(runtime.options);
    else if (settings.cacheDir == "-") settings.cacheDir.clear();
    runtime.registry.Add<DetourAgent>("NavAgent");
    DetourNav& nav = runtime.AddSubsystem(std::make_unique<DetourNav>(std::move(settings)));
    Engine& engine = *runtime.engine;
    // Looks engine.onError up at each message, so a handler set after installation is used too.
    // The engine is held by reference and must outlive these calls.
    nav.onError = [&engine](const std::string& message) {
        if (engine.onError) engine.onError(message);
    };
    AddNavSteps(runtime.steps, nav);
    return nav;
}
