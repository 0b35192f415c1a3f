#pragma once
// What the collision world keeps per collider; shared by the physics sources only.
#include <algorithm>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "platform/GameObject.h"

#include "runtime/physics/BulletPhysics.h"

namespace physics_detail {

// Collision filter groups. Every pair needs a trigger on one side and a body on the other, so
// statics never pair with anything and triggers never pair with triggers; queries (rays, sweeps)
// reach every group.
constexpr int kStatic = 1 << 6;
constexpr int kTrigger = 1 << 7;
constexpr int kBody = 1 << 8;
constexpr int kQuery = 1 << 9;

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btTransform ToBt(const Quat& q, const Vec3& p) { return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(p)); }

// The box a box or capsule shape gives itself at pose t, from its half box when unturned: the
// sums Bullet's own getAabb makes, without reading the shape (a cache miss every step).
inline btVector3 UnturnedHalf(const btCollisionShape& shape) {
    btVector3 low, high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    return high;
}
inline void TurnedBox(const btVector3& half, const btTransform& t, btVector3& low, btVector3& high) {
    const btMatrix3x3 b = t.getBasis().absolute();
    const btVector3 extent = half.dot3(b[0], b[1], b[2]);
    low = t.getOrigin() - extent;
    high = t.getOrigin() + extent;
}

}  // namespace physics_detail

// What a moving collider reads every step comes first, together, before Bullet's large object.
struct BulletPhysics::Entry {
    Collider* collider = nullptr;
    uint32_t index = 0;
    int group = 0;
    int mask = 0;
    bool moving = false;  // trigger or body: ray casts sync it first
    bool inWorld = false;
    bool changed = false;  // waiting in changed_
    // The transform's world version and the collider's own size when it was last posed. While
    // they hold the collider has not moved.
    uint64_t worldVersion = 0;
    Vec3 center{0.0f};
    Vec3 size{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
    ColliderPose pose;    // as last given to Bullet
    uint64_t posedAt = 0;  // the physics' pose count when Bullet last got a new pose or shape for it
    // A plain trigger's box in the broadphase: its shape's box stretched along its last motion.
    // While the shape's box stays inside, the broadphase is not told of the move.
    bool boxed = false;
    btVector3 boxLow, boxHigh;
    btVector3 half;  // the shape's own box at no turn, half of it
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object;

    bool Unchanged() const {
        return collider->Object().GetTransform().WorldVersion() == worldVersion && collider->Center() == center &&
               collider->Size() == size && collider->Radius() == radius && collider->Height() == height;
    }
    // Called just before the pose is read, so the version belongs to the pose given to Bullet.
    void Remember() {
        worldVersion = collider->Object().GetTransform().WorldVersion();
        center = collider->Center();
        size = collider->Size();
        radius = collider->Radius();
        height = collider->Height();
    }

    void MakeShape() {
        if (collider->GetShape() == Collider::Shape::Box) {
            auto box = std::make_unique<btBoxShape>(physics_detail::ToBt(pose.halfExtents));
            const float smallest = std::min({pose.halfExtents.x, pose.halfExtents.y, pose.halfExtents.z});
            if (smallest < 2.0f * box->getMargin()) box->setMargin(0.5f * smallest);  // thin boxes keep their size
            shape = std::move(box);
        } else {
            shape = std::make_unique<btCapsuleShape>(pose.radius, pose.height - 2.0f * pose.radius);
        }
        object.setCollisionShape(shape.get());
        half = physics_detail::UnturnedHalf(*shape);
    }
};
