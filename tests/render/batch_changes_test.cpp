// A part that changes one thing after the first frames looks at once as if changed before them:
// each field the batch was made from counts on its own, in a batch and once drawn on its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "RenderSupport.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace {

const std::string kRoom = std::string(NW_FIXTURES) + "/render_room.json";
constexpr int kFrames = 10;

// Pixels with a channel more than 16 levels apart.
int FarPixels(const Image8& a, const Image8& b) {
    if (a.rgba.size() != b.rgba.size()) return -1;
    int far = 0;
    for (size_t p = 0; p < a.rgba.size(); p += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[p + c]) - int(b.rgba[p + c])) > 16) {
                ++far;
                break;
            }
    return far;
}

// The room twice kFrames with the change made to its far wall before the first frame or between,
// the last frame captured. drawnAlone: the wall's colour is dimmed a shade after the first frames,
// which takes it out of the batches, and kFrames more are drawn before the late change.
Image8 Room(const std::function<void(MeshRenderer&)>& change, bool late, bool drawnAlone = false) {
    OffscreenRun run;
    std::string error;
    EXPECT_TRUE(run.Load(kRoom, error)) << error;
    MeshRenderer& wall = *run.runtime->engine->CurrentScene()->Find("WallFar")->GetComponent<MeshRenderer>();
    if (!late) change(wall);
    run.Render(kFrames);
    if (drawnAlone) {
        wall.color = Vec4(Vec3(wall.color) * 0.98f, wall.color.a);
        run.Render(kFrames);
    }
    if (late) change(wall);
    return run.Render(kFrames);
}

}  // namespace

TEST(StaticBatches, EachFieldOfAPartChangedLateShowsAtOnce) {
    struct Case {
        const char* what;
        std::function<void(MeshRenderer&)> change;
        bool alone;  // also changed once drawn on its own, where what it names is looked up once
    };
    const Case cases[] = {
        {"colour", [](MeshRenderer& r) { r.color = {0.1f, 0.5f, 0.9f, 1.0f}; }, false},
        {"glow", [](MeshRenderer& r) { r.emissive = {0.8f, 0.8f, 0.2f}; }, false},
        {"size", [](MeshRenderer& r) { r.meshSize = {4.0f, 1.5f, 0.2f}; }, true},
        {"mesh", [](MeshRenderer& r) { r.mesh = "cylinder"; }, true},
        {"texture", [](MeshRenderer& r) { r.texture = "tiles"; }, true},
        {"texture scale", [](MeshRenderer& r) { r.textureScale = 8.0f; }, false},
    };
    for (bool drawnAlone : {false, true}) {
        const Image8 still = Room([](MeshRenderer&) {}, false, drawnAlone);
        for (const Case& c : cases) {
            if (drawnAlone && !c.alone) continue;
            SCOPED_TRACE(std::string(c.what) + (drawnAlone ? ", drawn on its own by then" : ", batched"));
            const Image8 early = Room(c.change, false, drawnAlone), late = Room(c.change, true, drawnAlone);
            const int shows = FarPixels(early, still);
            EXPECT_GT(shows, 20) << "the change shows at all";
            EXPECT_LE(FarPixels(late, early), shows / 10) << "made late, it looks as made early";
        }
    }
}
