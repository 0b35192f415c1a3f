#pragma once
// The gun, its shells, the anti-nurse shell and the sixth-sense potions lying in the building.
// Each is an interaction zone; taking one hands the item to PlayerControl, which keeps the counts.
#include "game/common/InteractionZone.h"
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class PlayerControl;

class GunCollectible : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    void Collect();

    static constexpr const char* GUN_COLLECTED = "guncollected";

private:
    PlayerControl* Player = nullptr;
    AudioSource* ItemPickedUp = nullptr;
    InteractionZone zone{this, &GunCollectible::Collect};
};

class ShellCollectible : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    void Collect();

    static constexpr const char* SHELL_COUNT = "shellcount";
    static constexpr int SHELL_LIMIT = 3;  // ordinary shells carried at most

private:
    PlayerControl* Player = nullptr;
    AudioSource* ItemPickedUp = nullptr;
    bool AntiNurse = false;  // the shell maker's anti-nurse shell, not an ordinary one
    Animation* AntiNurseBulletCollected = nullptr;
    Animation* ShellLimitReached = nullptr;
    InteractionZone zone{this, &ShellCollectible::Collect};
};

class SixthSenseCollectible : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    void Collect();

    static constexpr const char* SIXTH_SENSE_COUNT = "sixthsensecount";
    static constexpr const char* DIFFICULTY = "difficulty";
    static constexpr int POTION_LIMIT = 10;  // below ghost mode

private:
    void Take();

    PlayerControl* Player = nullptr;
    AudioSource* ItemPickedUp = nullptr;
    Animation* PotionLimitTip = nullptr;
    InteractionZone zone{this, &SixthSenseCollectible::Collect};
};
