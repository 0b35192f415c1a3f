// Frame time of the fixture room under llvmpipe (SDL offscreen driver), against an empty frame
// (clear + present) measured in the same run, and of the game's building from two viewpoints. Reported per size and quality: median and p99 in
// ms, processor time of all threads, and the room's median as a multiple of the empty frame's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include <sys/resource.h>

#include "app/App.h"
#include "platform/Prefs.h"
#include "platform/Scene.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/Install.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/Window.h"
#include "runtime/ui/Install.h"

namespace {

// The store a timed day reads: ghost mode, so the Nurse ends no day while it is timed; nothing kept.
class GhostPrefs : public Prefs {
public:
    int GetInt(const std::string& k, int d) const override { return k == "difficulty" ? 3 : d; }
    float GetFloat(const std::string&, float d) const override { return d; }
    void SetInt(const std::string&, int) override {}
    void SetFloat(const std::string&, float) override {}
    std::vector<Entry> All() const override { return {}; }
};

// A game scene is drawn by the whole game (its behaviours, audio, physics); fixtures by the
// renderer and the UI alone.
struct Run {
    GhostPrefs prefs;
    std::unique_ptr<Runtime> runtime;
    Run(int w, int h, const std::string& scene, bool game = false) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        RunOptions o;
        o.headless = false;
        o.windowed = true;
        o.width = w;
        o.height = h;
        o.screenshot = "-";  // no vsync
        if (game) {
            runtime = CreateRuntime(o, prefs);
        } else {
            runtime = std::make_unique<Runtime>(o);
            InstallUi(*runtime);
            InstallRender(*runtime);
        }
        std::string error;
        if (!runtime->engine->LoadNow(scene, error)) std::abort();
    }
};

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

struct Timing {
    double median = 0, p99 = 0, cpu = 0;  // ms per frame
};

// Times whole frames; glFinish makes each one include the GPU's work.
// A viewpoint in a game scene: the player stands there, facing yaw degrees.
struct View {
    Vec3 at{0.0f};
    float yaw = 0.0f;
};

Timing Measure(benchmark::State* state, int frames, int w, int h, int quality, const std::string& scene,
               const View* view = nullptr) {
    Run run(w, h, scene, view != nullptr);
    auto* display = dynamic_cast<WindowDisplay*>(run.runtime->engine->GetServices().display);
    Engine& engine = *run.runtime->engine;
    if (quality >= 0) display->SetQualityLevel(quality);
    if (view) {
        for (int i = 0; i < 60 * 7; ++i) engine.Frame(1.0f / 60.0f);  // past the day banner
        if (GameObject* player = engine.CurrentScene()->Find("Player")) {
            player->GetTransform().SetPosition(view->at);
            player->GetTransform().SetEuler(Vec3(0.0f, view->yaw, 0.0f));
        }
    }
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60.0f);  // textures, meshes and programs built
    std::vector<double> ms;
    const double cpu0 = CpuSeconds();
    auto frame = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60.0f);
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    };
    if (state)
        for (auto _ : *state) frame();
    else
        for (int i = 0; i < frames; ++i) frame();
    Timing t;
    // Processor time of all threads (llvmpipe's too): the work of a frame, less swayed by a busy machine.
    t.cpu = (CpuSeconds() - cpu0) * 1000.0 / double(ms.size());
    std::sort(ms.begin(), ms.end());
    t.median = ms[ms.size() / 2];
    t.p99 = ms[std::min(ms.size() - 1, size_t(std::ceil(ms.size() * 0.99)) - 1)];
    return t;
}

std::string Room() { return std::string(NW_FIXTURES) + "/render_room.json"; }
std::string Empty() { return std::string(NW_FIXTURES) + "/render_empty.json"; }

// Arguments: width, height, quality level (-1 = the default, 3). The empty frame (clear and
// present) is measured first at the same size, and the room's median is given as a ratio to it.
void BM_RoomFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), q = int(state.range(2));
    const Timing empty = Measure(nullptr, 300, w, h, q, Empty());
    const Timing room = Measure(&state, 0, w, h, q, Room());
    state.counters["median_ms"] = room.median;
    state.counters["p99_ms"] = room.p99;
    state.counters["cpu_ms"] = room.cpu;
    state.counters["empty_median_ms"] = empty.median;
    state.counters["x_empty"] = room.median / empty.median;
}

// The building of "MainGame" seen down the West Corridor (argument 0) and across the Hall (1),
// at 1280x720 and the default quality, the whole game running.
void BM_BuildingFrame(benchmark::State& state) {
    const View views[] = {{{2.0f, 0.0f, 20.0f}, 90.0f}, {{25.0f, 0.0f, 13.0f}, 45.0f}};
    const Timing t = Measure(&state, 0, 1280, 720, -1, "MainGame", &views[state.range(0)]);
    state.counters["median_ms"] = t.median;
    state.counters["p99_ms"] = t.p99;
    state.counters["cpu_ms"] = t.cpu;
}

}  // namespace

BENCHMARK(BM_BuildingFrame)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoomFrame)->Args({1280, 720, -1})->Args({640, 360, -1})->Args({1280, 720, 0})->Args({1280, 720, 1})->Args({1280, 720, 2})
    ->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
