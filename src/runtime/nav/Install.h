#pragma once
// Registers "NavAgent", adds the navigation subsystem (navmesh bake and cache at scene load,
// agents every frame) and the script step "walkto PATH".
#include <string>

#include "runtime/nav/DetourNav.h"

class Runtime;
struct RunOptions;

// The navmesh cache in options.cacheDir (CACHEDIR/navcache), else beside the saves
// (DATADIR/navcache), else $XDG_CACHE_HOME/nightward/navcache or ~/.cache/nightward/navcache;
// empty (memory only) when none of them is known.
std::string DefaultNavCacheDir(const RunOptions& options);

// settings.cacheDir empty means DefaultNavCacheDir; "-" keeps baked navmeshes in memory only.
DetourNav& InstallNavigation(Runtime& runtime, NavigationSettings settings = {});
