#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
#include <cstdint>
#include <string>
#include <vector>

#include "Math.h"

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Object() const { return owner_; }
    Transform* Parent() const { return parent_; }
    const std::vector<Transform*>& Children() const { return children_; }

    // Local pose, relative to the parent.
    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        if (p == localPosition_) return;  // an unchanged pose moves nothing (animations re-apply theirs every frame)
        localPosition_ = p;
        Invalidate();
    }
    void SetLocalRotation(const Quat& r) {
        if (r == localRotation_) return;
        localRotation_ = r;
        Invalidate();
    }
    void SetLocalScale(const Vec3& s) {
        if (s == localScale_) return;
        localScale_ = s;
        Invalidate();
    }
    Vec3 LocalEuler() const { return EulerFromQuat(localRotation_); }
    void SetLocalEuler(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    // World pose.
    Vec3 Position() const { return Vec3(WorldMatrix()[3]); }
    Quat Rotation() const {
        if (!worldCached_) WorldMatrix();  // computes the world rotation with the matrix
        return worldRotation_;
    }
    Vec3 Euler() const { return EulerFromQuat(Rotation()); }
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetEuler(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    const glm::mat4& WorldMatrix() const;
    // Changes whenever the world pose may have moved since WorldMatrix() last computed it (the
    // object's own pose, an ancestor's, or its parent): compare it instead of the pose.
    uint64_t WorldVersion() const { return worldVersion_; }

    // Direction vectors in world space.
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }

    // Re-parents this transform (nullptr = scene root). keepWorldPose keeps where it stands in the world.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    // Direct child by name, or a path "A/B" below this transform.
    Transform* Find(const std::string& path) const;

private:
    // Drops the cached world matrix of this transform and every descendant. A cached child
    // implies a cached parent, so a subtree under an uncached transform is uncached already.
    void Invalidate();

    // What a change reads and writes down the tree comes first, beside the owner's watcher.
    GameObject& owner_;
    mutable bool worldCached_ = false;
    uint64_t worldVersion_ = 0;
    std::vector<Transform*> children_;
    Transform* parent_ = nullptr;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // cached with world_, the same product as the parents'
};
