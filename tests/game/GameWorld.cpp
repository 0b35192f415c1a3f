/*
 * Runs the whole game headless for tests, on a real SQLite store in a temporary folder of its own.
 * Boot opens the store and builds a runtime over it; loads, frames, scripts and single steps then
 * all go through that runtime's engine. Restart drops both and boots again with the same folder
 * and seed, so only what reached the disk carries over.
 */
#include "GameWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "app/App.h"
#include "platform/Operation.h"
#include "runtime/core/Script.h"

namespace {
// The process id keeps parallel test processes apart and the counter keeps worlds within one
// process apart. Leftovers under the same name are removed; the folder is not created here.
std::string FreshDir() {
    static std::atomic<int> n{0};
    const auto d = std::filesystem::temp_directory_path() /
                   ("nw-game-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(d);
    return d.string();
}
}  // namespace

GameWorld::GameWorld(uint64_t s) : dir(FreshDir()), seed(s) { Boot(); }

// The runtime was built on a reference to the store, so it goes first; the folder goes last, once
// the store is closed.
GameWorld::~GameWorld() {
    runtime.reset();
    store.reset();
    std::filesystem::remove_all(dir);
}

void GameWorld::Boot() {
    std::string error;
    store = SqlitePrefs::Open(dir, error);
    if (!store) ADD_FAILURE() << error;
    RunOptions o;
    o.headless = true;
    o.seed = seed;
    o.dataDir = dir;
    runtime = CreateRuntime(o, *store);
    auto& dirs = runtime->engine->Source().sceneDirs;
    dirs.insert(dirs.begin(), NW_FIXTURES);
}

void GameWorld::Restart() {
    runtime.reset();
    store.reset();
    Boot();
}

// Returns an empty string on success, otherwise the engine's error.
std::string GameWorld::Load(const std::string& scene) {
    std::string error;
    return runtime->engine->LoadNow(scene, error) ? "" : error;
}

void GameWorld::Frames(int n) {
    ScriptContext ctx(*runtime->engine, runtime->options.frameSeconds);
    ctx.RunFrames(n);
}

void GameWorld::Seconds(float s) {
    ScriptContext ctx(*runtime->engine, runtime->options.frameSeconds);
    ctx.RunSeconds(s);
}

int GameWorld::Script(const std::string& file) {
    ScriptContext ctx(*runtime->engine, runtime->options.frameSeconds);
    return RunScript(std::string(NW_FIXTURES) + "/" + file, ctx, runtime->steps);
}

std::string GameWorld::Step(const std::string& name, const std::vector<std::string>& args) {
    const auto* step = runtime->steps.Find(name);
    if (!step) return "no script step '" + name + "'";
    ScriptContext ctx(*runtime->engine, runtime->options.frameSeconds);
    return step->step(ctx, args);
}

// A missing object records a test failure and reads as inactive, so the test goes on without a
// null access.
bool GameWorld::Active(const std::string& path) const {
    GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    return o && o->ActiveInHierarchy();
}

void GameWorld::Put(const std::string& path, const Vec3& at) {
    GameObject* o = Find(path);
    EXPECT_TRUE(o) << "no object " << path;
    if (!o) return;
    o->GetTransform().SetPosition(at);
    Frames(3);
}

void GameWorld::Call(const std::string& path, const std::string& method) {
    OpCall call;
    call.target = Find(path);
    call.method = method;
    EXPECT_TRUE(RunOpCall(call, nullptr)) << path << " has no operation " << method;
}
