// Ray casts: first collider hit, triggers count, colliders the ray starts inside are skipped.
#include <gtest/gtest.h>

#include "physics_support.h"

namespace {

// A corridor along +Z: the player stands inside a room volume; a trigger, a door and a wall lie ahead.
struct Range {
    PhysicsWorld w;
    GameObject& room = w.Box("Room", {0, 1, 0}, {6, 3, 6}, "trigger");
    GameObject& player = w.Body("Player", {0, 1, 0});
    GameObject& mist = w.Box("Mist", {0, 1, 5}, {2, 3, 1}, "trigger");
    GameObject& door = w.Box("Door", {0, 1, 8}, {2, 3, 0.2f});
    GameObject& wall = w.Box("Wall", {0, 1, 12}, {10, 3, 1});
    Range() {
        wall.SetTag("MetalCage");
        w.Start();
    }
    std::string Cast(Vec3 dir, float* distance = nullptr, Vec3 from = {0, 1.6f, 0}) {
        RaycastHit hit;
        if (!w.physics.Raycast(from, dir, hit)) return "miss";
        EXPECT_EQ(&hit.collider->Object(), hit.object);
        if (distance) *distance = hit.distance;
        return hit.object->Name();
    }
};

TEST(Raycast, FirstHitCountsTriggersAndSkipsTheVolumesItStartsIn) {
    Range r;
    float d = 0.0f;
    EXPECT_EQ(r.Cast({0, 0, 1}, &d), "Mist");  // not Room nor Player, which hold the origin
    EXPECT_NEAR(d, 4.5f, 0.05f);

    r.mist.GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(r.Cast({0, 0, 1}, &d), "Door");
    EXPECT_NEAR(d, 7.9f, 0.05f);

    r.door.SetActive(false);  // an open doorway
    RaycastHit hit;
    ASSERT_TRUE(r.w.physics.Raycast({0, 1.6f, 0}, {0, 0, 2}, hit));  // direction need not be unit length
    EXPECT_EQ(hit.Tag(), "MetalCage");
    EXPECT_NEAR(hit.distance, 11.5f, 0.05f);
    EXPECT_NEAR(hit.point.z, 11.5f, 0.05f);
}

TEST(Raycast, MissesIntoEmptySpace) {
    Range r;
    EXPECT_EQ(r.Cast({0, 0, -1}), "miss");  // behind: only the volumes the ray starts in
    EXPECT_EQ(r.Cast({0, 1, 0}), "miss");
    EXPECT_EQ(r.Cast({0, 0, 0}), "miss");  // no direction
    RaycastHit hit;
    hit.object = &r.wall;
    EXPECT_FALSE(r.w.physics.Raycast({0, 1.6f, 0}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.object, nullptr);  // a miss leaves no stale hit
    EXPECT_EQ(hit.Tag(), "");
}

TEST(Raycast, UnlimitedLengthAndFromOutsideAVolume) {
    Range r;
    r.w.Box("Distant", {0, 1, -900}, {4, 4, 4});
    r.w.physics.Attach(*r.w.scene);  // built after the start
    float d = 0.0f;
    EXPECT_EQ(r.Cast({0, 0, -1}, &d), "Distant");
    EXPECT_NEAR(d, 898.0f, 0.5f);
    EXPECT_EQ(r.Cast({0, 0, 1}, nullptr, {0, 1.6f, -20}), "Room");  // from outside, the room volume is hit
}

TEST(Raycast, SeesMovedCollidersAtOnce) {
    Range r;
    // The player walks forward into the mist; a shot in the same frame no longer stops at it.
    r.player.GetTransform().SetPosition({0, 1, 5});
    EXPECT_EQ(r.Cast({0, 0, 1}, nullptr, {0, 1.6f, 5}), "Door");
    // A wall moved by code stands where it was put from the next step on.
    PhysicsWorld::Move(r.wall, {0, 0, 10});
    r.door.SetActive(false);  // switched off: seen at once
    r.w.Steps();
    float d = 0.0f;
    EXPECT_EQ(r.Cast({0, 0, 1}, &d, {0, 1.6f, 5}), "Wall");
    EXPECT_NEAR(d, 16.5f, 0.05f);
    r.door.SetActive(true);
    EXPECT_EQ(r.Cast({0, 0, 1}, nullptr, {0, 1.6f, 5}), "Wall");  // a static switched on waits for the step
    r.w.Steps();
    // A static moves with its parent: a door leaf swung open on its hinge.
    GameObject& hinge = r.w.Object("Hinge", {1, 0, 8});  // at the door's right edge
    r.door.GetTransform().SetParent(&hinge.GetTransform());
    hinge.GetTransform().SetEuler({0, 90, 0});
    r.w.Steps();
    EXPECT_EQ(r.Cast({0, 0, 1}, nullptr, {0, 1.6f, 5}), "Wall");
    hinge.GetTransform().SetEuler({0, 0, 0});
    r.w.Steps();
    EXPECT_EQ(r.Cast({0, 0, 1}, nullptr, {0, 1.6f, 5}), "Door");
    // A lifted volume is out of the way before the next step.
    r.player.GetTransform().SetPosition({0, 1, 0});
    PhysicsWorld::Move(r.mist, {0, 25, 0});
    EXPECT_EQ(r.Cast({0, 0, 1}), "Door");
}

// The shot's ray: zones (triggers that are not bodies) let it through; a trigger body (the Nurse's
// own volume), solids and the volumes the ray starts in behave as before.
TEST(Raycast, SkippingZonesPassesTriggersButNotTriggerBodies) {
    Range r;
    GameObject& nurse = r.w.Box("Nurse", {0, 1, 6.5f}, {0.8f, 1.8f, 0.8f}, "body");
    nurse.GetComponent<Collider>()->SetTrigger(true);
    r.w.physics.Attach(*r.w.scene);
    const auto cast = [&](Physics::RayStops stops, Vec3 from = {0, 1.6f, 0}) {
        RaycastHit hit;
        return r.w.physics.Raycast(from, {0, 0, 1}, hit, stops) ? hit.object->Name() : std::string("miss");
    };
    EXPECT_EQ(cast(Physics::RayStops::Everything), "Mist");
    EXPECT_EQ(cast(Physics::RayStops::SkipZones), "Nurse");  // through the mist
    nurse.SetActive(false);
    EXPECT_EQ(cast(Physics::RayStops::SkipZones), "Door");
    r.door.SetActive(false);
    EXPECT_EQ(cast(Physics::RayStops::SkipZones), "Wall");
    // From outside the room, its volume no longer stops the ray either.
    EXPECT_EQ(cast(Physics::RayStops::Everything, {0, 1.6f, -20}), "Room");
    EXPECT_EQ(cast(Physics::RayStops::SkipZones, {0, 1.6f, -20}), "Player");
    r.player.SetActive(false);
    EXPECT_EQ(cast(Physics::RayStops::SkipZones, {0, 1.6f, -20}), "Wall");
    // Only zones on the path: empty space is still a miss.
    RaycastHit hit;
    EXPECT_FALSE(r.w.physics.Raycast({0, 1.6f, 0}, {0, 0, -1}, hit, Physics::RayStops::SkipZones));
    // The camera ray passes the same choice on.
    GameObject& eye = r.w.Object("Eye", {0, 1.6f, 0});
    auto& cam = r.w.Add<Camera>(eye, "Camera");
    ASSERT_TRUE(r.w.physics.RaycastFromCamera(cam, {0.5f, 0.5f}, hit));
    EXPECT_EQ(hit.object->Name(), "Mist");
    ASSERT_TRUE(r.w.physics.RaycastFromCamera(cam, {0.5f, 0.5f}, hit, Physics::RayStops::SkipZones));
    EXPECT_EQ(hit.object->Name(), "Wall");
}

// The camera ray: left-handed, positive pitch looks down, vertical field of view, aspect from the camera.
TEST(Raycast, FromCameraThroughViewportPoints) {
    PhysicsWorld w;
    GameObject& eye = w.Object("Eye", {0, 0, 0});
    eye.GetTransform().SetEuler({0, 90, 0});  // looking along +X
    auto& cam = w.Add<Camera>(eye, "Camera");
    cam.fieldOfView = 60.0f;
    cam.aspect = 16.0f / 9.0f;
    w.Box("Ahead", {10, 0, 0}, {1, 1, 1});
    w.Box("Up", {10, 10 * std::tan(glm::radians(30.0f)), 0}, {1, 1, 1});
    w.Box("Right", {10, 0, -10 * std::tan(glm::radians(30.0f)) * 16 / 9}, {1, 1, 1});
    w.Box("Floor", {0, -3, 0}, {100, 1, 100});
    w.Start();
    const auto at = [&](Vec2 p) {
        RaycastHit hit;
        return w.physics.RaycastFromCamera(cam, p, hit) ? hit.object->Name() : std::string("miss");
    };
    EXPECT_EQ(at({0.5f, 0.5f}), "Ahead");
    EXPECT_EQ(at({0.5f, 1.0f}), "Up");     // top edge: half the vertical field above
    EXPECT_EQ(at({1.0f, 0.5f}), "Right");  // right edge; facing +X, right is -Z
    EXPECT_EQ(at({0.0f, 0.5f}), "miss");
    eye.GetTransform().SetEuler({45, 90, 0});  // pitched down
    EXPECT_EQ(at({0.5f, 0.5f}), "Floor");
}

}  // namespace
