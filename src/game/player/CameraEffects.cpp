#include "game/player/CameraEffects.h"

#include <algorithm>
#include <cmath>

#include "game/common/Comfort.h"
#include "platform/Binder.h"
#include "platform/Random.h"
#include "platform/Time.h"

void CameraShake::Bind(Binder& b) {
    b("camTransform", camTransform);
    b("shakeDuration", shakeDuration);
    b("shakeAmount", shakeAmount);
    b("decreaseFactor", decreaseFactor);
}

// Enabling runs before creation here, so the fallback to the own object is taken here.
void CameraShake::OnEnable() {
    if (!camTransform) camTransform = &Object();
    originalPos = camTransform->GetTransform().LocalPosition();
}

// With the shake switched off the view stays at rest; the jolt is drawn all the same, so the
// game's random sequence does not depend on a comfort setting.
void CameraShake::Update() {
    Transform& t = camTransform->GetTransform();
    if (shakeDuration > 0.0f) {
        const Vec3 jolt = GetRandom().InsideUnitSphere() * shakeAmount;
        t.SetLocalPosition(CameraShakeOn(GetPrefs()) ? originalPos + jolt : originalPos);
        shakeDuration -= GetTime().deltaTime * decreaseFactor;
    } else {
        shakeDuration = 0.0f;
        t.SetLocalPosition(originalPos);
    }
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float d = std::min(std::abs(glm::dot(from, to)), 1.0f);
    const float angle = glm::degrees(2.0f * std::acos(d));
    if (angle <= 1e-4f) return to;
    const float t = std::min(1.0f, std::max(0.0f, maxDegrees) / angle);
    return glm::normalize(glm::slerp(from, glm::dot(from, to) < 0.0f ? -to : to, t));
}

void LookAt::Bind(Binder& b) {
    b("target", target);
    b("m_Speed", m_Speed);
}

void LookAt::Update() {
    if (!target) return;
    Transform& t = GetTransform();
    lTargetDir = target->GetTransform().Position() - t.Position();
    if (glm::dot(lTargetDir, lTargetDir) < 1e-10f) return;
    const Quat look = glm::quatLookAtLH(glm::normalize(lTargetDir), Vec3(0.0f, 1.0f, 0.0f));
    // The limit grows with the time since the game started, so a late capture swings at once.
    t.SetRotation(RotateTowards(t.Rotation(), look, static_cast<float>(GetTime().time) * m_Speed));
}

void Rotation::Bind(Binder& b) { b("speed", speed); }

void Rotation::FixedUpdate() {
    Transform& t = GetTransform();
    const float degrees = speed * GetTime().fixedDeltaTime;
    t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(glm::radians(degrees), Vec3(1.0f, 0.0f, 0.0f)));
}
