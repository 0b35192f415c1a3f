// Frame time under llvmpipe (SDL offscreen driver). Run it pinned to the cores a player would
// have, e.g. `LP_NUM_THREADS=2 taskset -c 4,5 build/bench_render`.
//
// BM_Frame reports, from one run at one size and quality: the empty frame (clear and present),
// the fill floor (a bare full-screen quad with one texture and a trivial shader), a single lit
// wall filling the view, and "MainGame" past its banner; p50 and p99 in ms, and each mean as a
// multiple of the floor's. "game" is the default render scale (automatic: chosen by the measured
// frame, as a player's window has it), with the scale it settled on; "full" is the render scale
// at 100 %, with the times its scale moved while timed. floor_p99_x_p50 is the machine's own
// spread for comparison. The wall is at the quality's own scale, and again at the automatic one
// (wall_auto_*). wall_* and game_* _clear/_scene/_aa/_final/_ui are ms per pass, each finished on
// its own in extra frames after the timed ones (so they add up to more than a frame).
// BM_BuildingFrame is the building from two viewpoints (it and BM_GameFrame also
// count the scene's draws a frame, and those left out as hidden behind a wall); BM_RoomFrame the fixture room
// against the empty frame; BM_ViewInParts the view's draws flushed in parts against in one, frame by frame;
// BM_UiWalk the UI's main-thread work a frame.
// BM_Frame's game_loop_* are the same game at the automatic scale run as the game's own loop runs it:
// flat out, no glFinish, one frame in flight; the interval between frames, as a player sees them.
// floor_long_* is the bare quad drawn over itself until its frame is as long as the game's: the
// spread the machine itself gives a frame of that length.
//
// NW_FRAME_TRACE=FILE appends every timed frame of each scene's run to FILE, one line each: frame
// ms, the frame's own ms before glFinish, this thread's processor ms, the other threads' (mostly the
// rasteriser's) processor ms and ms spent runnable but waiting for a core, the render scale, the
// work the scale was fed (ms) and the scene's draws; a line "# <scene>" starts each run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <numeric>
#include <vector>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "app/App.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "runtime/core/Runtime.h"
#include "runtime/render/Gl.h"
#include "runtime/render/Install.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/UiPainter.h"
#include "runtime/render/Window.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Install.h"
#include "runtime/ui/ShownWidgets.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kBannerSeconds = 8.0f;  // "MainGame" fades in from black and shows its banner first

// The store a timed day reads: ghost mode, so the Nurse ends no day while it is timed; nothing kept.
// The 1280 x 720 resolution choice: the offscreen driver's desktop is 1024 x 768, a player's larger.
class GhostPrefs : public Prefs {
public:
    int GetInt(const std::string& k, int d) const override { return k == "difficulty" ? 3 : k == "resolution" ? 1 : d; }
    float GetFloat(const std::string&, float d) const override { return d; }
    void SetInt(const std::string&, int) override {}
    void SetFloat(const std::string&, float) override {}
    std::vector<Entry> All() const override { return {}; }
};

struct Run {
    GhostPrefs prefs;
    std::unique_ptr<Runtime> runtime;
    // A fixture scene with the renderer and UI alone, or (game) a scene of the whole game.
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
        if (!runtime->engine->LoadNow(scene, error)) {
            std::cerr << error << "\n";
            std::abort();
        }
    }
    WindowDisplay& Display() { return *dynamic_cast<WindowDisplay*>(runtime->engine->GetServices().display); }
};

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The other threads of this process, summed: ms on a core, and ms runnable but waiting for one.
std::pair<double, double> OtherThreadsMs() {
    double run = 0, wait = 0;
    std::error_code ec;
    const std::string self = std::to_string(gettid());
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        if (task.path().filename() == self) continue;
        std::ifstream in(task.path() / "schedstat");
        double r = 0, w = 0;
        if (in >> r >> w) run += r * 1e-6, wait += w * 1e-6;
    }
    return {run, wait};
}

// Per-frame lines for NW_FRAME_TRACE; nothing is gathered without it.
struct FrameTrace {
    const char* file = std::getenv("NW_FRAME_TRACE");
    std::vector<std::string> lines;
    std::pair<double, double> others;
    double cpu = 0;
    std::chrono::steady_clock::time_point start, own;
    void Begin() {
        if (!file) return;
        others = OtherThreadsMs(), cpu = ThreadCpuMs(), start = std::chrono::steady_clock::now();
    }
    void Drawn() { own = std::chrono::steady_clock::now(); }
    void End(const Renderer& r) {
        if (!file) return;
        const auto now = std::chrono::steady_clock::now();
        const auto o = OtherThreadsMs();
        auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
        char line[200];
        std::snprintf(line, sizeof line, "%.3f %.3f %.3f %.3f %.3f %.4f %.3f %d", ms(now - start), ms(own - start), ThreadCpuMs() - cpu,
                      o.first - others.first, o.second - others.second, r.CurrentScale(), r.LastFrameWork() * 1e3, r.SceneDraws());
        lines.emplace_back(line);
    }
    void Write(const std::string& scene) const {
        if (!file || lines.empty()) return;
        std::ofstream out(file, std::ios::app);
        out << "# " << scene << "\n";
        for (const std::string& l : lines) out << l << "\n";
    }
};

struct Timing {
    double median = 0, p99 = 0, mean = 0, cpu = 0;  // ms per frame
    int scaleChanges = 0;  // times the automatic render scale moved while timed
    Renderer::PassTimes passes;  // ms per frame, each pass finished on its own (when asked for)
    double draws = 0, hidden = 0;  // the scene's draws per frame, and those left out as hidden
};

Timing Summarise(std::vector<double> ms) {
    Timing t;
    t.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    std::sort(ms.begin(), ms.end());
    t.median = ms[ms.size() / 2];
    t.p99 = ms[std::min(ms.size() - 1, size_t(std::ceil(ms.size() * 0.99)) - 1)];
    return t;
}

// Times frames; glFinish makes each one include the rasteriser's work.
Timing TimeFrames(benchmark::State* state, int frames, const std::function<void()>& frame, const Renderer* traced = nullptr,
                  const std::string& scene = {}) {
    std::vector<double> ms;
    FrameTrace trace;
    const double cpu0 = CpuSeconds();
    auto once = [&] {
        if (traced) trace.Begin();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        if (traced) trace.Drawn();
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (traced) trace.End(*traced);
    };
    if (state)
        for (auto _ : *state) once();
    else
        for (int i = 0; i < frames; ++i) once();
    trace.Write(scene);
    Timing t = Summarise(ms);
    // Processor time of all threads (llvmpipe's too): the work of a frame, less swayed by a busy machine.
    t.cpu = (CpuSeconds() - cpu0) * 1000.0 / double(ms.size());
    return t;
}

std::string Fixture(const char* name) { return std::string(NW_FIXTURES) + "/" + name; }

// A viewpoint in a game scene: the player stands there, facing yaw degrees.
struct View {
    Vec3 at{0.0f};
    float yaw = 0.0f;
};

// A scene's frames at a quality level (-1: the scene's own), after its textures, meshes and
// programs are built (and, for the game, past the banner).
// renderScale: the setting (0: automatic, chosen by the measured frame as a player's window has it;
// below 0: the quality level's own, fixed);
// scale: the one it drew at, last.
// noAntiAliasing: the camera's pass switched off, to tell the post pass's share.
Timing SceneFrames(benchmark::State* state, int frames, int w, int h, int quality, const std::string& scene, bool game,
                   float renderScale = -1.0f, float* scale = nullptr, bool noAntiAliasing = false, const View* view = nullptr,
                   int passFrames = 0) {
    Run run(w, h, scene, game);
    run.Display().GetRenderer().dynamicResolution = renderScale == 0.0f;
    if (noAntiAliasing)
        for (Camera* c : run.runtime->engine->CurrentScene()->FindAll<Camera>()) c->antiAliasing = false;
    Engine& engine = *run.runtime->engine;
    if (game)  // on a coarse clock: the banner is black and its frames are not what we time
        for (float t = 0; t < kBannerSeconds; t += 8 * kFrameSeconds) engine.Frame(8 * kFrameSeconds);
    if (GameObject* player = view ? engine.CurrentScene()->Find("Player") : nullptr) {
        player->GetTransform().SetPosition(view->at);
        player->GetTransform().SetEuler(Vec3(0.0f, view->yaw, 0.0f));
    }
    if (quality >= 0) run.Display().SetQualityLevel(quality, true);
    run.Display().SetRenderScale(std::max(renderScale, 0.0f));
    // Long enough for an automatic scale to settle from its start at the top.
    for (int i = 0; i < (renderScale == 0.0f ? 240 : 30); ++i) engine.Frame(kFrameSeconds);
    const Renderer& renderer = run.Display().GetRenderer();
    float last = renderer.CurrentScale();
    int changes = 0;
    double draws = 0, hidden = 0;
    Timing t = TimeFrames(state, frames, [&] {
        engine.Frame(kFrameSeconds);
        changes += renderer.CurrentScale() != last;
        last = renderer.CurrentScale();
        draws += renderer.SceneDraws(), hidden += renderer.HiddenDraws();
    }, &renderer, scene);
    t.scaleChanges = changes;
    const double timed = state ? double(state->iterations()) : double(frames);
    t.draws = draws / timed, t.hidden = hidden / timed;
    if (scale) *scale = renderer.CurrentScale();
    // Then where the time goes: each pass on its own, at the scale the timed frames ended on.
    if (passFrames > 0) {
        run.Display().SetRenderScale(renderer.CurrentScale());
        run.Display().GetRenderer().timePasses = true;
        for (int i = 0; i < passFrames; ++i) {
            engine.Frame(kFrameSeconds);
            const Renderer::PassTimes& p = renderer.LastPassTimes();
            t.passes.clear += p.clear / float(passFrames), t.passes.scene += p.scene / float(passFrames);
            t.passes.smooth += p.smooth / float(passFrames), t.passes.final += p.final / float(passFrames);
            t.passes.ui += p.ui / float(passFrames);
        }
    }
    return t;
}

// A run's passes as counters: prefix_clear, _scene, _aa (smoothing below the window's size), _final
// (the pass into the window: copy, smoothing or look) and _ui, in ms.
void PassCounters(benchmark::State& state, const std::string& prefix, const Renderer::PassTimes& p) {
    state.counters[prefix + "_clear"] = p.clear;
    state.counters[prefix + "_scene"] = p.scene;
    state.counters[prefix + "_aa"] = p.smooth;
    state.counters[prefix + "_final"] = p.final;
    state.counters[prefix + "_ui"] = p.ui;
}

// The fill floor: one full-screen triangle, one 256x256 texture, a fragment shader that only samples.
// aimMs: above 0, the triangle is drawn over itself as often as it takes a frame that long (measured
// on frames before), for the machine's own spread at a longer frame.
Timing FloorFrames(int frames, int w, int h, double aimMs = 0.0) {
    Run run(w, h, Fixture("render_empty.json"));
    run.runtime->engine->Frame(kFrameSeconds);  // the context is current and the renderer idle
    std::string error;
    const GLuint program = BuildProgram(R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
})",
                                        R"(
in vec2 vUV;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUV * 4.0); })",
                                        error);
    if (!program) {
        std::cerr << error << "\n";
        std::abort();
    }
    std::vector<uint8_t> rgba(256 * 256 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t((i * 2654435761u) >> 24);
    GLuint tex = 0, vao = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenVertexArrays(1, &vao);
    GameWindow& window = run.Display().Window();
    int repeats = 1;
    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform1i(glGetUniformLocation(program, "uTex"), 0);
        glBindVertexArray(vao);
        for (int i = 0; i < repeats; ++i) glDrawArrays(GL_TRIANGLES, 0, 3);
        window.Swap();
    };
    for (int i = 0; i < 10; ++i) frame();
    // Twice: a frame's fixed costs make the time grow more slowly than the draws.
    for (int i = 0; i < 2 && aimMs > 0.0; ++i)
        repeats = std::max(1, int(std::lround(repeats * aimMs / TimeFrames(nullptr, 20, frame).median)));
    const Timing t = TimeFrames(nullptr, frames, frame);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &tex);
    glDeleteProgram(program);
    return t;
}

// "MainGame" at the automatic scale, run as the game's own loop runs it: flat out, no glFinish, the
// scale timed by its fence (one frame in flight). Each time is from one frame's start to the next's.
Timing LoopFrames(int frames, int w, int h, int quality, float* scale) {
    Run run(w, h, "MainGame", true);
    Renderer& renderer = run.Display().GetRenderer();
    renderer.dynamicResolution = true;
    Engine& engine = *run.runtime->engine;
    for (float t = 0; t < kBannerSeconds; t += 8 * kFrameSeconds) engine.Frame(8 * kFrameSeconds);
    if (quality >= 0) run.Display().SetQualityLevel(quality, true);
    run.Display().SetRenderScale(0.0f);
    auto frame = [&] {
        renderer.FrameBegins();
        engine.Frame(kFrameSeconds);
    };
    for (int i = 0; i < 240; ++i) frame();
    std::vector<double> ms;
    FrameTrace trace;
    float last = renderer.CurrentScale();
    int changes = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        trace.Begin();
        frame();
        trace.Drawn();
        const auto now = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(now - start).count());
        start = now;
        changes += renderer.CurrentScale() != last;
        last = renderer.CurrentScale();
        trace.End(renderer);
    }
    trace.Write("MainGame, as the game's loop runs it");
    Timing t = Summarise(ms);
    t.scaleChanges = changes;
    *scale = renderer.CurrentScale();
    return t;
}

// Arguments: width, height, quality level (-1 = the game's default).
void BM_Frame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), q = int(state.range(2));
    constexpr int kFrames = 300;
    const Timing empty = SceneFrames(nullptr, kFrames, w, h, q, Fixture("render_empty.json"), false);
    const Timing floor = FloorFrames(kFrames, w, h);
    constexpr int kPassFrames = 60;
    const Timing wall = SceneFrames(nullptr, kFrames, w, h, q, Fixture("render_wall.json"), false, -1.0f, nullptr, false, nullptr, kPassFrames);
    float wallScale = 1.0f, scale = 1.0f;
    const Timing wallAuto = SceneFrames(nullptr, kFrames, w, h, q, Fixture("render_wall.json"), false, 0.0f, &wallScale);
    const Timing full = SceneFrames(nullptr, kFrames, w, h, q, "MainGame", true, 1.0f);
    const Timing game = SceneFrames(&state, 0, w, h, q, "MainGame", true, 0.0f, &scale, false, nullptr, kPassFrames);
    float loopScale = 1.0f;
    const Timing loop = LoopFrames(kFrames, w, h, q, &loopScale);
    // The bare quad again, drawn over itself until its frame is as long as the game's.
    const Timing longFloor = FloorFrames(kFrames, w, h, game.median);
    state.counters["empty_p50"] = empty.median;
    state.counters["floor_p50"] = floor.median;
    state.counters["floor_mean"] = floor.mean;
    // The bare quad's own spread: on two cores a frame now and then runs on one (a core woken late).
    state.counters["floor_p99_x_p50"] = floor.p99 / floor.median;
    // ... and at the game's frame length: the spread any frame that long has here.
    state.counters["floor_long_p50"] = longFloor.median;
    state.counters["floor_long_p99_x_p50"] = longFloor.p99 / longFloor.median;
    state.counters["wall_p50"] = wall.median;
    state.counters["wall_x_floor"] = wall.mean / floor.mean;
    state.counters["wall_auto_x_floor"] = wallAuto.mean / floor.mean;
    state.counters["wall_auto_scale"] = wallScale;
    PassCounters(state, "wall", wall.passes);
    // The game's frames, timed one by one and as its own loop runs them.
    auto gameCounters = [&](const std::string& name, const Timing& t, float atScale) {
        state.counters[name + "_p50"] = t.median;
        state.counters[name + "_p99"] = t.p99;
        state.counters[name + "_x_floor"] = t.mean / floor.mean;
        state.counters[name + "_p99_x_p50"] = t.p99 / t.median;
        state.counters[name + "_scale"] = atScale;
        state.counters[name + "_scale_changes"] = t.scaleChanges;
    };
    gameCounters("game", game, scale);
    state.counters["game_cpu"] = game.cpu;
    PassCounters(state, "game", game.passes);
    gameCounters("game_loop", loop, loopScale);
    state.counters["full_p50"] = full.median;
    state.counters["full_p99"] = full.p99;
    state.counters["full_x_floor"] = full.mean / floor.mean;
}

// "MainGame" alone, for quick comparisons. Arguments as BM_Frame's, and the render scale in percent
// (0: automatic, -1: the quality's own).
void BM_GameFrame(benchmark::State& state) {
    const float scale = state.range(3) < 0 ? -1.0f : float(state.range(3)) / 100.0f;
    const Timing game = SceneFrames(&state, 0, int(state.range(0)), int(state.range(1)), int(state.range(2)), "MainGame", true, scale);
    state.counters["p50_ms"] = game.median;
    state.counters["p99_ms"] = game.p99;
    state.counters["cpu_ms"] = game.cpu;
    state.counters["draws"] = game.draws;
    state.counters["hidden"] = game.hidden;
}

// The building of "MainGame" seen down the West Corridor (argument 0) and across the Hall (1),
// at 1280x720 and the default quality, the whole game running.
void BM_BuildingFrame(benchmark::State& state) {
    const View views[] = {{{2.0f, 0.0f, 20.0f}, 90.0f}, {{25.0f, 0.0f, 13.0f}, 45.0f}};
    const Timing t = SceneFrames(&state, 0, 1280, 720, -1, "MainGame", true, -1.0f, nullptr, false, &views[state.range(0)]);
    state.counters["median_ms"] = t.median;
    state.counters["p99_ms"] = t.p99;
    state.counters["cpu_ms"] = t.cpu;
    state.counters["draws"] = t.draws;
    state.counters["hidden"] = t.hidden;
}

// The lit scene pass alone against the floor of the same run: the one-wall fixture (argument 0) or
// "MainGame" (1) at 1280x720, the default quality at 100 % and without anti-aliasing, so what is
// left over the floor is the scene pass (and the final copy, about one floor).
void BM_ScenePass(benchmark::State& state) {
    const bool game = state.range(0) == 1;
    const Timing floor = FloorFrames(300, 1280, 720);
    const Timing t = SceneFrames(&state, 0, 1280, 720, -1, game ? "MainGame" : Fixture("render_wall.json"), game, 1.0f,
                                 nullptr, true);
    state.counters["p50_ms"] = t.median;
    state.counters["cpu_ms"] = t.cpu;
    state.counters["floor_p50"] = floor.median;
    state.counters["x_floor"] = t.mean / floor.mean;
}

// A game run past its banner (on a coarse clock), then settled at a fixed render scale.
Engine& PastTheBannerAt(Run& run, float scale) {
    Engine& engine = *run.runtime->engine;
    for (float t = 0; t < kBannerSeconds; t += 8 * kFrameSeconds) engine.Frame(8 * kFrameSeconds);
    run.Display().SetRenderScale(scale);
    for (int i = 0; i < 30; ++i) engine.Frame(kFrameSeconds);
    return engine;
}

// "MainGame" at 1280x720, the default quality and a fixed render scale (percent), frames taken in
// turn with the view's draws handed to the software rasteriser in parts and in one, so both see
// the same machine load: p50 and p99 of each, and the ratio of their means.
void BM_ViewInParts(benchmark::State& state) {
    Run run(1280, 720, "MainGame", true);
    Renderer& renderer = run.Display().GetRenderer();
    renderer.dynamicResolution = false;
    Engine& engine = PastTheBannerAt(run, float(state.range(0)) / 100.0f);
    std::vector<double> ms[2];
    bool inParts = false;
    int parts = 0;
    for (auto _ : state) {
        inParts = !inParts;
        renderer.drawInParts = inParts;
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(kFrameSeconds);
        glFinish();
        ms[inParts].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (inParts) parts = renderer.ScenePartsDrawn();
    }
    double mean[2];
    for (int i : {0, 1}) {
        mean[i] = std::accumulate(ms[i].begin(), ms[i].end(), 0.0) / double(ms[i].size());
        std::sort(ms[i].begin(), ms[i].end());
    }
    auto p = [&](int i, double q) { return ms[i][std::min(ms[i].size() - 1, size_t(q * double(ms[i].size())))]; };
    state.counters["parts_p50"] = p(1, 0.5);
    state.counters["parts_p99"] = p(1, 0.99);
    state.counters["one_p50"] = p(0, 0.5);
    state.counters["one_p99"] = p(0, 0.99);
    state.counters["parts_x_one"] = mean[1] / mean[0];
    state.counters["parts_drawn"] = parts;
}

// "MainGame" at 1280x720 and the default quality, run as a player's run runs it: flat out, timed
// for the automatic scale, no glFinish in the loop. Blocks of frames alternate the frame timed by a
// fence (one frame in flight) with the frame finished each time, so both see the same machine load.
// Argument: the render scale in percent, fixed so both halves draw the same pixels.
void BM_PacedFrame(benchmark::State& state) {
    constexpr int kBlock = 20, kSettle = 2;  // frames per block; the first ones after a switch are left out
    const Timing floor = FloorFrames(300, 1280, 720);
    Run run(1280, 720, "MainGame", true);
    Renderer& renderer = run.Display().GetRenderer();
    renderer.dynamicResolution = true;
    Engine& engine = PastTheBannerAt(run, float(state.range(0)) / 100.0f);
    std::vector<double> ms[2];
    double wall[2] = {}, frames[2] = {};
    int frame = 0;
    auto last = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bool fenced = (frame / kBlock) % 2 == 0;
        renderer.frameFences = fenced;
        engine.Frame(kFrameSeconds);
        const auto now = std::chrono::steady_clock::now();
        const double interval = std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        if (frame++ % kBlock >= kSettle) ms[fenced].push_back(interval), wall[fenced] += interval, ++frames[fenced];
    }
    for (auto& m : ms) std::sort(m.begin(), m.end());
    auto p = [&](int i, double q) { return ms[i][std::min(ms[i].size() - 1, size_t(q * double(ms[i].size())))]; };
    state.counters["fence_mean"] = wall[1] / frames[1];
    state.counters["fence_p50"] = p(1, 0.5);
    state.counters["fence_p99"] = p(1, 0.99);
    state.counters["finish_mean"] = wall[0] / frames[0];
    state.counters["finish_p50"] = p(0, 0.5);
    state.counters["finish_p99"] = p(0, 0.99);
    state.counters["fence_x_finish"] = (wall[1] / frames[1]) / (wall[0] / frames[0]);
    state.counters["floor_p50"] = floor.median;
    state.counters["fence_x_floor"] = (wall[1] / frames[1]) / floor.mean;
    renderer.frameFences = true;
    state.counters["by_fence"] = renderer.FramesTimedByFence();
}

// The UI's work on the main thread a frame in "MainGame" at 1280x720, past the banner: the
// opaque-cover test and the widget batch, without the upload or the raster. Argument 1: a
// widget's object switched each frame, so the shown widgets are listed again every frame.
void BM_UiWalk(benchmark::State& state) {
    Run run(1280, 720, "MainGame", true);
    Engine& engine = *run.runtime->engine;
    for (float t = 0; t < kBannerSeconds; t += 8 * kFrameSeconds) engine.Frame(8 * kFrameSeconds);
    const Scene& scene = *engine.CurrentScene();
    UiPainter painter;
    std::string error;
    if (!painter.Init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ShownWidgets shown;
    const CanvasMapping m = CanvasMapping::For({1280, 720});
    GameObject& switched = scene.FindAll<Widget>().front()->Object();
    bool covered = false;
    for (auto _ : state) {
        if (state.range(0)) switched.SetActive(!switched.ActiveSelf());
        painter.Begin(1280, 720);
        covered = covered || CoveredByUi(shown.Of(scene), m, Vec4(0, 0, 1280, 720));
        painter.DrawWidgets(shown.Of(scene), m);
    }
    state.counters["widgets"] = double(shown.Of(scene).size());
    state.counters["objects"] = double(scene.Objects().size());
    benchmark::DoNotOptimize(covered);
}

// The fixture room against the empty frame. Arguments as BM_Frame's.
void BM_RoomFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1)), q = int(state.range(2));
    const Timing empty = SceneFrames(nullptr, 300, w, h, q, Fixture("render_empty.json"), false);
    const Timing room = SceneFrames(&state, 0, w, h, q, Fixture("render_room.json"), false);
    state.counters["median_ms"] = room.median;
    state.counters["p99_ms"] = room.p99;
    state.counters["cpu_ms"] = room.cpu;
    state.counters["empty_median_ms"] = empty.median;
    state.counters["x_empty"] = room.median / empty.median;
}

}  // namespace

BENCHMARK(BM_Frame)->Args({1280, 720, -1})->Args({1280, 720, 0})->Args({1280, 720, 1})->Args({1280, 720, 2})->Args({640, 360, -1})
    ->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrame)->Args({1280, 720, -1, -1})->Args({1280, 720, -1, 0})->Args({1280, 720, -1, 50})->Args({640, 360, -1, -1})
    ->Args({1280, 720, 0, -1})->Args({640, 360, 0, -1})->Args({1280, 720, 1, 100})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildingFrame)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenePass)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewInParts)->Arg(50)->Arg(100)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacedFrame)->Arg(50)->Arg(100)->Iterations(600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoomFrame)->Args({1280, 720, -1})->Args({640, 360, -1})->Args({1280, 720, 0})->Args({1280, 720, 1})->Args({1280, 720, 2})
    ->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
