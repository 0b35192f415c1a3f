#pragma once
// Camera shake, turn-toward-target and a steady prop spin.
#include "platform/Behaviour.h"
#include "platform/Math.h"

class CameraShake : public Behaviour {
public:
    GameObject* camTransform = nullptr;  // the object shaken; empty = this behaviour's own
    float shakeDuration = 0.0f;          // seconds of shaking left
    float shakeAmount = 0.7f;            // largest offset, in the parent's units
    float decreaseFactor = 1.0f;         // run-down rate of shakeDuration per game second

    void Bind(Binder& b) override;
    void OnEnable() override;
    void Update() override;

private:
    Vec3 originalPos{0.0f};  // rest position, local to the parent
};

class LookAt : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Update() override;

private:
    GameObject* target = nullptr;
    float m_Speed = 1.0f;  // degrees of turn allowed per second of game time elapsed
    Vec3 lTargetDir{0.0f};
};

class Rotation : public Behaviour {
public:
    void Bind(Binder& b) override;
    void FixedUpdate() override;

private:
    float speed = 0.0f;  // degrees per second about the object's own x axis
};

// Turns from toward to by at most maxDegrees.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
