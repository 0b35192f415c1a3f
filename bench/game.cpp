// Per-frame cost of the day-and-player behaviours in "MainGame": game flow, player state,
// movement, look field, camera effects, settings and adverts, while the player walks and the
// capture's shake and turn run.
#include <benchmark/benchmark.h>

#include "support/FreshGame.h"
#include "game/frontend/AdManager.h"
#include "game/frontend/QualitySetter.h"
#include "game/gameflow/GameControl.h"
#include "game/player/CameraControl.h"
#include "game/player/CameraEffects.h"
#include "game/player/FixedTouchField.h"
#include "game/player/MovementControls.h"
#include "game/player/PlayerControl.h"
#include "game/player/TouchControl.h"

namespace {

bool IsOurs(const Behaviour* b) {
    return dynamic_cast<const GameControl*>(b) || dynamic_cast<const PlayerControl*>(b) ||
           dynamic_cast<const MovementControls*>(b) || dynamic_cast<const FixedTouchField*>(b) ||
           dynamic_cast<const TouchControl*>(b) || dynamic_cast<const CameraControl*>(b) ||
           dynamic_cast<const CameraShake*>(b) || dynamic_cast<const LookAt*>(b) ||
           dynamic_cast<const Rotation*>(b) || dynamic_cast<const QualitySetter*>(b) ||
           dynamic_cast<const AdManager*>(b);
}

struct Day : FreshGame {
    std::vector<Behaviour*> ours;

    explicit Day(bool walking = true) : FreshGame("game") {
        // Past the banner, walking with the look field pressed and a shake running.
        if (!PlayMainGame()) return;
        ScriptContext ctx = Script();
        if (!walking) {  // the player stands and the Nurse waits: what the day costs at rest
            ctx.RunSeconds(1.0f);
            return;
        }
        runtime->engine->GetInput().SetAxis("gamepad y", 0.5f);
        ctx.RunFrames(2);
        for (Behaviour* b : runtime->engine->CurrentScene()->Behaviours())
            if (IsOurs(b)) ours.push_back(b);
        // The capture's shake and turn count too: the worst frame has every one of them running.
        if (auto* shake = runtime->engine->CurrentScene()->FindFirst<CameraShake>()) {
            shake->shakeDuration = 1e9f;
            shake->SetEnabled(true);
        }
        if (auto* look = runtime->engine->CurrentScene()->FindFirst<LookAt>()) look->SetEnabled(true);
        ctx.RunFrames(1);
    }
};

// What these behaviours cost in one frame: their Update hooks and the fixed step of the spinner.
void BM_DayBehavioursPerFrame(benchmark::State& state) {
    Day day;
    if (day.ours.empty()) {
        state.SkipWithError("MainGame did not load");
        return;
    }
    for (auto _ : state) {
        for (Behaviour* b : day.ours) {
            if (!b->IsActiveAndEnabled()) continue;
            b->Update();
            b->FixedUpdate();
        }
    }
    state.counters["behaviours"] = static_cast<double>(day.ours.size());
}
BENCHMARK(BM_DayBehavioursPerFrame);

// The whole headless frame of the scene, for scale.
void BM_MainGameFrame(benchmark::State& state) {
    Day day;
    if (day.ours.empty()) {
        state.SkipWithError("MainGame did not load");
        return;
    }
    for (auto _ : state) day.runtime->engine->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_MainGameFrame);

// The whole headless frame with the player standing still and the Nurse idle.
void BM_MainGameStandingFrame(benchmark::State& state) {
    Day day(false);
    if (!day.runtime->engine->CurrentScene()) {
        state.SkipWithError("MainGame did not load");
        return;
    }
    for (auto _ : state) day.runtime->engine->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_MainGameStandingFrame);

}  // namespace

BENCHMARK_MAIN();
