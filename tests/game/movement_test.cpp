// Walking, running on stamina, crawling and the look field.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/player/FixedTouchField.h"
#include "game/player/MovementControls.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/CharacterController.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

namespace {

struct MovementTest : ::testing::Test {
    GameWorld w;
    MovementControls* move = nullptr;
    FirstPersonController* fps = nullptr;
    Joystick* stick = nullptr;

    void SetUp() override {
        w.prefs().SetInt("difficulty", 0);
        ASSERT_EQ(w.Load("game_day"), "");
        move = w.First<MovementControls>();
        fps = w.Get<FirstPersonController>("Player");
        stick = w.Get<Joystick>("HUD/Controls/Joystick");
        ASSERT_TRUE(move && fps && stick);
    }
    // The gamepad's stick drives the on-screen joystick exactly.
    void Hold(float h, float v, float seconds) {
        w.runtime->engine->GetInput().SetAxis("gamepad x", h);
        w.runtime->engine->GetInput().SetAxis("gamepad y", v);
        w.Seconds(seconds);
    }
    bool Playing(const char* path) { return w.Get<AudioSource>(path)->IsPlaying(); }
};

TEST_F(MovementTest, RunStartsBeyondSevenTenthsOnEitherAxis) {
    struct Case {
        Vec2 stick;
        bool runs;
    };
    for (const Case& c : {Case{{0, 0.7f}, false}, Case{{0, 0.71f}, true}, Case{{0, -0.71f}, true},
                          Case{{0.71f, 0}, true}, Case{{-0.71f, 0}, true}, Case{{0.6f, 0.6f}, false}}) {
        Hold(c.stick.x, c.stick.y, 0.1f);
        EXPECT_EQ(move->IsRunning(), c.runs) << c.stick.x << "," << c.stick.y;
        EXPECT_FLOAT_EQ(fps->ForwardSpeed(), c.runs ? 7.0f : 5.0f);
        EXPECT_EQ(fps->RunAxis(), c.stick);
        Hold(0, 0, 0.1f);
        EXPECT_FALSE(move->IsRunning());
    }
    Hold(0, 0.71f, 0.1f);
    Hold(0, 0.7f, 0.1f);
    EXPECT_FALSE(move->IsRunning());
    EXPECT_FLOAT_EQ(fps->ForwardSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(fps->StrafeSpeed(), 3.0f);
}

TEST_F(MovementTest, StaminaDrainsWhileRunningAndComesBackInChecks) {
    w.Seconds(10.5f);  // the first check: already full
    EXPECT_FLOAT_EQ(move->Stamina(), 50.0f);
    Hold(0, 1, 10.0f);
    EXPECT_NEAR(move->Stamina(), 20.0f, 0.1f);
    EXPECT_TRUE(move->IsRunning());
    Hold(0, 1, 6.5f);  // empties after about 16.3 s in all
    EXPECT_FALSE(move->IsRunning());
    EXPECT_LT(move->Stamina(), 1.0f);
    EXPECT_GT(move->Stamina(), 0.9f);
    EXPECT_FLOAT_EQ(fps->ForwardSpeed(), 5.0f);
    EXPECT_TRUE(Playing("Player/Walking"));
    EXPECT_FALSE(Playing("Player/Running"));
    const float exhausted = move->Stamina();
    // A new run needs a regain first: +5 at the next check, at most 9 s away.
    float waited = 0.0f;
    while (!move->IsRunning() && waited < 10.0f) {
        Hold(0, 1, 1.0f / 60.0f);
        waited += 1.0f / 60.0f;
    }
    EXPECT_TRUE(move->IsRunning());
    EXPECT_LE(waited, 9.05f);
    EXPECT_NEAR(move->Stamina(), exhausted + 5.0f, 0.1f);
    EXPECT_FLOAT_EQ(fps->ForwardSpeed(), 7.0f);
}

TEST_F(MovementTest, RegainIsFivePerCheckUpToFifty) {
    Hold(0, 1, 5.0f);  // 35 left, run on through the first check
    Hold(0, 0, 0.1f);
    const float rested = move->Stamina();
    EXPECT_NEAR(rested, 35.0f, 0.1f);
    w.Seconds(5.0f);  // the check at 10 s
    EXPECT_NEAR(move->Stamina(), rested + 5.0f, 1e-3f);
    w.Seconds(40.0f);
    EXPECT_FLOAT_EQ(move->Stamina(), 50.0f);
}

TEST_F(MovementTest, BreathingStartsBelowFifteenAndStopsOnlyAboveIt) {
    Hold(0, 1, 11.5f);  // 50 - 34.5 = 15.5
    EXPECT_FALSE(Playing("Player/Breathing"));
    Hold(0, 1, 0.3f);
    EXPECT_LT(move->Stamina(), 15.0f);
    EXPECT_TRUE(Playing("Player/Breathing"));
    Hold(0, 0, 0.1f);
    const float resting = move->Stamina();
    EXPECT_TRUE(Playing("Player/Breathing"));
    w.Seconds(20.0f);  // two or more checks lift it above 15
    EXPECT_GT(move->Stamina(), resting + 5.0f);
    EXPECT_FALSE(Playing("Player/Breathing"));
}

TEST_F(MovementTest, ReleasingTheStickStopsFootstepsOnTheSameFrame) {
    Hold(0, 0.5f, 0.2f);
    EXPECT_TRUE(Playing("Player/Walking"));
    Hold(0, 0, 1.0f / 60.0f);
    EXPECT_FALSE(Playing("Player/Walking"));
    EXPECT_FALSE(Playing("Player/Running"));
}

TEST_F(MovementTest, CrawlingMovesAtThreeAndNeverRuns) {
    move->Crouch();
    EXPECT_TRUE(move->isCrawling());
    EXPECT_EQ(w.Get<Button>("HUD/Controls/CrawlButton")->Image(), "crawl");
    Hold(0, 1, 1.0f);
    EXPECT_FALSE(move->IsRunning());
    EXPECT_FLOAT_EQ(fps->ForwardSpeed(), 3.0f);
    EXPECT_TRUE(Playing("Player/Crawling"));
    Hold(0, 0, 0.1f);
    EXPECT_FALSE(Playing("Player/Crawling"));
    move->Crouch();
    EXPECT_FLOAT_EQ(fps->ForwardSpeed(), 5.0f);
    EXPECT_EQ(w.Get<Button>("HUD/Controls/CrawlButton")->Image(), "stand");
}

TEST_F(MovementTest, CrawlChangesAreRefusedWhileDisabled) {
    move->SetCrawl(true);
    const std::string picture = w.Get<Button>("HUD/Controls/CrawlButton")->Image();
    move->Crouch();
    EXPECT_FALSE(move->isCrawling());
    EXPECT_EQ(w.Get<Button>("HUD/Controls/CrawlButton")->Image(), picture);
    move->SetCrawl(false);
    move->Crouch();
    EXPECT_TRUE(move->isCrawling());
}

// Crawling lowers the body with the view; under the fixture's low slab (1.2 m up) there is no
// room to stand, so the crawl button keeps the player down until they are out.
TEST_F(MovementTest, CrawlingLowersTheBodyAndStandingUpNeedsRoomOverhead) {
    auto* capsule = w.Get<CapsuleCollider>("Player");
    ASSERT_NE(capsule, nullptr);
    const float standing = capsule->Height();
    const float feet = capsule->Center().y - standing / 2;
    const auto put = [&](const char* x) {
        ASSERT_EQ(w.Step("teleport", {"Player", x, "1", "-4"}), "");
        w.Seconds(0.5f);
    };
    move->Crouch();
    w.Frames(2);
    EXPECT_FLOAT_EQ(capsule->Height(), fps->CrouchHeight());
    EXPECT_LT(capsule->Height(), standing);
    EXPECT_NEAR(capsule->Center().y - capsule->Height() / 2, feet, 1e-5f) << "the feet stay";
    put("-7");  // under the slab
    move->Crouch();
    EXPECT_TRUE(move->isCrawling()) << "no room to stand";
    EXPECT_EQ(w.Get<Button>("HUD/Controls/CrawlButton")->Image(), "crawl");
    EXPECT_FLOAT_EQ(fps->ForwardSpeed(), 3.0f);
    w.Frames(2);
    EXPECT_FLOAT_EQ(capsule->Height(), fps->CrouchHeight());
    put("-3");  // out in the open
    move->Crouch();
    EXPECT_FALSE(move->isCrawling());
    EXPECT_FLOAT_EQ(fps->ForwardSpeed(), 5.0f);
    w.Frames(2);
    EXPECT_FLOAT_EQ(capsule->Height(), standing);
    EXPECT_NEAR(capsule->Center().y - standing / 2, feet, 1e-5f);
}

TEST_F(MovementTest, ARunCutShortGivesBackTheSpeedsOfTheStance) {
    Hold(0, 1, 0.5f);
    ASSERT_TRUE(move->IsRunning());
    move->StopMoving();
    EXPECT_FALSE(fps->Enabled());
    EXPECT_FLOAT_EQ(fps->ForwardSpeed(), 5.0f);
    move->StartMoving();
    EXPECT_TRUE(fps->Enabled());

    // Crouching mid-run: when the stamina runs out the crawling speeds stay.
    Hold(0, 1, 0.5f);
    ASSERT_TRUE(move->IsRunning());
    move->Crouch();
    Hold(0, 1, 20.0f);
    EXPECT_FALSE(move->IsRunning());
    EXPECT_FLOAT_EQ(fps->ForwardSpeed(), 3.0f);
}

TEST_F(MovementTest, PausedStaminaNeitherDrainsNorRegains) {
    Hold(0, 1, 3.0f);
    w.Call("Game", "TogglePause");
    const float held = move->Stamina();
    w.Seconds(60.0f);
    EXPECT_FLOAT_EQ(move->Stamina(), held);
}

TEST_F(MovementTest, SensitivityDefaultsToATenthAndTheSliderStoresIt) {
    Input& input = w.runtime->engine->GetInput();
    input.SetMouse(Vec2(900, 300), true);  // the press lands on the look field
    w.Frames(1);
    // The field and the movement update in the runtime's order: the look may land a frame later.
    input.SetMouse(Vec2(910, 300), true);
    w.Frames(2);
    EXPECT_NEAR(fps->LookAxis().x, 1.0f, 1e-4f);
    w.Frames(2);  // resting still: no look
    EXPECT_EQ(fps->LookAxis(), Vec2(0.0f));
    w.Get<Slider>("HUD/PauseMenu/Sensitivity")->SetValue(0.6f);
    EXPECT_FLOAT_EQ(w.prefs().GetFloat("sensitivity", -1.0f), 0.6f);
    input.SetMouse(Vec2(920, 300), true);
    w.Frames(2);
    EXPECT_NEAR(fps->LookAxis().x, 6.0f, 1e-4f);
}

// Two fingers: the look follows the finger that pressed the field by its id, and a second finger
// lifting does not make it jump.
TEST_F(MovementTest, TheLookFieldFollowsItsOwnFinger) {
    FixedTouchField* field = w.First<FixedTouchField>();
    auto& touches = w.runtime->engine->GetInput().MutableTouches();
    touches = {{0, Vec2(100, 100), Vec2(0), TouchPhase::Stationary}, {7, Vec2(900, 300), Vec2(0), TouchPhase::Began}};
    w.Frames(1);
    ASSERT_TRUE(field->Pressed);
    touches = {{0, Vec2(100, 100), Vec2(0), TouchPhase::Stationary}, {7, Vec2(905, 302), Vec2(0), TouchPhase::Moved}};
    w.Frames(1);
    EXPECT_EQ(field->TouchDist, Vec2(5, 2));
    touches = {{7, Vec2(905, 302), Vec2(0), TouchPhase::Stationary}};  // the joystick finger lifts
    w.Frames(1);
    EXPECT_EQ(field->TouchDist, Vec2(0, 0));
    touches = {{0, Vec2(500, 500), Vec2(0), TouchPhase::Began}, {7, Vec2(908, 302), Vec2(0), TouchPhase::Moved}};
    w.Frames(1);
    EXPECT_EQ(field->TouchDist, Vec2(3, 0));
    touches = {{0, Vec2(500, 500), Vec2(0), TouchPhase::Stationary}, {7, Vec2(908, 302), Vec2(0), TouchPhase::Ended}};
    w.Frames(1);
    EXPECT_FALSE(field->Pressed);
    EXPECT_EQ(field->TouchDist, Vec2(0, 0));
}

// The gamepad's right stick looks as a steady drag, scaled by the sensitivity; invert-Y flips the
// vertical look of the stick and of the finger alike; with the head bob off a run does not bob.
TEST_F(MovementTest, TheRightStickLooksAndInvertYFlipsEveryLook) {
    Input& input = w.runtime->engine->GetInput();
    input.SetAxis("gamepad look x", 1.0f);
    input.SetAxis("gamepad look y", 0.5f);
    w.Frames(2);
    const float step = MovementControls::PAD_LOOK_PIXELS_PER_SECOND * w.time().unscaledDeltaTime * 0.1f;
    ASSERT_GT(step, 0.0f);
    EXPECT_NEAR(fps->LookAxis().x, step, 1e-4f);
    EXPECT_NEAR(fps->LookAxis().y, 0.5f * step, 1e-4f);
    move->SetLookInverted(true);
    w.Frames(1);
    EXPECT_NEAR(fps->LookAxis().x, step, 1e-4f);
    EXPECT_NEAR(fps->LookAxis().y, -0.5f * step, 1e-4f);
    input.SetAxis("gamepad look x", 0.0f);
    input.SetAxis("gamepad look y", 0.0f);
    input.SetMouse(Vec2(900, 300), true);
    w.Frames(1);
    input.SetMouse(Vec2(900, 310), true);  // a drag up
    w.Frames(2);
    EXPECT_NEAR(fps->LookAxis().y, -1.0f, 1e-4f) << "an inverted drag up looks down";
}

// A held desktop pointer's motion looks like a drag of as many pixels.
TEST_F(MovementTest, TheHeldPointersMotionLooksLikeADrag) {
    Input& input = w.runtime->engine->GetInput();
    input.SetAxis("mouse look x", 30.0f);
    input.SetAxis("mouse look y", -10.0f);
    w.Frames(1);
    EXPECT_NEAR(fps->LookAxis().x, 3.0f, 1e-4f);
    EXPECT_NEAR(fps->LookAxis().y, -1.0f, 1e-4f);
    move->SetLookInverted(true);
    w.Frames(1);
    EXPECT_NEAR(fps->LookAxis().y, 1.0f, 1e-4f);
}

TEST_F(MovementTest, WithTheHeadBobOffARunDoesNotBob) {
    Animation* bob = w.Get<Animation>("Player/Camera");
    ASSERT_TRUE(bob);
    move->SetHeadBob(false);
    Hold(0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(move->IsRunning());
    EXPECT_FALSE(bob->IsPlaying());
    move->SetHeadBob(true);
    w.Seconds(0.1f);
    EXPECT_TRUE(bob->IsPlaying());
}

}  // namespace
