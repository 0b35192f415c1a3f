#include "GameWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "app/App.h"
#include "platform/Audio.h"
#include "platform/CharacterController.h"
#include "platform/Physics.h"
#include "platform/NavAgent.h"
#include "runtime/render/Install.h"
#include "runtime/ui/Install.h"
#include "platform/Operation.h"
#include "runtime/core/Script.h"

namespace {
// Stand-ins for areas the app does not install yet.
class StandInListener : public AudioListener {
public:
    void SetVolume(float v) override { volume_ = v; }
    float Volume() const override { return volume_; }

private:
    float volume_ = 1.0f;
};
class StandInAudio : public AudioSource {
public:
    void Play() override { playing_ = true; }
    void Stop() override { playing_ = false; }
    bool IsPlaying() const override { return playing_; }
    void SetClip(const std::string& c) override { clip_ = c; }
    const std::string& Clip() const override { return clip_; }
    void SetVolume(float v) override { volume_ = v; }
    float Volume() const override { return volume_; }
    void SetLoop(bool) override {}

private:
    bool playing_ = false;
    std::string clip_;
    float volume_ = 1.0f;
};
class StandInAgent : public NavAgent {
public:
    void SetDestination(const Vec3& t) override { dest_ = t; }
    Vec3 Destination() const override { return dest_; }
    void SetSpeed(float s) override { speed_ = s; }
    float Speed() const override { return speed_; }
    void SetStopped(bool s) override { stopped_ = s; }
    bool IsStopped() const override { return stopped_; }
    void SetEnabled(bool e) override { enabled_ = e; }
    bool Enabled() const override { return enabled_; }
    Vec3 Velocity() const override { return Vec3(0.0f); }

private:
    Vec3 dest_{0.0f};
    float speed_ = 0.0f;
    bool stopped_ = false, enabled_ = true;
};

void FillMissing(Runtime& r) {
    if (!r.registry.Has("Button")) InstallUi(r);
    if (!r.registry.Has("Camera")) InstallRender(r);
    if (!r.registry.Has("AudioSource")) r.registry.Add<StandInAudio>("AudioSource");
    if (!r.registry.Has("NavAgent")) r.registry.Add<StandInAgent>("NavAgent");
    if (!r.registry.Has("FirstPersonController")) r.registry.Add<FirstPersonController>("FirstPersonController");
    if (!r.registry.Has("CapsuleCollider")) r.registry.Add<CapsuleCollider>("CapsuleCollider");
    if (!r.registry.Has("BoxCollider")) r.registry.Add<BoxCollider>("BoxCollider");
    if (!r.MutableServices().listener) r.MutableServices().listener = &r.Own(std::make_unique<StandInListener>());
}

std::string FreshDir() {
    static std::atomic<int> n{0};
    const auto d = std::filesystem::temp_directory_path() /
                   ("nw-game-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(d);
    return d.string();
}
}  // namespace

GameWorld::GameWorld(uint64_t s) : dir(FreshDir()), seed(s) { Boot(); }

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
    FillMissing(*runtime);
    auto& dirs = runtime->engine->Source().sceneDirs;
    dirs.insert(dirs.begin(), NW_FIXTURES);
}

void GameWorld::Restart() {
    runtime.reset();
    store.reset();
    Boot();
}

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

bool GameWorld::Active(const std::string& path) const {
    GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << "no object " << path;
    return o && o->ActiveInHierarchy();
}

void GameWorld::Call(const std::string& path, const std::string& method) {
    OpCall call;
    call.target = Find(path);
    call.method = method;
    EXPECT_TRUE(RunOpCall(call, nullptr)) << path << " has no operation " << method;
}
