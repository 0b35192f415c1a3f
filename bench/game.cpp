// Per-frame cost of the day-and-player behaviours in "MainGame": game flow, player state,
// movement, look field, camera effects, settings and adverts, while the player walks and the
// capture's shake and turn run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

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
#include "platform/NavAgent.h"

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

// "MainGame" as a file with copies more of the building beside it;
// with idleNurse she starts on a bare patrol point that is also her goal, so she arrives at once
// and stands there, as between patrol legs.
std::string SceneVariant(int copies, bool idleNurse, const std::string& dir) {
    std::ifstream in(std::string(NW_SOURCE_ASSETS) + "/scenes/MainGame.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    nlohmann::json building;
    for (auto& o : scene["objects"]) {
        if (o.value("name", "") == "Building") building = o;
        if (o.value("name", "") != "Nurse" || !idleNurse) continue;
        for (auto& c : o["components"]) {
            if (c.value("type", "") != "Nurse") continue;
            const std::string spot = "Building/WestCorridor/Patrol/Relocation";
            c["Destination"] = spot;
            c["NurseRelocations"] = nlohmann::json::array({spot});
        }
    }
    // Three a row, rows further north: the navmesh spans them all (it covers about 300 m a side).
    constexpr float kApartMetres = 80.0f;
    constexpr int kPerRow = 3;
    for (int i = 1; i <= copies; ++i) {
        nlohmann::json copy = building;
        copy["name"] = "Building" + std::to_string(i);
        copy["position"] = {kApartMetres * float(i % kPerRow), 0.0f, kApartMetres * float(i / kPerRow)};
        scene["objects"].push_back(copy);
    }
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/MainGame" + std::to_string(copies) + (idleNurse ? "idle" : "") + ".json";
    std::ofstream(file) << scene.dump();
    return file;
}

std::string BenchDir(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("nw-bench-" + name + "-" + std::to_string(::getpid()))).string();
}

// Microseconds per headless frame of a scene with the player standing; < 0 when it does not load.
double StandingFrameMicros(const std::string& scene, int frames) {
    FreshGame game("copies");
    std::string error;
    if (!game.runtime || !game.engine().LoadNow(scene, error)) {
        std::cerr << error << "\n";
        return -1.0;
    }
    game.Script().RunSeconds(FreshGame::BANNER_SECONDS + 1.0f);
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) game.engine().Frame(1.0f / 60.0f);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
}

// The whole headless frame with the player standing and the Nurse standing at her goal.
// Argument: copies of the building added.
void BM_MainGameStandingFrameIdleNurse(benchmark::State& state) {
    const std::string dir = BenchDir("idle-scene");
    const std::string scene = SceneVariant(int(state.range(0)), true, dir);
    FreshGame game("idle");
    std::string error;
    const bool loaded = game.runtime && game.engine().LoadNow(scene, error);
    std::filesystem::remove_all(dir);
    if (!loaded) return state.SkipWithError(("the scene did not load: " + error).c_str());
    game.Script().RunSeconds(FreshGame::BANNER_SECONDS + 1.0f);
    const NavAgent* agent = game.engine().CurrentScene()->FindFirst<NavAgent>();
    if (!agent || glm::length(agent->Velocity()) > 0.0f) return state.SkipWithError("the Nurse is not standing");
    for (auto _ : state) game.engine().Frame(1.0f / 60.0f);
    state.counters["nurse_mps"] = glm::length(agent->Velocity());
}
BENCHMARK(BM_MainGameStandingFrameIdleNurse)->Arg(0)->Arg(4);

// Arguments: copies added, and 1 for the Nurse idle (0: patrolling). The scene without copies is
// timed in the same run; slope_us is the cost of one copy.
void BM_MainGameStandingFrameCopies(benchmark::State& state) {
    const int copies = int(state.range(0));
    const bool idle = state.range(1) != 0;
    const std::string dir = BenchDir("copied-scene");
    const std::string base = SceneVariant(0, idle, dir);
    const std::string scene = SceneVariant(copies, idle, dir);
    constexpr int kFrames = 20000;
    const double plain = StandingFrameMicros(base, kFrames);
    const double more = StandingFrameMicros(scene, kFrames);
    std::filesystem::remove_all(dir);
    if (plain < 0 || more < 0) return state.SkipWithError("a scene did not load");
    for (auto _ : state) benchmark::DoNotOptimize(more);
    state.counters["plain_us"] = plain;
    state.counters["copies_us"] = more;
    state.counters["slope_us"] = (more - plain) / copies;
}
BENCHMARK(BM_MainGameStandingFrameCopies)->ArgsProduct({{1, 4}, {0, 1}})->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
