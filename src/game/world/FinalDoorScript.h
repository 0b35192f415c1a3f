#pragma once
// The exit: walking into it with the main key ends the day in victory; without it, a tip.
// Every entry is judged afresh; there is no button.
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class PlayerControl;

class FinalDoorScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;

    static constexpr const char* MAIN_KEY_COLLECTED = "mainkey";

private:
    PlayerControl* Player = nullptr;
    AudioSource* DoorUnlocked = nullptr;
    Animation* FindKey = nullptr;
};
