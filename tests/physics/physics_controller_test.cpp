// The first-person controller: speed by run axis sign, heading from the camera, sliding along
// walls, doors that block while their collider is on, gravity, look and the enabled switch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "physics_support.h"

namespace {

constexpr float kStandY = 0.9f;  // capsule half height above a floor whose top is at y = 0

struct Walker {
    PhysicsWorld w;
    GameObject& floor = w.Box("Floor", {0, -0.5f, 0}, {100, 1, 100});
    GameObject& player = w.Body("Player", {0, kStandY + 0.01f, 0});
    GameObject& eye = w.Object("Camera", {0, 0.7f, 0}, &player);
    FirstPersonController& fpc = w.Add<FirstPersonController>(player, "FirstPersonController");
    Camera& cam = w.Add<Camera>(eye, "Camera");

    Walker() { fpc.SetSpeeds(6.0f, 2.0f, 4.0f); }
    Vec3 Position() const { return player.GetTransform().Position(); }
    // Runs seconds of fixed steps with the run axis held.
    Vec3 Run(Vec2 axis, float seconds) {
        fpc.SetRunAxis(axis);
        w.Steps(static_cast<int>(seconds / w.time.fixedDeltaTime + 0.5f));
        return Position();
    }
};

struct SpeedCase {
    Vec2 axis;
    float speed;      // expected metres per second
    Vec2 direction;   // expected heading (x, z), before normalising
};

TEST(Controller, SpeedChosenByTheAxisSigns) {
    const SpeedCase cases[] = {
        {{1, 0}, 4, {1, 0}},          // strafe
        {{-0.2f, 0}, 4, {-1, 0}},     // strafe speed whatever the push
        {{0, 1}, 6, {0, 1}},          // forward
        {{0, -1}, 2, {0, -1}},        // backward
        {{1, 1}, 6, {1, 1}},          // forward replaces strafe
        {{1, -0.5f}, 2, {1, -0.5f}},  // backward replaces strafe
        {{0, 0}, 0, {0, 0}},
    };
    for (const SpeedCase& c : cases) {
        Walker wk;
        wk.w.Start();
        wk.w.Steps(5);  // settle on the floor
        const Vec3 start = wk.Position();
        const Vec3 moved = wk.Run(c.axis, 1.0f) - start;
        SCOPED_TRACE(testing::Message() << "axis " << c.axis.x << "," << c.axis.y);
        EXPECT_NEAR(glm::length(Vec2(moved.x, moved.z)), c.speed, 0.05f);
        if (c.speed > 0.0f) {
            const Vec2 want = glm::normalize(c.direction);
            EXPECT_NEAR(moved.x / c.speed, want.x, 0.01f);
            EXPECT_NEAR(moved.z / c.speed, want.y, 0.01f);
        }
        EXPECT_NEAR(wk.Position().y, kStandY, 0.02f);  // stays on the floor
    }
}

TEST(Controller, HeadingFollowsTheCameraYawOnly) {
    Walker wk;
    wk.player.GetTransform().SetEuler({0, 90, 0});  // facing +X
    wk.eye.GetTransform().SetLocalEuler({60, 0, 0});  // looking well down
    wk.w.Start();
    wk.w.Steps(5);
    const Vec3 start = wk.Position();
    const Vec3 moved = wk.Run({0, 1}, 1.0f) - start;
    EXPECT_NEAR(moved.x, 6.0f, 0.05f);
    EXPECT_NEAR(moved.z, 0.0f, 0.01f);
}

TEST(Controller, SlidesAlongAWall) {
    Walker wk;
    wk.w.Box("Wall", {0, 1.5f, 2}, {100, 3, 1});  // its face at z = 1.5
    wk.w.Start();
    const Vec3 end = wk.Run({1, 1}, 2.0f);
    EXPECT_LE(end.z, 1.5f - 0.4f + 0.001f);  // never into the wall
    EXPECT_GE(end.z, 1.5f - 0.4f - 0.05f);   // pressed against it
    EXPECT_GT(end.x, 7.5f);  // kept the sideways part of the motion (4.24 m/s for 2 s)
    EXPECT_NEAR(end.y, kStandY, 0.02f);
}

TEST(Controller, AClosedDoorBlocksUntilItsColliderIsOff) {
    Walker wk;
    GameObject& door = wk.w.Box("Door", {0, 1.5f, 3}, {2, 3, 0.2f});
    wk.w.Start();
    Vec3 end = wk.Run({0, 1}, 2.0f);
    EXPECT_NEAR(end.z, 2.9f - 0.4f, 0.05f);
    EXPECT_NEAR(end.x, 0.0f, 0.01f);  // head-on: no slide
    door.GetComponent<Collider>()->SetEnabled(false);
    end = wk.Run({0, 1}, 1.0f);
    EXPECT_GT(end.z, 7.0f);
}

TEST(Controller, FallsLandsAndWalksOffEdges) {
    PhysicsWorld w;
    w.Box("Ledge", {0, -0.5f, 0}, {10, 1, 10});  // floor from x = -5 to 5
    GameObject& player = w.Body("Player", {0, 4, 0});
    auto& fpc = w.Add<FirstPersonController>(player, "FirstPersonController");
    w.Start();
    w.Steps(50);
    EXPECT_NEAR(player.GetTransform().Position().y, kStandY, 0.02f);
    EXPECT_TRUE(fpc.grounded);
    fpc.SetRunAxis({1, 0});  // strafe (no camera: the body's heading) off the edge at x = 5
    w.Steps(150);  // 3 m/s: over the edge after 1.8 s
    EXPECT_LT(player.GetTransform().Position().y, -1.0f);
    EXPECT_FALSE(fpc.grounded);
}

TEST(Controller, LookTurnsTheBodyAndPitchesTheCameraWithinLimits) {
    Walker wk;
    wk.w.Start();
    wk.fpc.SetLookAxis({10, 5});  // factors 1, 1: 10 degrees right, 5 degrees up
    wk.w.physics.ApplyLook();
    EXPECT_NEAR(wk.player.GetTransform().Euler().y, 10.0f, 0.01f);
    EXPECT_NEAR(wk.eye.GetTransform().LocalEuler().x, 355.0f, 0.01f);  // -5: looking up
    for (int i = 0; i < 40; ++i) wk.w.physics.ApplyLook();
    EXPECT_NEAR(wk.eye.GetTransform().LocalEuler().x, 280.0f, 0.01f);  // held at the -80 limit
    wk.fpc.SetLookAxis({0, -200});  // dragging down looks down
    wk.w.physics.ApplyLook();
    EXPECT_NEAR(wk.eye.GetTransform().LocalEuler().x, 80.0f, 0.01f);
    EXPECT_NEAR(wk.player.GetTransform().Euler().y, 41 * 10.0f - 360.0f, 0.05f);  // 41 turns of 10

    // Only while game time runs.
    wk.fpc.SetLookAxis({10, 0});
    wk.w.time.timeScale = 0.0f;
    wk.w.physics.AfterUpdate(*wk.w.scene, wk.w.time);
    EXPECT_NEAR(wk.player.GetTransform().Euler().y, 50.0f, 0.05f);
    wk.w.time.timeScale = 1.0f;
    wk.w.physics.AfterUpdate(*wk.w.scene, wk.w.time);
    EXPECT_NEAR(wk.player.GetTransform().Euler().y, 60.0f, 0.05f);
}

TEST(Controller, DisabledMeansNoMotionAndNoLook) {
    Walker wk;
    wk.w.Start();
    wk.w.Steps(5);
    const Vec3 start = wk.Position();
    wk.fpc.SetEnabled(false);
    wk.fpc.SetLookAxis({10, 10});
    wk.Run({0, 1}, 1.0f);
    wk.w.physics.ApplyLook();
    EXPECT_EQ(wk.Position(), start);
    EXPECT_NEAR(wk.player.GetTransform().Euler().y, 0.0f, 1e-4f);
    EXPECT_NEAR(wk.eye.GetTransform().LocalEuler().x, 0.0f, 1e-4f);
    wk.fpc.SetEnabled(true);  // the axes it kept apply again
    EXPECT_GT(wk.Run({0, 1}, 0.5f).z - start.z, 2.9f);
}

}  // namespace

// A player standing still costs no sweep, but must still notice the world change under them.
TEST(Controller, AStandingPlayerFollowsWhatChangesUnderThem) {
    struct Case {
        const char* what;
        std::function<void(Walker&)> change;
        float wantY;  // NaN: falls with nothing below
    };
    const Case cases[] = {
        {"floor taken away", [](Walker& wk) { wk.floor.GetComponent<Collider>()->SetEnabled(false); }, NAN},
        {"floor lowered", [](Walker& wk) { wk.floor.GetTransform().SetPosition({0, -1.5f, 0}); }, kStandY - 1.0f},
        {"player lifted", [](Walker& wk) { wk.player.GetTransform().SetPosition({0, kStandY + 0.5f, 0}); }, kStandY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker wk;
        wk.w.Start();
        wk.Run({0, 0}, 1.0f);  // settled
        ASSERT_NEAR(wk.Position().y, kStandY, 0.02f);
        c.change(wk);
        wk.Run({0, 0}, 1.0f);
        if (std::isnan(c.wantY))
            EXPECT_LT(wk.Position().y, -1.0f);
        else
            EXPECT_NEAR(wk.Position().y, c.wantY, 0.02f);
    }
}

namespace {

// Crouched, the capsule is low with its feet in place: it passes under a slab that stops a
// standing player, and there it has no room to stand.
TEST(Controller, CrouchedTheCapsuleIsLowAndPassesUnderALowSlab) {
    Walker wk;
    wk.w.Box("Slab", {0, 1.45f, 3}, {4, 0.5f, 2});  // underside 1.2 m up, from z = 2 to 4
    auto& capsule = *wk.player.GetComponent<CapsuleCollider>();
    wk.w.Start();
    wk.w.Steps(5);
    const float feet = wk.Position().y - 0.9f;
    EXPECT_LT(wk.Run({0, 1}, 1.0f).z, 1.62f) << "standing, the slab's edge stops the head";
    EXPECT_TRUE(wk.w.physics.CanStand(wk.fpc)) << "not crouched";
    const float back = wk.Run({0, -1}, 0.1f).z;  // a step back from the edge

    wk.fpc.SetCrouched(true);
    wk.fpc.SetRunAxis({0, 0});
    wk.w.Steps(1);
    EXPECT_FLOAT_EQ(capsule.Height(), wk.fpc.CrouchHeight());
    EXPECT_NEAR(wk.Position().y + capsule.Center().y - capsule.Height() / 2, feet, 1e-4f) << "the feet stay";
    EXPECT_TRUE(wk.w.physics.CanStand(wk.fpc)) << "beside the slab there is room";
    EXPECT_NEAR(wk.Run({0, 1}, 0.25f).z, back + 13 * 0.02f * 6.0f, 0.05f) << "crouched, it goes on under";
    EXPECT_FALSE(wk.w.physics.CanStand(wk.fpc)) << "no room to stand under it";
    EXPECT_GT(wk.Run({0, 1}, 0.5f).z, 4.5f) << "and out the other side";
    EXPECT_TRUE(wk.w.physics.CanStand(wk.fpc));
    wk.fpc.SetCrouched(false);
    wk.w.Steps(1);
    EXPECT_FLOAT_EQ(capsule.Height(), 1.8f);
    EXPECT_NEAR(capsule.Center().y, 0.0f, 1e-6f);
    EXPECT_NEAR(wk.Position().y, kStandY, 0.02f) << "standing on the floor again";
}

}  // namespace
