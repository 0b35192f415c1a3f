// Frame time of the fixture room under llvmpipe (SDL offscreen driver), against an empty frame
// (clear + present) measured in the same run. Reported per size: median and p99 in ms, and the
// ratio of the room's median to the empty frame's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <sys/resource.h>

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

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Times whole frames; glFinish inside the present makes each one include the GPU's work.
void Measure(benchmark::State& state, const std::string& scene) {
    Run run(int(state.range(0)), int(state.range(1)), scene);
    auto* display = dynamic_cast<WindowDisplay*>(run.runtime->engine->GetServices().display);
    Engine& engine = *run.runtime->engine;
    if (state.range(2) >= 0) display->SetQualityLevel(int(state.range(2)));
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);  // textures, meshes and programs built
    std::vector<double> ms;
    const double cpu0 = CpuSeconds();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60.0f);
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // Processor time of all threads (llvmpipe's too): the work of a frame, less swayed by a busy machine.
    state.counters["cpu_ms"] = (CpuSeconds() - cpu0) * 1000.0 / double(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(std::ceil(ms.size() * 0.99)) - 1)];
}

std::string Room() { return std::string(NW_FIXTURES) + "/render_room.json"; }
std::string Empty() { return std::string(NW_FIXTURES) + "/render_empty.json"; }

void BM_EmptyFrame(benchmark::State& state) { Measure(state, Empty()); }
void BM_RoomFrame(benchmark::State& state) { Measure(state, Room()); }

}  // namespace

// Arguments: width, height, quality level (-1 = the default, 3).
BENCHMARK(BM_EmptyFrame)->Args({1280, 720, -1})->Args({640, 360, -1})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomFrame)->Args({1280, 720, -1})->Args({640, 360, -1})->Args({1280, 720, 0})->Args({1280, 720, 1})->Args({1280, 720, 2})
    ->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
