/*
 * Holds an agent's settings and orders in its own fields. Each setter stores its value first and
 * then calls Sync, which reads the fields and brings the crowd in line; while nav_ is null the
 * value waits until DetourNav::Build links the agent.
 */
#include "runtime/nav/DetourAgent.h"

#include "platform/Binder.h"
#include "runtime/nav/DetourNav.h"

DetourAgent::~DetourAgent() {
    // DetourNav lists its agents by raw pointer, so a dying agent must take itself off that list.
    if (nav_) nav_->Forget(*this);
}

void DetourAgent::Bind(Binder& b) {
    b("speed", speed_);
    b("radius", radius_);
    b("height", height_);
    b("stoppingDistance", stoppingDistance_);
    b("baseOffset", baseOffset_);
    b("acceleration", acceleration_);
    b("enabled", enabled_);
    if (speed_ < 0.0f) b.Error("speed", "must not be negative");
    if (radius_ <= 0.0f) b.Error("radius", "must be positive");
    if (height_ <= 0.0f) b.Error("height", "must be positive");
    if (stoppingDistance_ < 0.0f) b.Error("stoppingDistance", "must not be negative");
    if (acceleration_ <= 0.0f) b.Error("acceleration", "must be positive");
}

void DetourAgent::SetDestination(const Vec3& target) {
    destination_ = target;
    hasDestination_ = true;
    targetDirty_ = true;
    // Without this an agent that had arrived would stay so, and Sync would skip the new target.
    arrived_ = false;
    if (nav_) nav_->Sync(*this);
}

void DetourAgent::SetSpeed(float speed) {
    speed_ = speed < 0.0f ? 0.0f : speed;
    if (nav_) nav_->Sync(*this);
}

void DetourAgent::SetStopped(bool stopped) {
    stopped_ = stopped;
    targetDirty_ = true;  // released: the crowd takes the destination up again
    if (nav_) nav_->Sync(*this);
}

void DetourAgent::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (nav_) nav_->Sync(*this);
}

Vec3 DetourAgent::Velocity() const { return nav_ ? nav_->VelocityOf(*this) : Vec3(0.0f); }
