// Cost of one frame of UI input dispatch and clip animation on a busy HUD.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Animation.h"
#include "platform/Scene.h"
#include "runtime/core/Runtime.h"
#include "runtime/ui/Install.h"

namespace {

// A HUD of 60 widgets (buttons with labels, icons) and a joystick, plus 40 objects playing a
// looping three-track clip with an event.
std::string WriteHud() {
    using nlohmann::json;
    json objects = json::array();
    // Anchor and pivot are both zero, so the box is described by its offset and size alone: 40 +
    // 200 / 2 = 140 is its middle on each axis, the point where the first touch starts.
    objects.push_back(json::parse(R"({"name": "Stick", "components": [{"type": "Joystick", "anchor": [0, 0],
        "pivot": [0, 0], "offset": [40, 40], "size": [200, 200]}]})"));
    for (int i = 0; i < 30; ++i) {
        json b = json::parse(R"({"components": [{"type": "Button", "size": [60, 60]}],
            "children": [{"name": "L", "components": [{"type": "Text", "text": "x"}]}]})");
        b["name"] = "B" + std::to_string(i);
        // Spreads the buttons along one row: the anchor's x runs from 0.3 for i = 0 to 0.3 + 0.02
        // * 29 = 0.88 for the last.
        b["components"][0]["anchor"] = {0.3 + 0.02 * i, 0.8};
        b["components"][0]["key"] = "f" + std::to_string(i);
        objects.push_back(b);
    }
    for (int i = 0; i < 40; ++i) {
        json a = json::parse(R"({"components": [{"type": "Image"}, {"type": "Animation", "playOnStart": true,
            "clips": [{"name": "bob", "length": 1.0, "loop": true, "tracks": [
                {"property": "position", "keys": [[0, 0, 0, 0], [0.5, 0, 1, 0], [1, 0, 0, 0]]},
                {"property": "alpha", "keys": [[0, 1], [1, 0]]},
                {"property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]}]}]}]})");
        a["name"] = "A" + std::to_string(i);
        objects.push_back(a);
    }
    const std::string file = "/tmp/nw_bench_ui_hud.json";
    // The stream is a temporary, closed when this statement ends, so the whole file is written
    // before the caller loads it.
    std::ofstream(file) << json{{"objects", objects}}.dump();
    return file;
}

// Writing and loading the scene stay outside the timed loop; moving the touches and setting the
// key are timed along with the frame.
void BM_UiFrame(benchmark::State& state) {
    Runtime runtime{RunOptions{}};
    InstallUi(runtime);
    std::string error;
    if (!runtime.engine->LoadNow(WriteHud(), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Input& in = runtime.engine->GetInput();
    in.MutableTouches() = {{0, Vec2(140, 140), Vec2(0.0f), TouchPhase::Began},
                           {1, Vec2(900, 400), Vec2(0.0f), TouchPhase::Began},
                           {2, Vec2(1000, 300), Vec2(0.0f), TouchPhase::Began}};
    for (auto _ : state) {
        for (Touch& t : in.MutableTouches()) {
            t.position.x += 1.0f;
            // Keeps each finger in a band however many iterations run: finger 0 steps from 200 to
            // 201 and drops back to 101, the others go from 1201 to 1101.
            if (t.position.x > (t.fingerId == 0 ? 200.0f : 1200.0f)) t.position.x -= 100.0f;
            t.phase = TouchPhase::Moved;
        }
        in.SetKey("w", true);
        // A fixed step gives each iteration the same time to advance; at 1/60 a one-second clip
        // spans 60 of them.
        runtime.engine->Frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
