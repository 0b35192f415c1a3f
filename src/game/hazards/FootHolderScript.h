#pragma once
// The foot trap: it snaps shut on the player and holds them until they tap its button ten
// times, then re-arms 15 s later.
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class Button;
class MovementControls;

class FootHolderScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;

    // Each tap on the escape button.
    void TryToEscape();
    void EnableCanTrap();

    static constexpr int TAPS_TO_ESCAPE = 10;
    static constexpr float REARM_DELAY = 15.0f;  // seconds after breaking free
    static constexpr const char* CLOSE_CLIP = "footholder-trap-close";
    static constexpr const char* OPEN_CLIP = "footholder-trap-open";

private:
    MovementControls* Movement = nullptr;
    Button* EscapeTrap = nullptr;  // hidden until the trap closes
    AudioSource* HitSound = nullptr;
    AudioSource* TrappedSound = nullptr;
    AudioSource* BrokenFreeSound = nullptr;
    Animation* FootholderAnimation = nullptr;
    bool canTrap = true;
    int escapeTrials = TAPS_TO_ESCAPE;
};
