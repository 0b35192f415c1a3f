#pragma once
// The player's first-person controller: a kinematic capsule driven by a run axis (read each fixed
// step) and a look axis (read each frame while game time runs).
#include "Component.h"
#include "Math.h"

class Camera;

class FirstPersonController : public Component {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e) { enabled_ = e; }

    // x sideways, y forward/back, each -1..1.
    void SetRunAxis(const Vec2& a) { runAxis_ = a; }
    const Vec2& RunAxis() const { return runAxis_; }
    // x turns the body right by x * lookFactor.x degrees; y tilts the camera up by y * lookFactor.y
    // degrees (a finger dragging up, screen y up, looks up), within the pitch limits.
    void SetLookAxis(const Vec2& a) { lookAxis_ = a; }
    const Vec2& LookAxis() const { return lookAxis_; }

    void SetSpeeds(float forward, float backward, float strafe) {
        forwardSpeed_ = forward;
        backwardSpeed_ = backward;
        strafeSpeed_ = strafe;
    }
    float ForwardSpeed() const { return forwardSpeed_; }
    float BackwardSpeed() const { return backwardSpeed_; }
    float StrafeSpeed() const { return strafeSpeed_; }

    const Vec2& LookFactor() const { return lookFactor_; }
    const Vec2& PitchLimits() const { return pitchLimits_; }
    float Gravity() const { return gravity_; }
    Camera* GetCamera() const { return camera_; }
    void SetCamera(Camera* c) { camera_ = c; }

    // Crouched, the body's capsule is crouchHeight metres tall, its feet where they were; the
    // physics applies it at the next step. Whether there is room to stand: Physics::CanStand.
    void SetCrouched(bool c) { crouched_ = c; }
    bool Crouched() const { return crouched_; }
    float CrouchHeight() const { return crouchHeight_; }

    void Bind(Binder& b) override;

    // Motion state kept by the physics backend; a teleport clears it.
    float fallSpeed = 0.0f;  // metres per second, downward
    bool grounded = false;

protected:
    bool enabled_ = true;
    Vec2 runAxis_{0.0f};
    Vec2 lookAxis_{0.0f};
    float forwardSpeed_ = 5.0f;   // units per second
    float backwardSpeed_ = 3.0f;
    float strafeSpeed_ = 3.0f;
    Vec2 lookFactor_{1.0f, 1.0f};  // degrees per unit of look axis
    Vec2 pitchLimits_{-80.0f, 80.0f};  // degrees, positive looks down
    float gravity_ = 20.0f;       // units per second squared
    bool crouched_ = false;
    float crouchHeight_ = 1.0f;   // metres, the capsule's height while crouched
    Camera* camera_ = nullptr;    // pitched by the look axis; its heading sets the run direction
};
