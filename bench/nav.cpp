// Navigation costs on a 60 x 40 m floor with 50 walls: the bake, a load from the disk cache,
// one path query (p50/p99 over many random pairs) and one frame of one agent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "platform/Scene.h"
#include "platform/Time.h"
#include "runtime/nav/DetourAgent.h"
#include "runtime/nav/DetourNav.h"
#include "runtime/nav/NavCache.h"

namespace {

// Ten columns by five rows of 6 m walls, turned every other one, on one big floor.
std::vector<NavBox> Floor60x40() {
    std::vector<NavBox> boxes{MakeNavBox({-30, -0.2f, -20}, {30, 0, 20}, true)};
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 10; ++col) {
            const Vec3 c(-27.0f + col * 6.0f, 1.25f, -16.0f + row * 8.0f);
            // Where row + col is odd the wall runs along x, otherwise along z; each is 6 m long,
            // 0.2 m thick and 2.5 m high from the floor's top at y 0. With the shift added below,
            // row 0, column 1 spans x -22.5 to -16.5 and z -14.1 to -13.9.
            const Vec3 half = (row + col) % 2 ? Vec3(3.0f, 1.25f, 0.1f) : Vec3(0.1f, 1.25f, 3.0f);
            boxes.push_back(MakeNavBox(c - half + Vec3(1.5f, 0, 2.0f), c + half + Vec3(1.5f, 0, 2.0f), false));
        }
    return boxes;
}

std::vector<uint8_t> Bake(const std::vector<NavBox>& boxes) {
    std::vector<uint8_t> data;
    std::string error;
    // No caller catches this, so a failed bake ends the program instead of passing on an empty
    // mesh.
    if (!BakeNavMesh(boxes, NavBakeSettings{}, data, error)) throw std::runtime_error(error);
    return data;
}

void BM_Bake(benchmark::State& state) {
    const auto boxes = Floor60x40();
    size_t bytes = 0;
    for (auto _ : state) bytes = Bake(boxes).size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Bake)->Unit(benchmark::kMillisecond);

void BM_CachedLoad(benchmark::State& state) {
    const auto boxes = Floor60x40();
    const std::string dir = (std::filesystem::temp_directory_path() / "nw-bench-navcache").string();
    const uint64_t hash = NavGeometryHash(boxes, NavBakeSettings{});
    std::string error;
    WriteNavCache(dir, hash, Bake(boxes), error);
    for (auto _ : state) {
        // Fresh in each iteration because the bytes are moved into Init, so each pass reads the
        // file again.
        std::vector<uint8_t> data;
        std::string problem;
        NavWorld world;
        if (!ReadNavCache(dir, hash, data, problem) || !world.Init(std::move(data), error)) {
            state.SkipWithError("cache load failed");
            break;
        }
        benchmark::DoNotOptimize(world.Ready());
    }
}
BENCHMARK(BM_CachedLoad)->Unit(benchmark::kMillisecond);

void BM_PathQuery(benchmark::State& state) {
    NavWorld world;
    std::string error;
    world.Init(Bake(Floor60x40()), error);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-29.0f, 29.0f), z(-19.0f, 19.0f);
    std::vector<std::pair<Vec3, Vec3>> pairs;
    // Drawn before the loop from a fixed seed, so random numbers cost no measured time and the
    // pairs repeat from run to run. Points stay 1 m inside the floor's edge but may land in a
    // wall.
    for (int i = 0; i < 4096; ++i) pairs.push_back({{x(rng), 0, z(rng)}, {x(rng), 0, z(rng)}});
    std::vector<double> micros;
    std::vector<Vec3> corners;
    size_t i = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i++ % pairs.size()];
        // Each query is timed by itself, since percentiles need single samples and the benchmark
        // reports a mean. The clock is read before push_back runs, so growth of the vector stays
        // out of the samples.
        const auto t0 = std::chrono::steady_clock::now();
        world.FindPath(a, b, corners);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(corners.data());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    // With 1000 samples this is index 990; the division rounds down, so the index stays below the
    // size.
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMicrosecond);

void BM_AgentFrame(benchmark::State& state) {
    Services services;
    Time time;
    time.deltaTime = 1.0f / 60.0f;
    services.time = &time;
    Scene scene("bench", services);
    GameObject& nurse = scene.CreateObject("Nurse");
    nurse.GetTransform().SetPosition({-28, 0, -18});
    auto& agent = static_cast<DetourAgent&>(nurse.AddComponent(std::make_unique<DetourAgent>(), "NavAgent"));
    DetourNav nav(NavigationSettings{});
    nav.Build(scene, Floor60x40());
    agent.SetSpeed(4.0f);
    const Vec3 ends[2] = {{28, 0, 18}, {-28, 0, -18}};
    int leg = 0;
    agent.SetDestination(ends[0]);
    for (auto _ : state) {
        // Only the navigation step runs here, not a whole engine frame.
        nav.AfterUpdate(scene, time);
        // A standing agent is taken as arrived and sent to the other corner: leg 1 goes to
        // ends[1], leg 2 back to ends[0]. Without this, the frames after the first arrival would
        // time an idle agent.
        if (glm::length(agent.Velocity()) == 0.0f) agent.SetDestination(ends[++leg % 2]);
    }
    state.counters["legs"] = leg;
}
BENCHMARK(BM_AgentFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
