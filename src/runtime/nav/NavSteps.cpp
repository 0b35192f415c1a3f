#include "runtime/nav/NavSteps.h"

#include <cmath>
#include <cstdio>

#include "platform/CharacterController.h"
#include "platform/Scene.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Script.h"
#include "runtime/nav/DetourNav.h"

namespace {

constexpr float kArrival = 0.5f;       // metres from the target that count as there
constexpr float kCornerReach = 0.3f;   // metres from a path corner before aiming at the next
constexpr float kStuckSeconds = 3.0f;  // this long without getting nearer means stuck
constexpr float kProgress = 0.2f;      // metres nearer that count as getting anywhere
constexpr float kHiddenSeconds = 20.0f; // the controls hidden this long in one walk: the time counts again

float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::string Where(const Vec3& p) {
    char s[64];
    std::snprintf(s, sizeof s, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return s;
}

FirstPersonController* FindPlayer(Scene& scene) {
    for (auto& o : scene.Objects())
        if (o->Tag() == "Player" && o->ActiveInHierarchy())
            if (auto* c = o->GetComponent<FirstPersonController>()) return c;
    return nullptr;
}

// How a walk turns and pushes. In a scene that shows the player's stick and look field, through
// them, as a thumb on each would (a recording of it replays); in a bare scene, on the controller.
class Hands {
public:
    Hands(ScriptContext& ctx, const ScriptSteps& steps, FirstPersonController& c, bool run)
        : ctx_(ctx), stick_(steps.Find("stick")), look_(steps.Find("look-toward")), lift_(steps.Find("look")), controller_(c), push_(run ? kRunPush : kWalkPush) {
        byHand_ = stick_ && look_ && Step(stick_, {"0", Num(push_)}).empty();
    }

    // For the coming frame: towards the point, turning as we go. False while the controls are
    // hidden (a scare or a view takes the screen): the walk stands and waits for them.
    bool Towards(const Vec3& aim) {
        Transform& body = controller_.GetTransform();
        const Vec3 at = body.Position();
        if (!byHand_) {
            Vec3 euler = body.Euler();
            euler.y = glm::degrees(std::atan2(aim.x - at.x, aim.z - at.z));
            body.SetEuler(euler);
            controller_.SetLookAxis(Vec2(0.0f));
            controller_.SetRunAxis(Vec2(0.0f, 1.0f));
            return true;
        }
        // The look field hidden (a view taking the screen): stand until it is back.
        if (!Step(look_, {Num(aim.x), Num(aim.y), Num(aim.z), "level"}).empty()) {
            Step(stick_, {"0", "0"});
            return false;
        }
        // The stick leans towards the point from where we face, so a turn under way still walks there.
        const Vec3 f = body.Forward();
        const float off = std::atan2(aim.x - at.x, aim.z - at.z) - std::atan2(f.x, f.z);
        return Step(stick_, {Num(std::sin(off) * push_), Num(std::cos(off) * push_)}).empty();
    }

    // Both thumbs up: the stick reads 0 from the next frame.
    void Let() {
        if (byHand_) {
            Step(stick_, {"0", "0"});
            Step(lift_, {"off"});
        } else {
            controller_.SetRunAxis(Vec2(0.0f));
        }
    }

private:
    std::string Step(const ScriptSteps::Entry* e, const std::vector<std::string>& args) {
        return e ? e->step(ctx_, args) : "not installed";
    }
    static std::string Num(float v) {
        char s[32];
        std::snprintf(s, sizeof s, "%.4f", v);
        return s;
    }
    static constexpr float kWalkPush = 0.6f;  // short of the run threshold
    static constexpr float kRunPush = 1.0f;

    ScriptContext& ctx_;
    const ScriptSteps::Entry* stick_;
    const ScriptSteps::Entry* look_;
    const ScriptSteps::Entry* lift_;
    FirstPersonController& controller_;
    float push_;
    bool byHand_ = false;
};

std::string WalkTo(ScriptContext& ctx, const ScriptSteps& steps, DetourNav& nav, const std::string& path, const Vec3& goal,
                   float arrival, bool run) {
    FirstPersonController* controller = FindPlayer(*ctx.engine.CurrentScene());
    if (!controller) return "walkto: no active object tagged \"Player\" has a FirstPersonController";
    if (!controller->Enabled()) return "walkto: the player's FirstPersonController is disabled";
    Transform& body = controller->GetTransform();

    std::vector<Vec3> corners;
    size_t next = 0;
    auto plan = [&] {
        next = 0;
        return nav.World().FindPath(body.Position(), goal, corners);
    };
    if (!plan()) return "walkto " + path + ": the scene has no navmesh";
    float length = 0.0f;
    Vec3 from = body.Position();
    for (const Vec3& c : corners) length += Flat(from, c), from = c;
    // Twice the walk at forward speed, plus time to turn and start.
    const float speed = std::max(controller->ForwardSpeed(), 0.1f);
    const float timeout = 2.0f * length / speed + 5.0f;

    float elapsed = 0.0f, best = Flat(body.Position(), goal), bestAt = 0.0f, hidden = 0.0f;
    bool replanned = false;
    std::string outcome;
    Hands hands(ctx, steps, *controller, run);
    while (true) {
        const Vec3 at = body.Position();
        const float left = Flat(at, goal);
        if (left <= arrival) break;
        if (left < best - kProgress) best = left, bestAt = elapsed;
        const bool stuck = elapsed - bestAt > kStuckSeconds;
        if (stuck && !replanned) {
            replanned = true;
            bestAt = elapsed;
            plan();
        } else if (stuck || elapsed > timeout) {
            outcome = "walkto " + path + ": " + (stuck ? "stuck" : "timed out") + " at " + Where(at) + ", " +
                      std::to_string(left) + " m from " + Where(goal) + " after " + std::to_string(elapsed) + " s";
            break;
        }
        while (next + 1 < corners.size() && Flat(at, corners[next]) < kCornerReach) ++next;
        const Vec3 aim = next < corners.size() && Flat(at, corners[next]) >= kCornerReach ? corners[next] : goal;
        const bool walking = hands.Towards(aim);
        ctx.RunFrames(1);
        if (walking || (hidden += ctx.frameSeconds) > kHiddenSeconds) elapsed += ctx.frameSeconds;
        if (!ctx.engine.CurrentScene() || FindPlayer(*ctx.engine.CurrentScene()) != controller)
            return "walkto " + path + ": the scene changed on the way";
    }
    hands.Let();
    return outcome;
}

}  // namespace

void AddNavSteps(ScriptSteps& steps, DetourNav& nav) {
    // WITHIN: stop this many metres short (beside a cabinet or a machine rather than inside it).
    // X Y Z: a point of the floor, to walk round what the navmesh does not avoid (a tripwire).
    // run: the stick pushed all the way, a run while the stamina lasts.
    steps.Add("walkto", "walkto PATH [WITHIN] [run] | walkto X Y Z [WITHIN] [run]", [&nav, &steps](ScriptContext& ctx, std::vector<std::string> a) {
        const std::string usage = "usage: walkto PATH [WITHIN] [run] | walkto X Y Z [WITHIN] [run]";
        const bool run = !a.empty() && a.back() == "run";
        if (run) a.pop_back();
        Vec3 goal;
        std::string path;
        size_t rest = 1;
        if (a.size() >= 3) {
            goal = Vec3(std::stof(a[0]), std::stof(a[1]), std::stof(a[2]));
            path = Where(goal);
            rest = 3;
        } else if (!a.empty()) {
            std::string error;
            GameObject* target = ctx.ResolveObject(a[0], error);
            if (!target) return error;
            goal = target->GetTransform().Position();
            path = a[0];
        }
        if (a.empty() || a.size() > rest + 1) return usage;
        const float within = a.size() == rest + 1 ? std::stof(a[rest]) : kArrival;
        if (!(within > 0.0f)) return std::string("walkto: WITHIN must be a positive distance in metres");
        return WalkTo(ctx, steps, nav, path, goal, within, run);
    });
}
