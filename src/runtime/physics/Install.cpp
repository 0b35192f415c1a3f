/*
 * Registers the component types scenes can name, then gives the runtime ownership of one
 * BulletPhysics, which the services and script steps share by address.
 */
#include "runtime/physics/Install.h"

#include "runtime/core/Runtime.h"
#include "runtime/physics/BulletPhysics.h"
#include "runtime/physics/PhysicsSteps.h"

void InstallPhysics(Runtime& runtime) {
    Registry& r = runtime.registry;
    r.Add<BoxCollider>("BoxCollider");
    r.Add<CapsuleCollider>("CapsuleCollider");
    r.Add<FirstPersonController>("FirstPersonController");

    BulletPhysics& physics = runtime.AddSubsystem(std::make_unique<BulletPhysics>());
    runtime.MutableServices().physics = &physics;
    AddPhysicsSteps(runtime.steps, physics);
}
