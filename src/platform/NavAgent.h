#pragma once
// An agent walking the navigation mesh; its object follows it every frame.
#include "Component.h"
#include "Math.h"

class NavAgent : public Component {
public:
    virtual void SetDestination(const Vec3& target) = 0;
    virtual Vec3 Destination() const = 0;
    // Units per second.
    virtual void SetSpeed(float speed) = 0;
    virtual float Speed() const = 0;
    // Stops at once and keeps the destination.
    virtual void SetStopped(bool stopped) = 0;
    virtual bool IsStopped() const = 0;
    // Enabling places the agent on the nearest polygon to where its object stands.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual Vec3 Velocity() const = 0;
};
