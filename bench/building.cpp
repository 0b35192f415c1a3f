// The whole building headless: every game behaviour of "MainGame" per frame (the player walking
// through the Hall, a room's spears dropping, the traps, doors, zones and the Nurse), the whole
// frame for scale, the scene's load and the bake of its navmesh.
#include <benchmark/benchmark.h>

#include "support/FreshGame.h"
#include "game/GameRegistry.h"
#include "game/player/PlayerControl.h"
#include "platform/Registry.h"
#include "runtime/nav/DetourNav.h"

namespace {

struct Building : FreshGame {
    std::vector<Behaviour*> game;  // every behaviour the game registers, not the runtime's

    explicit Building(bool play = true) : FreshGame("building") {
        prefs->SetInt("difficulty", 3);  // ghost: she walks but does not end the day mid-run
        if (!play || !PlayMainGame()) return;
        Scene& scene = *runtime->engine->CurrentScene();
        ScriptContext ctx = Script();
        // Ward2's spears drop (the player counted inside a room) while the player walks east
        // through the Hall, clear of its foot traps.
        if (GameObject* trap = scene.Find("Building/Ward2/Hazards/SpearTrap")) trap->SetActive(true);
        if (auto* player = scene.FindFirst<PlayerControl>()) {
            player->GetTransform().SetPosition(Vec3(25.0f, 0.0f, 20.0f));
            player->GetTransform().SetEuler(Vec3(0.0f, 90.0f, 0.0f));
            player->HideInRoom(true);
        }
        runtime->engine->GetInput().SetAxis("gamepad y", 0.5f);
        ctx.RunSeconds(2.5f);
        Registry ours;
        RegisterGameBehaviours(ours);
        for (Behaviour* b : scene.Behaviours())
            if (ours.Has(b->TypeName())) game.push_back(b);
    }
};

// Every game behaviour's Update and FixedUpdate in one frame.
void BM_BuildingBehavioursPerFrame(benchmark::State& state) {
    Building b;
    if (b.game.empty()) {
        state.SkipWithError("MainGame did not load");
        return;
    }
    int active = 0;
    for (Behaviour* x : b.game) active += x->IsActiveAndEnabled() ? 1 : 0;
    for (auto _ : state) {
        for (Behaviour* x : b.game) {
            if (!x->IsActiveAndEnabled()) continue;
            x->Update();
            x->FixedUpdate();
        }
    }
    state.counters["behaviours"] = static_cast<double>(b.game.size());
    state.counters["active"] = active;
}
BENCHMARK(BM_BuildingBehavioursPerFrame);

// The whole headless frame: behaviours, triggers of every zone and trap, navigation, animation.
void BM_BuildingFrame(benchmark::State& state) {
    Building b;
    if (b.game.empty()) {
        state.SkipWithError("MainGame did not load");
        return;
    }
    for (auto _ : state) b.runtime->engine->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_BuildingFrame);

// Loading "MainGame" (a day's reload, the navmesh from its cache after the first).
void BM_BuildingLoad(benchmark::State& state) {
    Building b(false);
    std::string error;
    for (auto _ : state)
        if (!b.runtime->engine->LoadNow("MainGame", error)) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_BuildingLoad)->Unit(benchmark::kMillisecond);

// Baking the building's navmesh from its colliders: what the first load of a new building pays
// once (later loads read the cache).
void BM_BuildingNavBake(benchmark::State& state) {
    Building b(false);
    std::string error;
    if (!b.runtime->engine->LoadNow("MainGame", error)) return state.SkipWithError(error.c_str());
    const std::vector<NavBox> boxes = CollectNavBoxes(*b.runtime->engine->CurrentScene());
    std::vector<uint8_t> data;
    for (auto _ : state)
        if (!BakeNavMesh(boxes, NavBakeSettings{}, data, error)) state.SkipWithError(error.c_str());
    state.counters["boxes"] = static_cast<double>(boxes.size());
    state.counters["bytes"] = static_cast<double>(data.size());
}
BENCHMARK(BM_BuildingNavBake)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
