#pragma once
// The fuel can: caged in the Storeroom until a shot breaks the cage, then carried to the socket
// at the generator. "fuelcollected" keeps the step.
#include "game/common/InteractionZone.h"
#include "platform/Behaviour.h"

class AudioSource;
class PlayerControl;

// Sits on the can's zone, which the scene raises out of reach while the cage is whole.
class FuelCanCollectible : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    // A normal shot hit the cage: it breaks once and the can comes within reach.
    void OpenCage();
    // The action: takes the can.
    void Collect();

    static constexpr const char* FUEL_COLLECTED = "fuelcollected";
    static constexpr float CAGED_RAISE_M = 3.0f;  // the zone's height above its working place while caged

private:
    PlayerControl* Player = nullptr;
    GameObject* FuelCan = nullptr;
    GameObject* GoodCage = nullptr;
    GameObject* BadCage = nullptr;
    GameObject* FuelTrigger = nullptr;
    AudioSource* ItemPickedUp = nullptr;
    AudioSource* MetalBreakage = nullptr;
    InteractionZone zone{this, &FuelCanCollectible::Collect};  // holds InteractionButton
    bool broken = false;
};
