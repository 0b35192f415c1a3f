#include "app/AimSteps.h"

#include <algorithm>
#include <cmath>

#include "platform/CharacterController.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Script.h"

namespace {

FirstPersonController* FindPlayer(Scene& scene) {
    for (auto& o : scene.Objects())
        if (o->Tag() == "Player" && o->ActiveInHierarchy())
            if (auto* c = o->GetComponent<FirstPersonController>()) return c;
    return nullptr;
}

// Where to aim at an object: the middle of its first collider (a Nurse's body, not her feet,
// also while a stun has switched it off), else its position.
Vec3 AimPoint(const GameObject& target) {
    if (const Collider* c = target.GetComponent<Collider>())
        return Vec3(target.GetTransform().WorldMatrix() * glm::vec4(c->Center(), 1.0f));
    return target.GetTransform().Position();
}

constexpr float kAimMetres = 0.12f;      // the view's centre this close to the aim point counts as on it
constexpr float kAimSeconds = 2.0f;      // a thumb that has not got there by now will not
float Wrap(float a) { return std::remainder(a, 360.0f); }

// How far the view is off the target: heading and pitch in degrees, the pitch within its limits.
Vec2 AimError(const FirstPersonController& c, const Vec3& at) {
    const Transform& view = c.GetCamera()->Object().GetTransform();
    const Vec3 d = at - view.Position();
    const float flat = std::hypot(d.x, d.z);
    const Vec3 f = c.GetTransform().Forward();
    const Vec2 limits = c.PitchLimits();
    const float pitch = std::clamp(glm::degrees(std::atan2(-d.y, flat)), limits.x, limits.y);  // positive looks down
    return Vec2(Wrap(glm::degrees(std::atan2(d.x, d.z)) - glm::degrees(std::atan2(f.x, f.z))),
                pitch - Wrap(view.LocalEuler().x));
}

// Turns the view onto the target: dragged on the look field, as a finger would, when the scene
// shows one; else the body and camera are set where such a drag would leave them, and one frame runs.
std::string Aim(ScriptContext& ctx, const ScriptSteps& steps, const std::string& path) {
    std::string error;
    GameObject* target = ctx.ResolveObject(path, error);
    if (!target) return error;
    FirstPersonController* controller = FindPlayer(*ctx.engine.CurrentScene());
    if (!controller) return "aim: no active object tagged \"Player\" has a FirstPersonController";
    Camera* cam = controller->GetCamera();
    if (!cam) return "aim: the player's controller has no camera";
    Transform& body = controller->GetTransform();
    Transform& view = cam->Object().GetTransform();
    const Vec3 eye = view.Position();
    const Vec3 at = AimPoint(*target);
    const Vec3 d = at - eye;
    const float flat = std::hypot(d.x, d.z);
    if (flat < 1e-3f) return "aim " + path + ": the target stands where the camera is";
    const ScriptSteps::Entry* look = steps.Find("look-toward");
    const std::vector<std::string> point = {std::to_string(at.x), std::to_string(at.y), std::to_string(at.z)};
    // Close by, a body is wide in the view: a moving one needs only the centre on it.
    const auto within = [&] { return glm::degrees(std::atan2(kAimMetres, glm::length(AimPoint(*target) - view.Position()))); };
    if (look && look->step(ctx, point).empty()) {
        for (float t = 0.0f; t < kAimSeconds; t += ctx.frameSeconds) {
            ctx.RunFrames(1);
            const Vec2 off = AimError(*controller, AimPoint(*target));
            if (std::abs(off.x) < within() && std::abs(off.y) < within()) break;
            const Vec3 now = AimPoint(*target);
            if (!look->step(ctx, {std::to_string(now.x), std::to_string(now.y), std::to_string(now.z)}).empty()) break;
        }
        steps.Find("look")->step(ctx, {"off"});
        const Vec2 off = AimError(*controller, AimPoint(*target));
        if (std::abs(off.x) >= 2.0f * within() || std::abs(off.y) >= 2.0f * within())
            return "aim " + path + ": the view is still " + std::to_string(off.x) + " degrees across and " +
                   std::to_string(off.y) + " up or down off it";
        return "";
    }
    Vec3 euler = body.Euler();
    euler.y = glm::degrees(std::atan2(d.x, d.z));
    body.SetEuler(euler);
    const Vec2 limits = controller->PitchLimits();
    const float pitch = glm::degrees(std::atan2(-d.y, flat));  // positive looks down
    const Vec3 e = view.LocalEuler();
    view.SetLocalEuler({std::clamp(pitch, limits.x, limits.y), e.y, e.z});
    controller->SetLookAxis(Vec2(0.0f));
    ctx.RunFrames(1);
    return "";
}

}  // namespace

void AddAimSteps(ScriptSteps& steps) {
    steps.Add("aim", "aim PATH", [&steps](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() != 1) return std::string("usage: aim PATH");
        return Aim(ctx, steps, a[0]);
    });
    // A tap on the fire button the player's HUD shows, through the click step.
    steps.Add("fire", "fire normal|special", [&steps](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() != 1 || (a[0] != "normal" && a[0] != "special")) return std::string("usage: fire normal|special");
        const ScriptSteps::Entry* click = steps.Find("click");
        if (!click) return std::string("fire: the click step is not installed");
        const std::string button = a[0] == "normal" ? "@PlayerControl.NormalFireButton" : "@PlayerControl.AntiNurseFireButton";
        return click->step(ctx, {button});
    });
    // Frame by frame until another step passes (a swinging blade high at the end of its swing).
    steps.Add("wait-until", "wait-until SECONDS STEP [ARGS...]", [&steps](ScriptContext& ctx, const std::vector<std::string>& a) {
        if (a.size() < 2) return std::string("usage: wait-until SECONDS STEP [ARGS...]");
        const float seconds = std::stof(a[0]);
        if (!std::isfinite(seconds) || seconds < 0.0f)
            return "wait-until: SECONDS must be a number from 0 up, not '" + a[0] + "'";
        const ScriptSteps::Entry* step = steps.Find(a[1]);
        if (!step) return "wait-until: unknown step '" + a[1] + "'";
        const std::vector<std::string> args(a.begin() + 2, a.end());
        // Whole frames counted: a sum of frame times stops growing on a long wait and never ends.
        const double lastFrame = std::ceil(static_cast<double>(seconds) / ctx.frameSeconds);
        std::string last;
        for (long long frame = 0;; ++frame) {
            last = step->step(ctx, args);
            if (last.empty() || ctx.stopRequested) return std::string();  // a stop: the runner says where
            if (static_cast<double>(frame) >= lastFrame) break;
            ctx.RunFrames(1);
        }
        return "wait-until: still failing after " + a[0] + " s: " + last;
    });
}
