/*
 * Gives the navigation tests a folder path of their own and a runtime that has already loaded a
 * scene by the time its constructor returns. The error callbacks are set before the load, so
 * whatever navigation or the engine reports while loading is collected in one string that tests
 * search afterwards. Two runs given the same folder share its cache, which is how a restart is
 * played out.
 */
#pragma once
// A headless runtime with box colliders and navigation, on a fresh cache folder per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Physics.h"
#include "platform/Scene.h"
#include "runtime/core/Runtime.h"
#include "runtime/nav/DetourAgent.h"
#include "runtime/nav/Install.h"
#include "support/TestScenes.h"

inline std::string FreshNavCacheDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have slashes in their names, which would otherwise nest folders.
    for (char& c : name)
        if (c == '/') c = '_';
    const auto dir = std::filesystem::path(ScratchDir()) / "navcache" / name;
    std::filesystem::remove_all(dir);
    return dir.string();
}

struct NavRun {
    explicit NavRun(const std::string& cacheDir, const std::string& scene = "nav_walls") {
        runtime = std::make_unique<Runtime>(RunOptions{});
        runtime->registry.Add<BoxCollider>("BoxCollider");
        NavigationSettings settings;
        settings.cacheDir = cacheDir;
        nav = &InstallNavigation(*runtime, settings);
        // The callback keeps this, and the engine gets a copy of it, so a NavRun must stay where
        // it was constructed: moving it would leave both pointing at the old object.
        nav->onError = [this](const std::string& m) { errors += m + "\n"; };
        runtime->engine->onError = nav->onError;
        runtime->engine->Source().sceneDirs.push_back(NW_FIXTURES);
        std::string error;
        loaded = runtime->engine->LoadNow(scene, error);
        EXPECT_TRUE(loaded) << error;
    }
    Scene& GetScene() const { return *runtime->engine->CurrentScene(); }
    GameObject& Object(const std::string& path) const {
        GameObject* o = GetScene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    NavAgent& Agent(const std::string& path = "Nurse") const { return *Object(path).GetComponent<NavAgent>(); }
    Vec3 Where(const std::string& path) const { return Object(path).GetTransform().Position(); }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 10 seconds gives 600 frames.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) runtime->engine->Frame(1.0f / 60.0f);
    }

    std::unique_ptr<Runtime> runtime;
    DetourNav* nav = nullptr;
    std::string errors;
    bool loaded = false;
};

inline float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
