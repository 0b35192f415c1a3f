#pragma once
// The three fuses: scattered anew each morning, carried up to three, fitted into the fuse box,
// whose filled slots are kept in "placedfuses".
#include <vector>

#include "game/common/InteractionZone.h"
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class PlayerControl;

class FuseSpawner : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

    // Moves the fuse to one of the first three points, drawn 33 : 34 : 33.
    void PlaceFuse(GameObject* Fuse, const std::vector<GameObject*>& SpawnPoints);
    // The point a draw of 0..99 picks.
    static int PointFor(int draw);

    static constexpr int FUSE_COUNT = 3;
    static constexpr int POINTS_USED = 3;

private:
    std::vector<GameObject*> Fuses;
    std::vector<GameObject*> FuseOneSpawnPoints;
    std::vector<GameObject*> FuseTwoSpawnPoints;
    std::vector<GameObject*> FuseThreeSpawnPoints;
};

class FuseScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    // The action: takes the fuse unless three are carried (then the button stays).
    void PickUpFuse();

    static constexpr const char* FUSES_COLLECTED = "fusescollected";
    static constexpr int CARRY_LIMIT = 3;

private:
    InteractionZone zone{this, &FuseScript::PickUpFuse};  // holds InteractionButton
    PlayerControl* Player = nullptr;
    AudioSource* ItemPickedUp = nullptr;  // lives off the fuse: the fuse's object goes away at once
    Animation* LimitReachedTip = nullptr;
};

class FusePlacement : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    // The action: fits every carried fuse that finds a free slot; the rest stay in hand.
    void PlaceFuse();

    static constexpr const char* PLACED_FUSES = "placedfuses";
    static constexpr const char* FUSES_COLLECTED = "fusescollected";
    static constexpr int SLOT_COUNT = 3;

private:
    InteractionZone zone{this, &FusePlacement::PlaceFuse};  // holds InteractionButton
    std::vector<GameObject*> Fuses;  // the slot models, inactive until filled
    AudioSource* FixedFuse = nullptr;
    AudioSource* AllFusesPlaced = nullptr;
    PlayerControl* Player = nullptr;
    Animation* FusesRequired = nullptr;
    Animation* FusesPlaced = nullptr;
    int CurrentFusesPlaced = 0;
};
