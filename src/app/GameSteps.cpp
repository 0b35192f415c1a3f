/*
 * Adds script steps that check or wait for the state of scene objects. Each step takes its
 * arguments as text, checks their count, resolves paths through the context and returns an empty
 * string for success or a message saying what was found instead. Only the waiting step runs
 * frames; the expect steps judge the scene as it stands.
 */
#include "app/GameSteps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/AimSteps.h"

#include "platform/GameObject.h"
#include "platform/NavAgent.h"
#include "runtime/core/Script.h"

namespace {
// The whole text must be a number: "2.5" passes, "2.5m" leaves end on the 'm' and fails, and an
// empty text fails because end never moves. out is written even on failure, so callers must test
// the result first.
bool ParseNumber(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0' && end != s.c_str();
}

// Fixed with three decimals, so 2.5 reads "2.500 m" and limit and distance line up in a message.
std::string Metres(float v) {
    std::ostringstream o;
    o.precision(3);
    o << std::fixed << v << " m";
    return o.str();
}

// expect-near / expect-far: the distance between two objects' world positions against a limit.
ScriptStep DistanceStep(bool near) {
    // near is captured by value because the step is stored and run long after DistanceStep has
    // returned.
    return [near](ScriptContext& ctx, const std::vector<std::string>& a) {
        const std::string name = near ? "expect-near" : "expect-far";
        if (a.size() != 3) return "usage: " + name + " PATH OTHER METRES";
        float limit = 0.0f;
        if (!ParseNumber(a[2], limit) || limit < 0.0f) return "'" + a[2] + "' is not a distance in metres";
        std::string error;
        GameObject* one = ctx.ResolveObject(a[0], error);
        if (!one) return error;
        GameObject* other = ctx.ResolveObject(a[1], error);
        if (!other) return error;
        const float d = glm::distance(one->GetTransform().Position(), other->GetTransform().Position());
        // The two steps are opposites at the limit: with limit 2, a distance of exactly 2 passes
        // expect-near and fails expect-far.
        if (near ? d <= limit : d > limit) return std::string();
        return "expected '" + one->Path() + "' " + (near ? "within " : "farther than ") + Metres(limit) + " of '" +
               other->Path() + "', found " + Metres(d);
    };
}
// wait-near: runs frames until the two objects are within the distance, failing after SECONDS.
std::string WaitNear(ScriptContext& ctx, const std::vector<std::string>& a) {
    if (a.size() != 4) return std::string("usage: wait-near PATH OTHER METRES SECONDS");
    float limit = 0.0f, seconds = 0.0f;
    if (!ParseNumber(a[2], limit) || limit < 0.0f) return "'" + a[2] + "' is not a distance in metres";
    if (!ParseNumber(a[3], seconds) || seconds < 0.0f) return "'" + a[3] + "' is not a time in seconds";
    std::string error;
    GameObject* one = ctx.ResolveObject(a[0], error);
    if (!one) return error;
    GameObject* other = ctx.ResolveObject(a[1], error);
    if (!other) return error;
    // Reads both positions afresh on each call, since either object may move while frames run.
    const auto distance = [&] { return glm::distance(one->GetTransform().Position(), other->GetTransform().Position()); };
    // Measured before any frame runs, so objects already close enough pass at once, even with
    // SECONDS 0.
    float closest = distance();
    // The distance is tested ahead of the time. With 0.25 s frames and SECONDS 1, four frames run,
    // and an approach on the fourth still passes.
    for (float waited = 0.0f; closest > limit; waited += ctx.frameSeconds) {
        if (waited >= seconds)
            return "'" + one->Path() + "' did not come within " + Metres(limit) + " of '" + other->Path() + "' in " +
                   a[3] + " s; closest " + Metres(closest);
        ctx.RunFrames(1);
        // Keeps the smallest distance seen at a frame's end, which both ends the loop and tells
        // the reader of a failure how close it came.
        closest = std::min(closest, distance());
    }
    return std::string();
}
}  // namespace

void AddGameSteps(ScriptSteps& steps) {
    // The aim steps keep a reference to this same steps object and look up other steps by name
    // when they run, so those may be added later than this call.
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
                  // Compares the transforms themselves, so a second object of the same name does
                  // not pass, nor does a grandparent. A root object has a null parent and gets its
                  // own wording below.
                  if (actual == &parent->GetTransform()) return std::string();
                  return "expected the parent of '" + child->Path() + "' to be '" + parent->Path() + "', found " +
                         (actual ? "'" + actual->Object().Path() + "'" : std::string("none (a root object)"));
              });
    steps.Add("expect-near", "expect-near PATH OTHER METRES", DistanceStep(true));
    steps.Add("expect-far", "expect-far PATH OTHER METRES", DistanceStep(false));
    steps.Add("wait-near", "wait-near PATH OTHER METRES SECONDS", WaitNear);
    steps.Add("expect-speed", "expect-speed PATH VALUE",
              [](ScriptContext& ctx, const std::vector<std::string>& a) {
                  if (a.size() != 2) return std::string("usage: expect-speed PATH VALUE");
                  float want = 0.0f;
                  if (!ParseNumber(a[1], want)) return "'" + a[1] + "' is not a speed";
                  std::string error;
                  GameObject* o = ctx.ResolveObject(a[0], error);
                  if (!o) return error;
                  const NavAgent* agent = o->GetComponent<NavAgent>();
                  if (!agent) return "'" + o->Path() + "' has no navigation agent";
                  // The tolerance absorbs float rounding, such as a speed that was computed rather
                  // than set. It reads the agent's Speed(), not how far the object moved; the
                  // message adds whether the agent is stopped.
                  if (std::abs(agent->Speed() - want) <= 1e-4f) return std::string();
                  std::ostringstream m;
                  m << "expected the agent of '" << o->Path() << "' at speed " << want << ", found " << agent->Speed()
                    << (agent->IsStopped() ? " (stopped)" : "");
                  return m.str();
              });
}
