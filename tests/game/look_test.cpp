// The stand-alone touch look, the free camera and the camera effects.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "game/player/CameraEffects.h"
#include "game/player/TouchControl.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/Ui.h"

namespace {

// Touches and keys are written straight into the engine's Input, frames are run, and the resulting
// rotations and positions are compared with worked-out values. Every touch helper runs a frame
// after each change, so the scripts see the began, moved and ended phases one at a time. The other
// tests enable a camera effect by hand and measure it against game, elapsed or physics time. All
// of them load the same scene into a fresh world.
struct LookTest : ::testing::Test {
    GameWorld w;
    void SetUp() override { ASSERT_EQ(w.Load("game_look"), ""); }
    Input& input() { return w.runtime->engine->GetInput(); }
    void Press(int finger, Vec2 at) {
        input().MutableTouches().push_back({finger, at, Vec2(0), TouchPhase::Began});
        w.Frames(1);
    }
    // Sets an absolute screen position, not an offset. A finger that is not down changes nothing,
    // but the frame still runs.
    void MoveTo(int finger, Vec2 at) {
        for (Touch& t : input().MutableTouches())
            if (t.fingerId == finger) t.position = at, t.phase = TouchPhase::Moved;
        w.Frames(1);
    }
    void Lift(int finger) {
        for (Touch& t : input().MutableTouches())
            if (t.fingerId == finger) t.phase = TouchPhase::Ended;
        w.Frames(1);
    }
    // One finger: down at from, then moved to each point in turn, one frame each.
    void Drag(Vec2 from, std::vector<Vec2> to, int finger = 3) {
        input().MutableTouches().push_back({finger, from, Vec2(0), TouchPhase::Began});
        w.Frames(1);
        for (Vec2 p : to) {
            for (Touch& t : input().MutableTouches())
                if (t.fingerId == finger) t.position = p, t.phase = TouchPhase::Moved;
            w.Frames(1);
        }
        for (Touch& t : input().MutableTouches())
            if (t.fingerId == finger) t.phase = TouchPhase::Ended;
        w.Frames(1);
    }
};

TEST_F(LookTest, AFullWidthDragTurnsAFullCircleWithoutAStoredSensitivity) {
    TouchControl* look = w.First<TouchControl>();
    EXPECT_LT(glm::length(w.Find("View")->GetTransform().Euler() - Vec3(0.0f)), 1e-3f);
    // The drag covers 1280 px for 360 degrees, so the 320 px drag below adds 90. Yaw is not
    // wrapped: it reads 450, while the view faces +X as at 90.
    Drag(Vec2(0, 360), {Vec2(640, 360), Vec2(1280, 360)});
    EXPECT_NEAR(look->Yaw(), 360.0f, 1e-3f);
    Drag(Vec2(0, 360), {Vec2(320, 360)});  // continues from where the last drag ended
    EXPECT_NEAR(look->Yaw(), 450.0f, 1e-3f);
    EXPECT_LT(glm::distance(w.Find("View")->GetTransform().Forward(), Vec3(1, 0, 0)), 1e-4f);
    // The body turns to the camera's heading and keeps its own pitch.
    EXPECT_LT(glm::distance(w.Find("Body")->GetTransform().Rotation() * Vec3(0, 0, 1),
                            QuatFromEuler(Vec3(5, 90, 0)) * Vec3(0, 0, 1)), 1e-4f);
}

TEST_F(LookTest, PitchStopsAtEightyAndComesBackOnlyBelowThatPoint) {
    TouchControl* look = w.First<TouchControl>();
    // rotSpeed 2 on a 720 px screen: a quarter degree per pixel, so 80 degrees is 320 px up.
    Press(3, Vec2(600, 0));
    // 700 px would be 175 degrees and is held at 80. The angle is measured from where the finger
    // went down, so 330 px (82.5 degrees) is still at the limit and 280 px gives 70.
    MoveTo(3, Vec2(600, 700));
    EXPECT_FLOAT_EQ(look->Pitch(), 80.0f);
    MoveTo(3, Vec2(600, 330));
    EXPECT_FLOAT_EQ(look->Pitch(), 80.0f);
    MoveTo(3, Vec2(600, 280));
    EXPECT_NEAR(look->Pitch(), 70.0f, 1e-3f);
    // Pitch counts upwards as positive, while the transform's x angle runs the other way: 360 - 70
    // = 290.
    EXPECT_NEAR(w.Find("View")->GetTransform().Euler().x, 290.0f, 1e-2f);  // looking up
    Lift(3);
    // 720 px down is 180 degrees, from 70 to -110, which is held at the lower limit of -80.
    Drag(Vec2(600, 720), {Vec2(600, 0)});
    EXPECT_FLOAT_EQ(look->Pitch(), -80.0f);
}

TEST_F(LookTest, AFingerOnTheJoystickBlocksTheLook) {
    TouchControl* look = w.First<TouchControl>();
    // Pushed without a frame of its own, so the look finger and the joystick finger both begin in
    // the frame that Press runs.
    input().MutableTouches().push_back({4, Vec2(700, 360), Vec2(0), TouchPhase::Began});
    Press(0, Vec2(160, 160));
    MoveTo(4, Vec2(900, 360));
    EXPECT_FLOAT_EQ(look->Yaw(), 0.0f);
    Lift(0);
    MoveTo(4, Vec2(1000, 360));  // the stick released: the same drag turns the view
    EXPECT_GT(look->Yaw(), 0.0f);
}

TEST_F(LookTest, ATapWithoutMovingChangesNothingAndTheSliderSetsTheSpeed) {
    TouchControl* look = w.First<TouchControl>();
    Drag(Vec2(700, 360), {});
    EXPECT_FLOAT_EQ(look->Yaw(), 0.0f);
    w.Get<Slider>("HUD/Speed")->SetValue(0.5f);
    Drag(Vec2(0, 360), {Vec2(1280, 360)});
    // Half on the slider gives a quarter turn for the full width, against a full turn at the speed
    // the scene starts with.
    EXPECT_NEAR(look->Yaw(), 90.0f, 1e-3f);
    // The fallback of -1 comes back, so moving this slider stored nothing.
    EXPECT_FLOAT_EQ(w.prefs().GetFloat("sensitivity", -1.0f), -1.0f);
}

TEST_F(LookTest, ShakeStaysWithinItsAmountAndRunsDownOnGameTime) {
    auto* shake = w.First<CameraShake>();
    Transform& t = w.Find("Shaker")->GetTransform();
    // Read before the shake is enabled, because from then on the position jitters around it.
    const Vec3 rest = t.LocalPosition();
    shake->SetEnabled(true);
    w.time().timeScale = 0.0f;  // paused: it jitters, its time does not run down
    w.Frames(30);
    EXPECT_FLOAT_EQ(shake->shakeDuration, 2.0f);
    EXPECT_GT(glm::distance(t.LocalPosition(), rest), 0.0f);
    w.time().timeScale = 1.0f;
    float farthest = 0.0f;
    // 119 frames at 60 a second are about 1.98 s, just short of the 2 s duration, so the samples
    // are taken while it still shakes.
    for (int i = 0; i < 119; ++i) {
        w.Frames(1);
        farthest = std::max(farthest, glm::distance(t.LocalPosition(), rest));
    }
    EXPECT_LE(farthest, 0.5f + 1e-5f);
    EXPECT_GT(farthest, 0.1f);
    w.Frames(3);  // 2 s of game time, give or take a frame
    // Exact comparisons: the remaining time must end at zero, not below it, and the position must
    // return to rest without drift.
    EXPECT_EQ(shake->shakeDuration, 0.0f);
    EXPECT_EQ(t.LocalPosition(), rest);
}

TEST_F(LookTest, AShakeOfNoTimeHoldsTheRestPosition) {
    auto* shake = w.First<CameraShake>();
    shake->shakeDuration = 0.0f;
    Transform& t = w.Find("Shaker")->GetTransform();
    const Vec3 rest = t.LocalPosition();
    shake->SetEnabled(true);
    w.Frames(10);
    EXPECT_EQ(t.LocalPosition(), rest);
}

float TurnedDegrees(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle: a quarter turn gives 0.707, so 45 degrees,
    // doubled to 90. The absolute value is needed because q and -q are the same rotation, and the
    // cap keeps rounding above 1 from making acos return NaN.
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST_F(LookTest, LookAtTurnLimitGrowsWithTheTimeSinceTheStart) {
    // Target along +X, a quarter turn away: 2 degrees per second of elapsed time per frame.
    Transform& t = w.Find("Watcher")->GetTransform();
    auto* look = w.First<LookAt>();
    // Stops one frame short of a second, so the first enabled frame falls at 1 s and may turn 2
    // degrees.
    w.Seconds(1.0f - 1.0f / 60.0f);
    Quat before = t.Rotation();
    look->SetEnabled(true);
    w.Frames(1);
    EXPECT_NEAR(TurnedDegrees(before, t.Rotation()), 2.0f, 0.05f);

    // A second world, because the limit depends on the time since the start: 40 s allow 80 degrees
    // in a frame.
    GameWorld late;
    ASSERT_EQ(late.Load("game_look"), "");
    late.Seconds(40.0f);
    Transform& lt = late.Find("Watcher")->GetTransform();
    late.First<LookAt>()->SetEnabled(true);
    late.Frames(1);  // 80 degrees allowed: almost there
    EXPECT_NEAR(TurnedDegrees(Quat(1, 0, 0, 0), lt.Rotation()), 80.0f, 0.2f);
    // Only 10 degrees are left and about 80 are allowed, so the turn must end on the target
    // without overshooting.
    late.Frames(1);
    EXPECT_NEAR(lt.Euler().y, 90.0f, 1e-2f);
}

TEST_F(LookTest, RotationTurnsAQuarterPerSecondOfPhysicsTime) {
    w.Seconds(1.0f);
    // The tolerance leaves room for a physics step more or less within the second.
    EXPECT_NEAR(TurnedDegrees(Quat(1, 0, 0, 0), w.Find("Fan")->GetTransform().Rotation()), 90.0f, 2.0f);
    const Vec3 axis = glm::axis(w.Find("Fan")->GetTransform().Rotation());
    // The axis may come out as +X or -X for the same turn, so only its size is checked.
    EXPECT_NEAR(std::abs(axis.x), 1.0f, 1e-3f);
}

TEST_F(LookTest, FreeCameraKeysRunOppositeHorizontally) {
    Transform& t = w.Find("Flyer")->GetTransform();
    input().SetKey("d", true);
    w.Seconds(1.0f);
    input().SetKey("d", false);
    // Holding d moves the camera 10 units a second towards -X, while w moves it towards +Z at the
    // same speed, 5 units in half a second.
    EXPECT_NEAR(t.Position().x, -10.0f, 0.2f);
    input().SetKey("w", true);
    w.Seconds(0.5f);
    input().SetKey("w", false);
    EXPECT_NEAR(t.Position().z, 5.0f, 0.2f);
    // Held for a single frame, which is enough for the whole quarter turn.
    input().SetKey("f", true);
    w.Frames(1);
    input().SetKey("f", false);
    EXPECT_NEAR(t.Euler().y, 90.0f, 1e-3f);
}

}  // namespace
