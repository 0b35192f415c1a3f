/*
 * Turns a collider and its object's transform into a world-space pose, then answers point and ray
 * questions against that pose. WorldPose folds the scale into the dimensions, so Contains and
 * RayEnters only undo centre and rotation and work in the collider's own axes, where a capsule
 * stands along y. Nothing is kept between calls.
 */
#include "runtime/physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/GameObject.h"

ColliderKind KindOf(const Collider& c) {
    if (c.IsBody()) return ColliderKind::Body;
    return c.IsTrigger() ? ColliderKind::Trigger : ColliderKind::Static;
}

bool IsLive(const Collider& c) { return c.Enabled() && c.Object().ActiveInHierarchy(); }

ColliderPose WorldPose(const Collider& c) {
    const Transform& t = c.Object().GetTransform();
    const glm::mat4& m = t.WorldMatrix();  // read in place: a copy is stored and re-read piecewise
    // The lengths of the matrix columns give the scale along each local axis, without its sign.
    const Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    ColliderPose p;
    p.center = Vec3(m * glm::vec4(c.Center(), 1.0f));
    p.rotation = t.Rotation();
    p.halfExtents = 0.5f * glm::abs(c.Size()) * scale;
    p.radius = std::abs(c.Radius()) * std::max(scale.x, scale.z);
    // Never shorter than the two caps, which keeps the straight half-length in Contains and
    // RayEnters from going negative: radius 0.3 and height 0.4 give 0.6, a plain sphere.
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

namespace {

// Nearest t >= 0 where origin + t * dir meets the sphere, if any.
void RaySphere(const Vec3& o, const Vec3& d, const Vec3& center, float r, float& best) {
    // The quadratic is solved with a leading term of 1, so d must be unit length; only the nearer
    // root is tried.
    const Vec3 m = o - center;
    const float b = glm::dot(m, d);
    const float disc = b * b - (glm::dot(m, m) - r * r);
    if (disc < 0.0f) return;
    const float t = -b - std::sqrt(disc);
    if (t >= 0.0f && t < best) best = t;
}

}  // namespace

bool RayEnters(Collider::Shape shape, const ColliderPose& pose, const Vec3& origin, const Vec3& direction, float& distance) {
    // A shape that already holds the origin gives no hit, so the ray passes out of it freely.
    if (Contains(shape, pose, origin)) return false;
    const Quat inv = glm::inverse(pose.rotation);
    const Vec3 o = inv * (origin - pose.center);
    const Vec3 d = inv * direction;
    if (shape == Collider::Shape::Box) {
        float enter = 0.0f, exit = std::numeric_limits<float>::max();
        for (int i = 0; i < 3; ++i) {
            const float h = pose.halfExtents[i];
            if (std::abs(d[i]) < 1e-12f) {
                if (std::abs(o[i]) > h) return false;  // parallel to this slab and outside it
                continue;
            }
            // With half extent 1, origin -3 and direction 1 the slab spans t from 2 to 4; a
            // negative direction needs the swap.
            float t0 = (-h - o[i]) / d[i], t1 = (h - o[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            exit = std::min(exit, t1);
            // Since enter starts at 0, this also drops a box wholly behind the origin.
            if (enter > exit) return false;
        }
        distance = enter;
        return true;
    }
    const float r = pose.radius;
    const float h = 0.5f * pose.height - r;
    float best = std::numeric_limits<float>::max();
    const float a = d.x * d.x + d.z * d.z;
    if (a > 1e-12f) {  // the straight side
        const float b = o.x * d.x + o.z * d.z;
        const float disc = b * b - a * (o.x * o.x + o.z * o.z - r * r);
        if (disc >= 0.0f) {
            const float t = (-b - std::sqrt(disc)) / a;
            // The side is solved as an endless cylinder; a hit beyond the straight part is left to
            // the cap spheres.
            const float y = o.y + t * d.y;
            if (t >= 0.0f && y >= -h && y <= h) best = t;
        }
    }
    RaySphere(o, d, Vec3(0, h, 0), r, best);
    RaySphere(o, d, Vec3(0, -h, 0), r, best);
    if (best == std::numeric_limits<float>::max()) return false;
    distance = best;
    return true;
}
