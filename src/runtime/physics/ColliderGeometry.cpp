#include "runtime/physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"

ColliderKind KindOf(const Collider& c) {
    if (c.IsBody()) return ColliderKind::Body;
    return c.IsTrigger() ? ColliderKind::Trigger : ColliderKind::Static;
}

bool IsLive(const Collider& c) { return c.Enabled() && c.Object().ActiveInHierarchy(); }

ColliderPose WorldPose(const Collider& c) {
    const Transform& t = c.Object().GetTransform();
    const glm::mat4 m = t.WorldMatrix();
    const Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    ColliderPose p;
    p.center = Vec3(m * glm::vec4(c.Center(), 1.0f));
    p.rotation = t.Rotation();
    p.halfExtents = 0.5f * glm::abs(c.Size()) * scale;
    p.radius = std::abs(c.Radius()) * std::max(scale.x, scale.z);
    p.height = std::max(std::abs(c.Height()) * scale.y, 2.0f * p.radius);
    return p;
}

bool Contains(Collider::Shape shape, const ColliderPose& pose, const Vec3& point) {
    const Vec3 local = glm::inverse(pose.rotation) * (point - pose.center);
    if (shape == Collider::Shape::Box)
        return std::abs(local.x) <= pose.halfExtents.x && std::abs(local.y) <= pose.halfExtents.y &&
               std::abs(local.z) <= pose.halfExtents.z;
    const float half = 0.5f * pose.height - pose.radius;  // half the straight part of the capsule
    const Vec3 axis(0.0f, std::clamp(local.y, -half, half), 0.0f);
    return glm::length(local - axis) <= pose.radius;
}
