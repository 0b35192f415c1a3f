// Cost of the audio subsystem per frame: 64 sources (a few spatial loops, one-shots restarting)
// with state only (headless) and voiced through SDL2_mixer on the dummy driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Render.h"
#include "runtime/audio/ClipSource.h"
#include "runtime/audio/Install.h"
#include "runtime/core/Runtime.h"

namespace {

std::string SceneFile(int sources) {
    std::ostringstream s;
    s << R"({"objects": [ {"name": "Camera", "position": [0, 1.7, 0], "components": [ {"type": "Camera"} ]})";
    const char* clips[] = {"generator-hum", "footsteps-walk", "gun-empty", "door-open"};
    for (int i = 0; i < sources; ++i)
        s << R"(, {"name": "S)" << i << R"(", "position": [)" << (i % 8) * 3 << ", 0, " << (i / 8) * 3
          << R"(], "components": [ {"type": "AudioSource", "clip": ")" << clips[i % 4] << R"(", "loop": )" << (i % 4 < 2 ? "true" : "false")
          << R"(, "spatial": true, "minDistance": 1, "maxDistance": 25} ]})";
    s << "]}";
    const std::string file = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/nw_bench_audio.json";
    std::ofstream(file) << s.str();
    return file;
}

void AudioFrame(benchmark::State& state) {
    const bool mixer = state.range(0) != 0;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RunOptions o;
    o.headless = !mixer;
    Runtime runtime(o);
    runtime.registry.Add<Camera>("Camera");
    InstallAudio(runtime);
    std::string error;
    if (!runtime.engine->LoadNow(SceneFile(64), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<ClipSource*> sources = runtime.engine->CurrentScene()->FindAll<ClipSource>();
    for (ClipSource* s : sources) s->Play();
    long frame = 0;
    for (auto _ : state) {
        // Every frame one one-shot restarts and the camera turns a little: levels and pans change.
        sources[2 + 4 * (frame % 16)]->Play();
        GameObject* cam = runtime.engine->CurrentScene()->Find("Camera");
        cam->GetTransform().SetLocalEuler(Vec3(0.0f, float(frame % 360), 0.0f));
        runtime.engine->Frame(1.0f / 60.0f);
        ++frame;
    }
}
BENCHMARK(AudioFrame)->Arg(0)->Arg(1)->ArgName("mixer")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
