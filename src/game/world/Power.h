#pragma once
// The power puzzle: the generator, the hall-circuit lever and the shell maker it powers for the
// day. Each is an interaction zone.
#include <vector>

#include "game/common/InteractionZone.h"
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class BoxCollider;
class LeverScript;
class PlayerControl;

class GeneratorTrigger : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    void CheckGeneratorStatus();

    static constexpr const char* MAIN_HALL_FUSE = "mainhallfuse";
    static constexpr const char* GENERATOR_UP = "generatorup";
    static constexpr const char* FUEL_PLACED = "fuelplaced";
    static constexpr const char* PLACED_FUSES = "placedfuses";
    static constexpr const char* BULLET_GENERATION_ALLOWED = "bulletgenerationallowed";
    static constexpr int FUSE_SLOTS = 3;

private:
    AudioSource* LeverSound = nullptr;        // the generator's start
    AudioSource* GeneratorRunning = nullptr;  // its hum
    PlayerControl* Player = nullptr;
    LeverScript* HallFuse = nullptr;
    std::vector<GameObject*> ActivationLights;    // lit while it runs
    std::vector<GameObject*> DeactivationLights;  // lit while it stands still
    Animation* FuseRequiredTip = nullptr;
    Animation* FuelRequiredTip = nullptr;
    Animation* HallwayRequiredTip = nullptr;
    InteractionZone zone{this, &GeneratorTrigger::CheckGeneratorStatus};
};

class LeverScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    void SwitchOn();
    // The generator started with the circuit on: the yellow lights turn green.
    void StandbyGeneratorMode();

    static constexpr const char* MAIN_HALL_FUSE = "mainhallfuse";
    static constexpr const char* GENERATOR_UP = "generatorup";

private:
    Animation* LeverUp = nullptr;  // default clip throws the lever
    BoxCollider* MyTrigger = nullptr;
    AudioSource* LeverSound = nullptr;
    AudioSource* CircuitConnected = nullptr;
    std::vector<GameObject*> GreenLights;   // circuit connected, generator running
    std::vector<GameObject*> YellowLights;  // circuit switched, no generator
    InteractionZone zone{this, &LeverScript::SwitchOn};
};

class BulletMaker : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    void GenerateBullet();

    static constexpr const char* BULLET_GENERATION_ALLOWED = "bulletgenerationallowed";
    static constexpr const char* ANTI_NURSE_SHELL_COLLECTED = "antinurseshellcollected";

private:
    GameObject* BulletSpawnPoint = nullptr;
    GameObject* AntiNurseBullet = nullptr;  // the one anti-nurse shell pickup, moved and shown again
    AudioSource* BulletSpawnedSound = nullptr;
    PlayerControl* Player = nullptr;
    Animation* NeedsPowerSourceTip = nullptr;
    InteractionZone zone{this, &BulletMaker::GenerateBullet};
};
