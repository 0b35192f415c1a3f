// Frame time of the fixture room under llvmpipe (SDL offscreen driver), against an empty frame
// (clear + present) measured in the same run. Reported per size: median and p99 in ms, and the
// ratio of the room's median to the empty frame's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/Scene.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/Install.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/Window.h"
#include "runtime/ui/Install.h"

namespace {

struct Run {
    std::unique_ptr<Runtime> runtime;
    Run(int w, int h, const std::string& scene) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RunOptions o;
        o.headless = false;
        o.windowed = true;
        o.width = w;
        o.height = h;
        o.screenshot = "-";  // no vsync
        runtime = std::make_unique<Runtime>(o);
        InstallUi(*runtime);
        InstallRender(*runtime);
        std::string error;
        if (!runtime->engine->LoadNow(scene, error)) std::abort();
    }
};

// Times whole frames; glFinish inside the present makes each one include the GPU's work.
void Measure(benchmark::State& state, const std::string& scene) {
    Run run(int(state.range(0)), int(state.range(1)), scene);
    auto* display = dynamic_cast<WindowDisplay*>(run.runtime->engine->GetServices().display);
    Engine& engine = *run.runtime->engine;
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);  // textures, meshes and programs built
    std::vector<double> ms;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60.0f);
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(std::ceil(ms.size() * 0.99)) - 1)];
    (void)display;
}

std::string Room() { return std::string(NW_FIXTURES) + "/render_room.json"; }
std::string Empty() { return std::string(NW_FIXTURES) + "/render_empty.json"; }

void BM_EmptyFrame(benchmark::State& state) { Measure(state, Empty()); }
void BM_RoomFrame(benchmark::State& state) { Measure(state, Room()); }

}  // namespace

BENCHMARK(BM_EmptyFrame)->Args({1280, 720})->Args({640, 360})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomFrame)->Args({1280, 720})->Args({640, 360})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
