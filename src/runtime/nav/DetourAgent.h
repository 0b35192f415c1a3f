#pragma once
// The navigation agent on Detour's crowd. It keeps its own state (destination, speed, switches)
// so that it can be set before the navmesh exists or while disabled; DetourNav puts it into the
// crowd and moves its object.
#include "platform/NavAgent.h"

class DetourNav;

class DetourAgent final : public NavAgent {
public:
    ~DetourAgent() override;

    void SetDestination(const Vec3& target) override;
    Vec3 Destination() const override { return destination_; }
    void SetSpeed(float speed) override;
    float Speed() const override { return speed_; }
    void SetStopped(bool stopped) override;
    bool IsStopped() const override { return stopped_; }
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return enabled_; }
    Vec3 Velocity() const override;

    void Bind(Binder& b) override;

    float Radius() const { return radius_; }
    float Height() const { return height_; }
    float StoppingDistance() const { return stoppingDistance_; }
    float BaseOffset() const { return baseOffset_; }
    float Acceleration() const { return acceleration_; }
    bool HasDestination() const { return hasDestination_; }
    // Somewhere to go and free to go there; any other agent stands and costs the crowd nothing.
    bool Moving() const { return hasDestination_ && !arrived_ && !stopped_; }

private:
    friend class DetourNav;
    Vec3 destination_{0.0f};
    bool hasDestination_ = false;
    float speed_ = 3.5f;             // metres per second
    float radius_ = 0.35f;           // metres, for keeping apart from other agents
    float height_ = 1.8f;            // metres
    float stoppingDistance_ = 0.0f;  // metres from the destination where it stops
    float baseOffset_ = 0.0f;        // metres from the mesh surface up to the object's origin
    float acceleration_ = 40.0f;     // metres per second squared; high, so the speed holds at once
    bool stopped_ = false;
    bool enabled_ = true;

    // DetourNav's bookkeeping.
    DetourNav* nav_ = nullptr;
    int crowdIndex_ = -1;     // -1 while not in the crowd
    bool targetDirty_ = false;  // destination not yet handed to the crowd
    bool arrived_ = false;      // within stopping distance; waits for a new destination
    Vec3 placedAt_{0.0f};     // where it last put its object; anything else means it was moved
};
