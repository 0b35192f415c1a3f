// The Nurse's per-frame cost while she chases the player through the whole building of
// "MainGame": her frame step (re-aiming at the player, the sixth-sense distance) and the crowd
// step of her navigation agent. Target: under 10 µs a frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "app/App.h"
#include "game/nurse/Nurse.h"
#include "game/player/PlayerControl.h"
#include "platform/NavAgent.h"
#include "platform/Scene.h"
#include "runtime/core/Script.h"
#include "runtime/nav/DetourNav.h"
#include "runtime/prefs/SqlitePrefs.h"

namespace {

struct Chase {
    std::string dir;
    std::unique_ptr<SqlitePrefs> prefs;
    std::unique_ptr<Runtime> runtime;
    Nurse* nurse = nullptr;
    DetourNav* nav = nullptr;
    GameObject* player = nullptr;

    Chase() {
        dir = (std::filesystem::temp_directory_path() / ("nw-bench-nurse-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::string error;
        prefs = SqlitePrefs::Open(dir, error);
        RunOptions o;
        o.headless = true;
        runtime = CreateRuntime(o, *prefs);
        if (!runtime->engine->LoadNow("MainGame", error)) {
            std::cerr << error << "\n";
            return;
        }
        ScriptContext ctx(*runtime->engine, o.frameSeconds);
        ctx.RunSeconds(8.0f);  // past the day banner
        Scene& scene = *runtime->engine->CurrentScene();
        nurse = scene.FindFirst<Nurse>();
        nav = runtime->engine->FindSubsystem<DetourNav>();
        player = scene.Find("Player");
        if (!nurse || !nav || !player) return;
        scene.FindFirst<PlayerControl>()->SetHiding(false);
        nurse->FollowPlayer(true);
        ctx.RunFrames(2);
    }
    ~Chase() {
        runtime.reset();
        prefs.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_NurseChasingFrame(benchmark::State& state) {
    Chase chase;
    if (!chase.nav) {
        state.SkipWithError("MainGame did not load with a Nurse and navigation");
        return;
    }
    Scene& scene = *chase.runtime->engine->CurrentScene();
    const Time& time = chase.runtime->engine->GetTime();
    // The player flees between two wards at opposite corners whenever she comes close, so every
    // frame is a chase with a long path to follow.
    const Vec3 hides[2] = {scene.Find("StartPoints/Ward1")->GetTransform().Position(),
                           scene.Find("StartPoints/Ward6")->GetTransform().Position()};
    int flights = 0;
    chase.player->GetTransform().SetPosition(hides[0]);
    for (auto _ : state) {
        chase.nurse->Update();
        chase.nav->AfterUpdate(scene, time);
        if (glm::distance(chase.nurse->GetTransform().Position(), chase.player->GetTransform().Position()) < 3.0f)
            chase.player->GetTransform().SetPosition(hides[++flights % 2]);
    }
    state.counters["flights"] = flights;
    state.counters["following"] = chase.nurse->IsFollowing();
}
BENCHMARK(BM_NurseChasingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
