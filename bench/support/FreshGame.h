#pragma once
// A headless game on a store of its own in a fresh folder, removed again when the bench ends:
// what every bench of "MainGame" starts from.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/App.h"
#include "platform/Scene.h"
#include "runtime/core/Script.h"
#include "runtime/prefs/SqlitePrefs.h"

struct FreshGame {
    static constexpr float BANNER_SECONDS = 8.0f;  // the day banner is gone by then

    std::string dir;
    std::unique_ptr<SqlitePrefs> prefs;
    std::unique_ptr<Runtime> runtime;
    RunOptions options;

    explicit FreshGame(const std::string& name) {
        dir = (std::filesystem::temp_directory_path() / ("nw-bench-" + name + "-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::string error;
        prefs = SqlitePrefs::Open(dir, error);
        if (!prefs) {
            std::cerr << error << "\n";
            return;
        }
        options.headless = true;
        runtime = CreateRuntime(options, *prefs);
    }
    ~FreshGame() {
        runtime.reset();
        prefs.reset();
        std::filesystem::remove_all(dir);
    }
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

    Engine& engine() { return *runtime->engine; }
    ScriptContext Script() { return ScriptContext(engine(), options.frameSeconds); }

    // Loads "MainGame" and plays past the day banner; false, the reason on stderr, if it does not load.
    bool PlayMainGame() {
        std::string error;
        if (!runtime || !engine().LoadNow("MainGame", error)) {
            std::cerr << error << "\n";
            return false;
        }
        Script().RunSeconds(BANNER_SECONDS);
        return true;
    }
};
