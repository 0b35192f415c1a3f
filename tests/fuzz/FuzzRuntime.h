#pragma once
// The whole headless game for the fuzz targets: every component type registered, the project's
// prefabs and the test fixture scenes in reach, an in-memory store, navmeshes kept in memory.
#include <memory>

#include "app/App.h"
#include "support/TestScenes.h"

struct FuzzRuntime {
    MemoryPrefs prefs;
    std::unique_ptr<Runtime> runtime;
    FuzzRuntime() {
        RunOptions o;
        o.headless = true;
        o.dataDir = "/nonexistent/nightward-fuzz";  // nothing is written
        runtime = CreateRuntime(o, prefs);
        runtime->engine->Source().sceneDirs = {NW_FIXTURES};
    }
};
