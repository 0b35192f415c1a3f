// What lies wholly behind a solid box is not drawn, and the picture is the one drawn with all of it.
#include <gtest/gtest.h>

#include <functional>

#include "RenderSupport.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace {

const std::string kRooms = std::string(NW_FIXTURES) + "/render_two_rooms.json";
constexpr int kFrames = 2;

struct Case {
    const char* what;
    const char* object;
    std::function<void(Scene&)> before;  // before the first frame
    std::function<void(Scene&)> after;   // once the first frames are drawn
    bool seen;
};

void ShowDoor(Scene& s) { s.Find("Door")->SetActive(true); }
void OpenDoor(Scene& s) { s.Find("Door")->GetTransform().SetPosition({1.3f, 1.1f, 5.0f}); }
// Shut but for a slit at its left edge, a pixel or two wide here: narrower than a depth texel.
void DoorAjar(Scene& s) {
    ShowDoor(s);
    s.Find("Door")->GetTransform().SetPosition({0.05f, 1.1f, 5.0f});
}

}  // namespace

TEST(OffscreenRender, WhatIsHiddenBehindAWallIsNotDrawnAndThePictureStaysTheSame) {
    const Case cases[] = {
        {"a box seen through the doorway", "ThroughTheDoorway", nullptr, nullptr, true},
        {"a box behind the wall", "BehindTheWall", nullptr, nullptr, false},
        // Each wall piece hides only part of it; the doorway between the wall's ends must stay open.
        {"a box behind where two wall pieces meet", "BehindTheJoint", nullptr, nullptr, false},
        {"a box moved behind the wall", "MovesBehindTheWall", nullptr,
         [](Scene& s) { s.Find("MovesBehindTheWall")->GetTransform().SetPosition({-3.5f, 0.5f, 9.0f}); }, false},
        {"a box behind a closed door", "ThroughTheDoorway", ShowDoor, nullptr, false},
        {"a box behind a door that opened", "ThroughTheDoorway", ShowDoor, OpenDoor, true},
        // Each wall hides only part of it: together they do, where they meet at a corner.
        {"a box behind two walls meeting at a corner", "BehindTheCorner", nullptr, nullptr, false},
        // Seen only through the slit between the door and the wall, inside one depth texel.
        {"a box seen through a slit beside a door", "ThroughTheSlit", DoorAjar, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OffscreenRun run(640, 360);
        std::string error;
        ASSERT_TRUE(run.Load(kRooms, error)) << error;
        Scene& scene = *run.runtime->engine->CurrentScene();
        Renderer& renderer = run.GetRenderer();
        if (c.before) c.before(scene);
        run.Render(3);
        if (c.after) c.after(scene);
        struct Drawn {
            Image8 picture;
            int draws;
        };
        auto draw = [&](bool cull) {
            renderer.occlusionCull = cull;
            Drawn d{run.Render(kFrames), 0};
            d.draws = renderer.SceneDraws();
            return d;
        };
        const Drawn culled = draw(true), all = draw(false);
        scene.Find(c.object)->SetActive(false);
        const Drawn allWithout = draw(false), culledWithout = draw(true);

        EXPECT_TRUE(culled.picture.rgba == all.picture.rgba) << "culling changed the picture";
        EXPECT_TRUE(culledWithout.picture.rgba == allWithout.picture.rgba) << "culling changed the picture";
        // The fixture is what it says: the object shows in the picture only where it is seen.
        EXPECT_EQ(all.picture.rgba != allWithout.picture.rgba, c.seen);
        EXPECT_GT(all.draws, allWithout.draws) << "the object is not drawn even without culling";
        if (c.seen)
            EXPECT_GT(culled.draws, culledWithout.draws) << "seen, but left out";
        else
            EXPECT_EQ(culled.draws, culledWithout.draws) << "hidden, but drawn";
        EXPECT_LT(culled.draws, all.draws) << "nothing behind the wall was left out";
    }
}
