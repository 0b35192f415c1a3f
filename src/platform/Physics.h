#pragma once
// Colliders, trigger notices and ray casts. A trigger reports the bodies that enter and leave it,
// computed each fixed step; a disabled or deactivated collider leaves its overlaps silently.
#include <string>

#include "Component.h"
#include "Math.h"

class Camera;
class FirstPersonController;
class GameObject;

class Collider : public Component {
public:
    enum class Shape { Box, Capsule };

    Shape GetShape() const { return shape_; }
    bool IsTrigger() const { return isTrigger_; }
    // A body is a moving collider that triggers report (player, Nurse, spear, baby figure).
    bool IsBody() const { return isBody_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e) {
        enabled_ = e;
        Changed();
    }

    // Box: centre and full size in local space. Capsule: centre, radius and full height along local Y.
    const Vec3& Center() const { return center_; }
    const Vec3& Size() const { return size_; }
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    void SetCenter(const Vec3& c) {
        center_ = c;
        Changed();
    }
    void SetSize(const Vec3& s) {
        size_ = s;
        Changed();
    }
    void SetRadius(float r) {
        radius_ = r;
        Changed();
    }
    void SetHeight(float h) {
        height_ = h;
        Changed();
    }
    void SetShape(Shape s) {
        shape_ = s;
        Changed();
    }
    void SetTrigger(bool t) {
        isTrigger_ = t;
        Changed();
    }
    void SetBody(bool b) {
        isBody_ = b;
        Changed();
    }

    // Static geometry the navmesh bake walks on, or avoids.
    bool IsWalkable() const { return walkable_; }
    bool IsNavObstacle() const { return navObstacle_; }

    void Bind(Binder& b) override;

    // Runtime-private slot for the physics backend.
    void* backendData = nullptr;

protected:
    // Tells the object's watcher (the physics) that this collider needs posing again.
    void Changed();

    Shape shape_ = Shape::Box;
    bool isTrigger_ = false;
    bool isBody_ = false;
    bool enabled_ = true;
    bool walkable_ = false;
    bool navObstacle_ = false;
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

class BoxCollider : public Collider {
public:
    BoxCollider() { shape_ = Shape::Box; }
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() { shape_ = Shape::Capsule; }
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;
    Vec3 point{0.0f};
    float distance = 0.0f;
    const std::string& Tag() const;
};

class Physics {
public:
    // What stops a ray: every collider, or everything but the trigger volumes that are not
    // bodies (interaction zones, room volumes), so a shot passes a zone and still meets the Nurse.
    enum class RayStops { Everything, SkipZones };

    virtual ~Physics() = default;
    // First collider hit (triggers count unless skipped) along an unlimited ray; colliders the
    // ray starts inside are ignored.
    virtual bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                         RayStops stops = RayStops::Everything) const = 0;
    // The same from a camera through a viewport point ((0.5, 0.5) is the centre).
    virtual bool RaycastFromCamera(const Camera& camera, const Vec2& viewportPoint, RaycastHit& hit,
                                   RayStops stops = RayStops::Everything) const = 0;
    // Whether the crouched controller's body has room to stand up where it is: nothing solid in
    // the way of its capsule rising to its full height. True when it is not crouched.
    virtual bool CanStand(const FirstPersonController& controller) const = 0;
};
