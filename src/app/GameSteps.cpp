#include "app/GameSteps.h"

#include "app/AimSteps.h"

#include "platform/GameObject.h"
#include "runtime/core/Script.h"

void AddGameSteps(ScriptSteps& steps) {
    AddAimSteps(steps);
    steps.Add("expect-parent", "expect-parent PATH PARENT",
              [](ScriptContext& ctx, const std::vector<std::string>& a) {
                  if (a.size() != 2) return std::string("usage: expect-parent PATH PARENT");
                  std::string error;
                  GameObject* child = ctx.ResolveObject(a[0], error);
                  if (!child) return error;
                  GameObject* parent = ctx.ResolveObject(a[1], error);
                  if (!parent) return error;
                  const Transform* actual = child->GetTransform().Parent();
                  if (actual == &parent->GetTransform()) return std::string();
                  return "expected the parent of '" + child->Path() + "' to be '" + parent->Path() + "', found " +
                         (actual ? "'" + actual->Object().Path() + "'" : std::string("none (a root object)"));
              });
}
