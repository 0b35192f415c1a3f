// Costs of the core loop: idle behaviours, pending delayed calls, loading a large scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Binder.h"
#include "runtime/core/Runtime.h"

namespace {

class Idle : public Behaviour {
public:
    void Bind(Binder& b) override {
        b("Target", Target);
        b("speed", speed);
        b("label", label);
    }
    void Update() override { ticks += speed; }
    // Empty, so the delayed-call benchmarks below measure the scheduling and not the work called.
    void Ping() {}

    using Behaviour::Invoke;
    GameObject* Target = nullptr;
    float speed = 1.0f;
    float ticks = 0.0f;
    std::string label;
};

// Lays the objects on a grid 50 wide: object 73 stands at x 23, z 1. Each one names O0 as its
// Target, O0 itself included, so a load also has one reference per object to resolve.
std::string SceneJson(int objects) {
    std::ostringstream s;
    s << R"({"objects": [)";
    for (int i = 0; i < objects; ++i) {
        s << (i ? "," : "") << R"({"name": "O)" << i << R"(", "position": [)" << i % 50 << ", 0, " << i / 50
          << R"(], "rotation": [0, 90, 0], "components": [ {"type": "Idle", "speed": 0.5, "label": "o", "Target": "O0"} ]})";
    }
    s << "]}";
    return s.str();
}

struct World {
    std::unique_ptr<Runtime> runtime;
    std::string file;
    explicit World(int objects) {
        runtime = std::make_unique<Runtime>(RunOptions{});
        // Must come before Load, since the scene file names its components by this type string.
        runtime->registry.Add<Idle>("Idle");
        const auto dir = std::filesystem::temp_directory_path() / "nw-bench";
        std::filesystem::create_directories(dir);
        file = (dir / ("scene" + std::to_string(objects) + ".json")).string();
        // The temporary stream closes at the end of this statement, so the file is written out
        // before Load reads it.
        std::ofstream(file) << SceneJson(objects);
    }
    bool Load() {
        std::string error;
        return runtime->engine->LoadNow(file, error);
    }
};

void BM_FrameWith1000IdleBehaviours(benchmark::State& state) {
    World w(1000);
    if (!w.Load()) return state.SkipWithError("load failed");
    for (auto _ : state) w.runtime->engine->Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWith1000IdleBehaviours)->Unit(benchmark::kMicrosecond);

void BM_FrameWith10000PendingCalls(benchmark::State& state) {
    World w(100);
    if (!w.Load()) return state.SkipWithError("load failed");
    auto idles = w.runtime->engine->CurrentScene()->FindAll<Idle>();
    // The calls fall due about a million seconds ahead, some 60 million frames of 1/60 s, so they
    // stay pending while the frames are timed. Spread over 100 behaviours, each holds 100 of them.
    for (int i = 0; i < 10000; ++i) idles[i % idles.size()]->Invoke(&Idle::Ping, 1.0e6f + i * 0.01f);
    for (auto _ : state) w.runtime->engine->Frame(1.0f / 60.0f);
    state.counters["pending"] = static_cast<double>(w.runtime->engine->CurrentScene()->GetScheduler().PendingInvokes());
}
BENCHMARK(BM_FrameWith10000PendingCalls)->Unit(benchmark::kMicrosecond);

void BM_Schedule10000Calls(benchmark::State& state) {
    World w(100);
    if (!w.Load()) return state.SkipWithError("load failed");
    auto idles = w.runtime->engine->CurrentScene()->FindAll<Idle>();
    for (auto _ : state) {
        // The last delay is 9.999 s and the 12 frames below add up to 12 s, so calls do not pile
        // up from one iteration to the next.
        for (int i = 0; i < 10000; ++i) idles[i % idles.size()]->Invoke(&Idle::Ping, 0.001f * i);
        for (int i = 0; i < 12; ++i) w.runtime->engine->Frame(1.0f);  // run them all
    }
}
BENCHMARK(BM_Schedule10000Calls)->Unit(benchmark::kMillisecond);

void BM_LoadSceneOf2000Objects(benchmark::State& state) {
    World w(2000);
    // The constructor has already written the file, so the loop times only the load.
    for (auto _ : state)
        if (!w.Load()) return state.SkipWithError("load failed");
}
BENCHMARK(BM_LoadSceneOf2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
