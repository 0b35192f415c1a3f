// The first-person character controller: a kinematic capsule that slides along solid colliders,
// snaps to the ground and falls under gravity.
#include <algorithm>
#include <cmath>

#include "platform/Render.h"
#include "runtime/physics/Entry.h"

namespace {

using namespace physics_detail;

constexpr float kSkin = 0.01f;         // metres kept between the capsule and what it touches
constexpr float kSnap = 0.3f;          // metres below the capsule that still count as standing on ground
constexpr float kGroundNormalY = 0.7f; // surfaces flatter than about 45 degrees are ground
constexpr int kSlideIterations = 4;

// Nearest solid hit of a sweep. Contacts the motion does not push into (touching surfaces,
// moving out of an overlap) do not block, so the capsule never sticks to a wall it slid along.
struct SolidSweep : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self;
    btVector3 motion;
    btVector3 normal{0, 0, 0};
    SolidSweep(const btCollisionObject* self, const btVector3& motion) : self(self), motion(motion) {
        m_collisionFilterGroup = kQuery;
        m_collisionFilterMask = kStatic | kBody;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask) || (proxy->m_collisionFilterGroup & kTrigger))
            return false;
        return static_cast<const btCollisionObject*>(proxy->m_clientObject) != self;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= -1e-6f * motion.length()) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
        }
        return m_closestHitFraction;
    }
};

float WrapPitch(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

}  // namespace

float BulletPhysics::Sweep(const Entry& capsule, const Vec3& center, const Vec3& motion, Vec3& normal) const {
    const btCollisionObject& object = capsule.object;
    const btQuaternion rotation = object.getWorldTransform().getRotation();
    SolidSweep result(&object, ToBt(motion));
    const auto* shape = static_cast<const btConvexShape*>(object.getCollisionShape());
    const btTransform from(rotation, ToBt(center)), to(rotation, ToBt(center + motion));
    staticWorld_->convexSweepTest(shape, from, to, result);
    world_->convexSweepTest(shape, from, to, result);  // bodies; nearer hits only
    if (!result.hasHit()) return 1.0f;
    normal = Vec3(result.normal.x(), result.normal.y(), result.normal.z());
    const float l = glm::length(normal);
    normal = l > 0.0f ? normal / l : Vec3(0, 1, 0);
    return result.m_closestHitFraction;
}

Vec3 BulletPhysics::Slide(Entry& capsule, Vec3 center, Vec3 motion, int iterations) {
    for (int i = 0; i < iterations; ++i) {
        const float length = glm::length(motion);
        if (length < 1e-6f) break;
        Vec3 normal;
        const float f = Sweep(capsule, center, motion, normal);
        if (f >= 1.0f) return center + motion;
        center += motion / length * std::max(0.0f, f * length - kSkin);
        const Vec3 rest = motion * (1.0f - f);
        motion = rest - normal * glm::dot(rest, normal);  // slide along what was hit
    }
    return center;
}

void BulletPhysics::Posture(Controller& c) {
    if (!c.capsule) return;
    Collider& capsule = *c.capsule->collider;
    // Never below the capsule's own two half spheres.
    const float height = c.fpc->Crouched() ? std::max(c.fpc->CrouchHeight(), 2.0f * capsule.Radius()) : c.standHeight;
    if (capsule.Height() == height) return;
    capsule.SetHeight(height);
    capsule.SetCenter(c.standCenter - Vec3(0.0f, 0.5f * (c.standHeight - height), 0.0f));
    SyncEntry(*c.capsule);
    c.settled = false;
}

bool BulletPhysics::CanStand(const FirstPersonController& f) const {
    for (const Controller& c : controllers_) {
        if (c.fpc != &f || !c.capsule || !c.capsule->inWorld) continue;
        const float rise = c.standHeight - c.capsule->collider->Height();
        if (rise <= 0.0f) return true;
        // The crouched capsule swept up to where the standing one's top would be.
        Vec3 normal;
        return Sweep(*c.capsule, c.capsule->pose.center, Vec3(0.0f, rise, 0.0f), normal) >= 1.0f;
    }
    return true;
}

void BulletPhysics::MoveController(Controller& c, float dt) {
    FirstPersonController& f = *c.fpc;
    if (!f.Object().ActiveInHierarchy()) return;
    Posture(c);
    if (!f.Enabled()) return;
    Transform& body = f.Object().GetTransform();

    // Target speed: strafe when x is not 0, replaced by backward or forward by the sign of y.
    const Vec2 axis = f.RunAxis();
    float speed = 0.0f;
    if (axis.x != 0.0f) speed = f.StrafeSpeed();
    if (axis.y < 0.0f) speed = f.BackwardSpeed();
    if (axis.y > 0.0f) speed = f.ForwardSpeed();
    Vec3 horizontal(0.0f);
    if (axis != Vec2(0.0f)) {
        // Relative to the camera's heading, yaw only: looking down does not slow the walk.
        const Transform& view = f.GetCamera() ? f.GetCamera()->Object().GetTransform() : body;
        const float yaw = glm::radians(view.Euler().y);
        const Vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
        const Vec3 right(forward.z, 0.0f, -forward.x);
        horizontal = glm::normalize(axis.x * right + axis.y * forward) * speed * dt;
    }

    Entry* capsule = c.capsule;
    if (!capsule || !capsule->inWorld) {  // no solid capsule: nothing to collide with
        c.settled = false;
        body.SetPosition(body.Position() + horizontal);
        return;
    }
    const Vec3 start = body.Position();
    // A player standing still on unchanged ground stays where the last sweep left them.
    if (c.settled && axis == Vec2(0.0f) && f.grounded && start == c.settledAt && staticEpoch_ == c.settledEpoch)
        return;
    const Vec3 offset = capsule->pose.center - start;
    Vec3 center = Slide(*capsule, start + offset, horizontal, kSlideIterations);

    Vec3 normal;
    if (f.grounded) {
        const float hit = Sweep(*capsule, center, Vec3(0, -kSnap, 0), normal);
        if (hit < 1.0f && normal.y > kGroundNormalY) {
            center.y -= std::max(0.0f, hit * kSnap - kSkin);
            f.fallSpeed = 0.0f;
        } else {
            f.grounded = false;  // walked off an edge
        }
    }
    if (!f.grounded) {
        f.fallSpeed += f.Gravity() * dt;
        const float drop = f.fallSpeed * dt;
        const float hit = drop > 0.0f ? Sweep(*capsule, center, Vec3(0, -drop, 0), normal) : 1.0f;
        if (hit < 1.0f && normal.y > kGroundNormalY) {
            center.y -= std::max(0.0f, hit * drop - kSkin);
            f.grounded = true;
            f.fallSpeed = 0.0f;
        } else if (hit < 1.0f) {
            center = Slide(*capsule, center, Vec3(0, -drop, 0), kSlideIterations);  // off an edge or a steep slope
        } else {
            center.y -= drop;
        }
    }
    body.SetPosition(center - offset);
    SyncEntry(*capsule);
    c.settled = axis == Vec2(0.0f) && f.grounded && f.fallSpeed == 0.0f;
    c.settledAt = body.Position();
    c.settledEpoch = staticEpoch_;
}

void BulletPhysics::ApplyLook() {
    for (Controller& c : controllers_) {
        FirstPersonController& f = *c.fpc;
        if (!f.Enabled() || !f.Object().ActiveInHierarchy()) continue;
        const Vec2 look = f.LookAxis();
        if (look == Vec2(0.0f)) continue;
        Transform& body = f.Object().GetTransform();
        body.SetRotation(glm::angleAxis(glm::radians(look.x * f.LookFactor().x), Vec3(0, 1, 0)) * body.Rotation());
        if (Camera* cam = f.GetCamera()) {
            // Positive pitch looks down, so a positive look y (dragging up) lowers the pitch.
            Transform& view = cam->Object().GetTransform();
            const Vec3 e = view.LocalEuler();
            const Vec2 limits = f.PitchLimits();
            const float pitch = std::clamp(WrapPitch(e.x) - look.y * f.LookFactor().y, limits.x, limits.y);
            view.SetLocalEuler({pitch, e.y, e.z});
        }
    }
}
