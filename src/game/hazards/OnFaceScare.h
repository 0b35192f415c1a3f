#pragma once
// A glitch flashed in the player's face now and then, whatever the scare windows say.
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class PlayerControl;

class OnFaceScare : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void ShowScare();

    static constexpr int FIRST_MIN = 135, FIRST_END = 200;  // s, end exclusive
    static constexpr int NEXT_MIN = 250, NEXT_END = 450;    // s, end exclusive

private:
    Animation* ScareGlitch = nullptr;
    AudioSource* ScareSound = nullptr;
    PlayerControl* Player = nullptr;
};
