#pragma once
// The crowbar: two loose ones drawn each day (none on hard), the one in a storage, and the boards
// it breaks. Only "crowbarcollected" is kept; the boards are whole again every day.
#include <vector>

#include "game/common/InteractionZone.h"
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class PlayerControl;

class CrowbarSpawner : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

private:
    std::vector<GameObject*> Objects;  // candidate loose crowbars, inactive in the scene data
    int max = 2;                       // still to activate
    int rand = 0;                      // the index drawn last
};

class CrowbarCollectible : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    // The action: takes the crowbar unless one is held; a second one stays where it lies.
    void Collect();

    static constexpr const char* CROWBAR_COLLECTED = "crowbarcollected";

private:
    PlayerControl* Player = nullptr;
    AudioSource* ItemPickedUp = nullptr;
    InteractionZone zone{this, &CrowbarCollectible::Collect};  // holds InteractionButton
    Animation* CrowbarCollectedTip = nullptr;
};

class PlankScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    // The action: breaks the boards open for the day, with the crowbar in hand.
    void Break();

    static constexpr const char* CROWBAR_COLLECTED = "crowbarcollected";

private:
    GameObject* Planks = nullptr;
    GameObject* PlanksCollider = nullptr;  // blocks the passage while the boards stand
    AudioSource* PlankBroken = nullptr;
    InteractionZone zone{this, &PlankScript::Break};  // holds InteractionButton
    PlayerControl* Player = nullptr;
    Animation* CrowbarRequiredTip = nullptr;
};
