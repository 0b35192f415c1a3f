#pragma once
// The fuel socket at the generator: takes the carried can; "fuelplaced" keeps it there.
#include "game/common/InteractionZone.h"
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class Image;
class PlayerControl;

class FuelPlacement : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    // The action: sets the carried can into the socket.
    void PlaceFuel();

    static constexpr const char* FUEL_COLLECTED = "fuelcollected";
    static constexpr const char* FUEL_PLACED = "fuelplaced";

private:
    GameObject* FuelCan = nullptr;  // the can shown in the socket
    InteractionZone zone{this, &FuelPlacement::PlaceFuel};  // holds InteractionButton
    Image* CanIcon = nullptr;
    AudioSource* FuelPlacedSound = nullptr;
    Animation* FindFuel = nullptr;
    PlayerControl* Player = nullptr;
};
