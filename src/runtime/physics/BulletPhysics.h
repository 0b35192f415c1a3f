#pragma once
// Colliders, trigger notices, ray casts and the character controller on Bullet's collision
// module (no dynamics). Every fixed step: controllers move, collider poses are synced, and
// trigger/body overlaps are compared with the last step's to send enter and leave notices.
// Only colliders whose object noted a change (moved, activated, collider edited) are re-posed.
// Ray casts see triggers and bodies as they stand at the call, statics as of the last step
// (anything switched off is ignored at once).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CharacterController.h"
#include "platform/Physics.h"
#include "runtime/core/Engine.h"
#include "runtime/physics/ColliderGeometry.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;

class BulletPhysics : public Subsystem, public Physics {
public:
    BulletPhysics();
    ~BulletPhysics() override;

    // Subsystem
    void SceneLoaded(Scene& scene) override { Attach(scene); }
    void SceneUnloading(Scene&) override { Detach(); }
    void FixedStep(Scene& scene, const Time& time) override;
    void AfterUpdate(Scene& scene, const Time& time) override;

    // Physics
    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                 RayStops stops = RayStops::Everything) const override;
    bool RaycastFromCamera(const Camera& camera, const Vec2& viewportPoint, RaycastHit& hit,
                           RayStops stops = RayStops::Everything) const override;
    bool CanStand(const FirstPersonController& controller) const override;

    // Takes the scene's colliders and controllers (a scene built in code calls it once it is built).
    void Attach(Scene& scene);
    void Detach();
    // One fixed step of dt seconds: controller motion, then poses, then trigger notices.
    void Step(float dt);
    // The look axis of every enabled controller, applied once (a frame while game time runs).
    void ApplyLook();
    // Whether the two colliders overlap now (both live), from their current poses.
    bool Overlapping(const Collider& a, const Collider& b);

private:
    struct Entry;
    struct Controller {
        FirstPersonController* fpc;
        Entry* capsule;  // the object's solid capsule; nullptr moves the object freely
        float standHeight = 0.0f;  // the capsule as the scene gives it, the standing one
        Vec3 standCenter{0.0f};
        // Standing still on the ground it found at settledAt while the statics were at
        // settledEpoch: nothing to sweep until one of them changes or the axis moves.
        bool settled = false;
        Vec3 settledAt{0.0f};
        uint64_t settledEpoch = 0;
    };

    // Watches one object with colliders: when it changes, its colliders wait for the next sync.
    struct Watch final : ObjectWatcher {
        BulletPhysics* physics = nullptr;
        std::vector<Entry*> entries;  // the object's colliders, in component order
        void ObjectChanged(GameObject& object) override;
    };
    // Adds, removes and poses one collider; re-posed only when it or an ancestor moved.
    void SyncEntry(Entry& e);
    btCollisionWorld& WorldOf(const Entry& e) const;
    // Tells the broadphase of a plain trigger's move once its shape leaves the box it has there.
    void UpdateTriggerBox(Entry& e, const Vec3& motion);
    // Syncs the entries noted as changed since the last call.
    void SyncChanged();
    void SyncMoving();
    static bool Touching(const Entry& a, const Entry& b);
    void MoveController(Controller& c, float dt);
    // Gives the capsule the controller's posture (crouched or standing), feet in place.
    void Posture(Controller& c);
    // Moves the capsule by motion, sliding along what it hits; returns the new object position.
    Vec3 Slide(Entry& capsule, Vec3 position, Vec3 motion, int iterations);
    // Sweeps the capsule from position by motion; the fraction travelled before a hit (1 = none).
    float Sweep(const Entry& capsule, const Vec3& position, const Vec3& motion, Vec3& normal) const;
    void ComputeOverlaps(std::vector<uint64_t>& out);
    void Deliver(const std::vector<uint64_t>& leaves, const std::vector<uint64_t>& enters);

    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;  // triggers and bodies: the pairs
    std::unique_ptr<btCollisionWorld> world_;
    // Solid statics apart: they never pair, so a moving trigger's box is not checked against them.
    std::unique_ptr<btBroadphaseInterface> staticBroadphase_;
    std::unique_ptr<btCollisionWorld> staticWorld_;

    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Entry>> entries_;  // scene order; index is the pair key's half
    std::vector<std::unique_ptr<Watch>> watches_;  // one per object with colliders
    std::vector<Entry*> moving_;                   // triggers and bodies
    std::vector<Entry*> changed_, syncing_;        // noted since the last sync, each once
    std::vector<Controller> controllers_;
    uint64_t staticEpoch_ = 0;                     // counts every change to the solid statics
    std::vector<uint64_t> overlaps_;               // last step's pairs, (low index << 32) | high index, sorted
    uint64_t poses_ = 0;                           // counts every new pose given to Bullet
    uint64_t overlapsAt_ = 0;                      // the pose count overlaps_ was computed at
    std::vector<uint64_t> scratch_, leaves_, enters_;
};
