#include "runtime/nav/Install.h"

#include <cstdlib>
#include <filesystem>

#include "runtime/core/Runtime.h"
#include "runtime/nav/DetourAgent.h"
#include "runtime/nav/NavSteps.h"

std::string DefaultNavCacheDir(const RunOptions& options) {
    namespace fs = std::filesystem;
    if (!options.dataDir.empty()) return (fs::path(options.dataDir) / "navcache").string();
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "nightward" / "navcache").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".cache" / "nightward" / "navcache").string();
    return {};
}

DetourNav& InstallNavigation(Runtime& runtime, NavigationSettings settings) {
    if (settings.cacheDir.empty()) settings.cacheDir = DefaultNavCacheDir(runtime.options);
    else if (settings.cacheDir == "-") settings.cacheDir.clear();
    runtime.registry.Add<DetourAgent>("NavAgent");
    DetourNav& nav = runtime.AddSubsystem(std::make_unique<DetourNav>(std::move(settings)));
    Engine& engine = *runtime.engine;
    nav.onError = [&engine](const std::string& message) {
        if (engine.onError) engine.onError(message);
    };
    AddNavSteps(runtime.steps, nav);
    return nav;
}
