#pragma once
// The traps that kill on entry: the swinging axe (also the saw blades' lethal contact), the
// tripwire that fires a gun a moment after it is touched, and the saw blades' switch.
#include "platform/Behaviour.h"

class AudioSource;
class PlayerControl;

class SwingingAxeTrap : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;

private:
    PlayerControl* Player = nullptr;
};

class WiredBoobyTrapScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;

    static constexpr float SHOT_DELAY = 0.25f;  // seconds from the wire to the shot

private:
    Sequence WireTrapAndKill();

    AudioSource* GunFire = nullptr;
    AudioSource* WireTrap = nullptr;
    PlayerControl* Player = nullptr;
};

class SawbladeActivator : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;

    static constexpr const char* MAIN_KEY_COLLECTED = "mainkey";

private:
    GameObject* Trap = nullptr;  // the blades, inactive in the scene data
};
