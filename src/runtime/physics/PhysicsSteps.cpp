/*
 * Registers two script steps, one that moves an object and one that checks an overlap. Each
 * resolves its paths through the script context and answers with a string: empty on success,
 * otherwise a usage line or the reason it failed. The teleport reads all its arguments before
 * writing the transform, so a refused one moves nothing.
 */
#include "runtime/physics/PhysicsSteps.h"

#include <cstdlib>

#include "platform/CharacterController.h"
#include "platform/Scene.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Script.h"
#include "runtime/physics/BulletPhysics.h"

namespace {

// The collider of obj that plays the role: a body, or a trigger volume.
Collider* ColliderOf(GameObject& obj, bool body) {
    // The first match in component order wins, so further bodies or triggers on the same object
    // are not looked at.
    for (Collider* c : obj.GetComponents<Collider>())
        if (body ? c->IsBody() : c->IsTrigger()) return c;
    return nullptr;
}

}  // namespace

void AddPhysicsSteps(ScriptSteps& steps, BulletPhysics& physics) {
    steps.Add("teleport", "teleport PATH TARGET | teleport PATH X Y Z [YAW]  (put PATH at TARGET's world pose, or at a point facing YAW degrees)",
              [](ScriptContext& ctx, const std::vector<std::string>& a) -> std::string {
                  const char* usage = "usage: teleport PATH TARGET, or teleport PATH X Y Z [YAW]";
                  // PATH counts as an argument: 2 is the TARGET form, 4 is a bare point, 5 adds
                  // the yaw.
                  if (a.size() != 2 && a.size() != 4 && a.size() != 5) return usage;
                  std::string error;
                  GameObject* obj = ctx.ResolveObject(a[0], error);
                  if (!obj) return error;
                  Vec3 position;
                  // Kept as it is when a point comes without YAW.
                  Quat rotation = obj->GetTransform().Rotation();
                  if (a.size() == 2) {
                      GameObject* target = ctx.ResolveObject(a[1], error);
                      if (!target) return error;
                      position = target->GetTransform().Position();
                      rotation = target->GetTransform().Rotation();
                  } else {
                      float v[4] = {0, 0, 0, 0};
                      for (size_t i = 1; i < a.size(); ++i) {
                          char* end = nullptr;
                          v[i - 1] = std::strtof(a[i].c_str(), &end);
                          // No digits leave end at the start, and trailing text leaves it before
                          // the terminator, so both "abc" and "1.5m" are refused.
                          if (end == a[i].c_str() || *end) return "teleport: '" + a[i] + "' is not a number; " + usage;
                      }
                      position = Vec3(v[0], v[1], v[2]);
                      if (a.size() == 5) rotation = QuatFromEuler(Vec3(0.0f, v[3], 0.0f));
                  }
                  Transform& t = obj->GetTransform();
                  t.SetPosition(position);
                  t.SetRotation(rotation);
                  // The controller keeps no position of its own; only its fall starts again.
                  if (auto* fpc = obj->GetComponent<FirstPersonController>()) {
                      fpc->fallSpeed = 0.0f;
                      // While grounded, MoveController would snap the capsule down to ground
                      // within 0.3 m; cleared, the next move falls from zero speed and has to find
                      // ground at the new place.
                      fpc->grounded = false;
                  }
                  return "";
              });

    // The step holds physics by reference, so physics must outlive every run of it.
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
