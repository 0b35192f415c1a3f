#pragma once
// The spear trap of a hiding room: while the player stays inside the room, a spear drops from
// the same point every 2 s and kills on contact.
#include "platform/Behaviour.h"

class AudioSource;
class PlayerControl;

class SpearScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Update() override;
    void OnDisable() override { drop = 0; }  // deactivation ends the timer with it
    void OnTriggerEnter(Collider& other) override;

    // Starts the drop's timer: the spear goes away timeToWait seconds later.
    void StartSpear();

private:
    Sequence KillAfterSeconds();

    PlayerControl* Player = nullptr;
    float speed = 4.0f;       // metres a second, along the spear's own downward axis
    float timeToWait = 1.5f;  // seconds the spear stays after a drop starts
    SequenceId drop = 0;
};

class SpearSpawner : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void OnDisable() override;

    void Spawn();

    static constexpr float FIRST_DROP = 2.0f;  // seconds after the trap first comes on
    static constexpr float DROP_PERIOD = 2.0f;

private:
    GameObject* Spear = nullptr;
    GameObject* SpawnPoint = nullptr;  // where it drops from; carries the spear's sound
    SpearScript* SpearControl = nullptr;
    PlayerControl* Player = nullptr;
    AudioSource* SpearSound = nullptr;
};
