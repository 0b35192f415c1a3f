// The Nurse's per-frame cost while she chases the player through the whole building of
// "MainGame": her frame step (re-aiming at the player, the sixth-sense distance) and the crowd
// step of her navigation agent. Target: under 10 µs a frame.
#include <benchmark/benchmark.h>

#include "support/FreshGame.h"
#include "game/nurse/Nurse.h"
#include "game/player/PlayerControl.h"
#include "platform/NavAgent.h"
#include "runtime/nav/DetourNav.h"

namespace {

struct Chase : FreshGame {
    Nurse* nurse = nullptr;
    DetourNav* nav = nullptr;
    GameObject* player = nullptr;

    Chase() : FreshGame("nurse") {
        if (!PlayMainGame()) return;
        Scene& scene = *runtime->engine->CurrentScene();
        nurse = scene.FindFirst<Nurse>();
        nav = runtime->engine->FindSubsystem<DetourNav>();
        player = scene.Find("Player");
        if (!nurse || !nav || !player) return;
        scene.FindFirst<PlayerControl>()->SetHiding(false);
        nurse->FollowPlayer(true);
        Script().RunFrames(2);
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
