// The ward itself: it loads, the player stands on its floor, walks, crouches and runs out of breath.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameWorld.h"
#include "game/player/MovementControls.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace {

TEST(MainGame, ThePlayerWalksTheWardAndCrouches) {
    GameWorld w(3);
    w.prefs().SetInt("difficulty", 0);
    ASSERT_EQ(w.Load("MainGame"), "");
    // The reference is taken once and used after every later step, which works because the test
    // loads no other scene.
    Transform& player = w.Find("Player")->GetTransform();
    w.Seconds(1.0f);
    const Vec3 start = player.Position();
    EXPECT_NEAR(start.y, 0.0f, 0.1f);  // standing on the floor, not falling through
    // Starts far above any real distance so that the first point replaces it. The player may begin
    // at any of the four points, so only the nearest is judged.
    float nearest = 1e9f;
    for (const char* p : {"StartPoints/Ward1", "StartPoints/Ward3", "StartPoints/Ward5", "StartPoints/Ward6"})
        nearest = std::min(nearest, glm::distance(start, w.Find(p)->GetTransform().Position()));
    EXPECT_LT(nearest, 0.2f);  // the controller took the start point over
    // Half deflection stays below the 0.7 at which a run starts, so this is a walk. The axis keeps
    // its value until it is set again, hence the zero before the crouch checks.
    w.runtime->engine->GetInput().SetAxis("gamepad y", 0.5f);
    w.Seconds(1.0f);
    w.runtime->engine->GetInput().SetAxis("gamepad y", 0.0f);
    EXPECT_GT(glm::distance(player.Position(), start), 1.0f);
    EXPECT_NEAR(player.Position().y, 0.0f, 0.1f);

    // One button toggles both ways: the first click lowers the head to 0.7, the second brings it
    // back to 1.6.
    w.Find("HUD/Controls/CrawlButton")->GetComponent<Button>()->Click();
    w.Seconds(0.5f);
    EXPECT_NEAR(w.Find("Player/Head")->GetTransform().LocalPosition().y, 0.7f, 0.01f);
    w.Find("HUD/Controls/CrawlButton")->GetComponent<Button>()->Click();
    w.Seconds(0.5f);
    EXPECT_NEAR(w.Find("Player/Head")->GetTransform().LocalPosition().y, 1.6f, 0.01f);
}

TEST(MainGame, RunningUntilBreathless) {
    GameWorld w(3);
    w.prefs().SetInt("difficulty", 0);
    ASSERT_EQ(w.Load("MainGame"), "");
    auto* move = w.First<MovementControls>();
    w.runtime->engine->GetInput().SetAxis("gamepad y", 1.0f);
    // Stamina falls from 50 by about 3 a second: 13 s leaves 11, below the 15 where breathing
    // starts, and it runs out before 17 s.
    w.Seconds(13.0f);
    EXPECT_TRUE(w.Get<AudioSource>("Player/Breathing")->IsPlaying());
    EXPECT_TRUE(move->IsRunning());
    w.Seconds(4.0f);
    EXPECT_FALSE(move->IsRunning());
}

}  // namespace
