#pragma once
// Where a collider stands in the world, shared by the collision world, the debug view and the
// navmesh bake.
#include "platform/Physics.h"

// What role a collider plays: statics block, triggers report bodies, bodies move and are reported.
enum class ColliderKind { Static, Trigger, Body };

ColliderKind KindOf(const Collider& c);

// Enabled and on an object active in the scene: the collider takes part in collision.
bool IsLive(const Collider& c);

struct ColliderPose {
    Vec3 center{0.0f};       // world position of the collider's centre
    Quat rotation{1, 0, 0, 0};
    Vec3 halfExtents{0.5f};  // box: half the world size (object scale applied)
    float radius = 0.5f;     // capsule: world radius (the larger horizontal scale)
    float height = 2.0f;     // capsule: world full height, caps included, never below 2 * radius
};

ColliderPose WorldPose(const Collider& c);

// True when the world point lies inside (or on) the posed shape.
bool Contains(Collider::Shape shape, const ColliderPose& pose, const Vec3& point);

// Distance along a unit direction at which a ray from outside the posed shape first meets it;
// false when it misses or starts inside.
bool RayEnters(Collider::Shape shape, const ColliderPose& pose, const Vec3& origin, const Vec3& direction, float& distance);
