#include "runtime/physics/PhysicsSteps.h"

#include "platform/CharacterController.h"
#include "platform/Scene.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Script.h"
#include "runtime/physics/BulletPhysics.h"

namespace {

// The collider of obj that plays the role: a body, or a trigger volume.
Collider* ColliderOf(GameObject& obj, bool body) {
    for (Collider* c : obj.GetComponents<Collider>())
        if (body ? c->IsBody() : c->IsTrigger()) return c;
    return nullptr;
}

}  // namespace

void AddPhysicsSteps(ScriptSteps& steps, BulletPhysics& physics) {
    steps.Add("teleport", "teleport PATH TARGET | teleport PATH X Y Z [YAW]  (put PATH at TARGET's world pose, or at a point facing YAW degrees)",
              [](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
                  if (a.size() != 2 && a.size() != 4 && a.size() != 5) return "usage: teleport PATH TARGET | teleport PATH X Y Z [YAW]";
                  std::string error;
                  GameObject* obj = ctx.ResolveObject(a[0], error);
                  if (!obj) return error;
                  Transform& t = obj->GetTransform();
                  if (a.size() == 2) {
                      GameObject* target = ctx.ResolveObject(a[1], error);
                      if (!target) return error;
                      t.SetPosition(target->GetTransform().Position());
                      t.SetRotation(target->GetTransform().Rotation());
                  } else {
                      t.SetPosition(Vec3(std::stof(a[1]), std::stof(a[2]), std::stof(a[3])));
                      if (a.size() == 5) t.SetEuler(Vec3(0.0f, std::stof(a[4]), 0.0f));
                  }
                  // The controller keeps no position of its own; only its fall starts again.
                  if (auto* fpc = obj->GetComponent<FirstPersonController>()) {
                      fpc->fallSpeed = 0.0f;
                      fpc->grounded = false;
                  }
                  return "";
              });

    steps.Add("expect-inside", "expect-inside PATH VOLUME true|false  (PATH's body overlaps VOLUME's trigger now)",
              [&physics](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
                  if (a.size() != 3 || (a[2] != "true" && a[2] != "false"))
                      return "usage: expect-inside PATH VOLUME true|false";
                  std::string error;
                  GameObject* obj = ctx.ResolveObject(a[0], error);
                  if (!obj) return error;
                  GameObject* volume = ctx.ResolveObject(a[1], error);
                  if (!volume) return error;
                  Collider* body = ColliderOf(*obj, true);
                  if (!body) return "'" + obj->Path() + "' has no body collider";
                  Collider* trigger = ColliderOf(*volume, false);
                  if (!trigger) return "'" + volume->Path() + "' has no trigger collider";
                  const bool want = a[2] == "true";
                  const bool inside = physics.Overlapping(*body, *trigger);
                  if (inside == want) return "";
                  return "expected '" + obj->Path() + "' " + (want ? "inside" : "outside") + " '" + volume->Path() +
                         "', but it is " + (inside ? "inside" : "outside");
              });
}
