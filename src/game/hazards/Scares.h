#pragma once
// Scripted scares: trigger volumes that frighten the player without hurting them. The four big
// ones share GameControl's scare window and the knock its knock window; whichever fires first
// closes the window for all. The photo and the plain sound triggers keep their own pacing.
#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class GameControl;
class ParticleSystem;

// The figure of the baby run: runs straight ahead while shown, gone 5 s after it was sent.
class BabyScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Update() override;
    void StartSelfDestruct();
    void SelfDestruct();

    static constexpr float SELF_DESTRUCT_DELAY = 5.0f;  // s

private:
    float speed = 0.0f;  // m/s along the figure's forward
};

class BabyTrigger : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;

    static constexpr int CHANCE = 40;  // in 100

private:
    GameObject* BabyPosition = nullptr;  // where the figure starts, position and rotation
    GameObject* Baby = nullptr;
    AudioSource* BabyRunSFX = nullptr;
    BabyScript* BabyControl = nullptr;
    GameControl* Control = nullptr;
};

class DropDownScare : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;

    static constexpr int CHANCE = 30;  // in 100

private:
    AudioSource* DropDownScareSound = nullptr;
    GameObject* FatZ = nullptr;           // the dropping body
    GameObject* DeadBodySpawn = nullptr;  // where it lands
    GameControl* Control = nullptr;
};

// On the dropped body: the Nurse walking into it clears it away.
class DropDownDisappear : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override;
};

class GasSmokeScare : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;

    static constexpr int CHANCE = 40;  // in 100

private:
    AudioSource* gasSound = nullptr;
    ParticleSystem* GasParticles = nullptr;
    GameControl* Control = nullptr;
};

class KnockScareTrigger : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;

    static constexpr int CHANCE = 25;  // in 100

private:
    AudioSource* KnockAudio = nullptr;
    GameControl* Control = nullptr;
};

// Either of a locker's two triggers bursts it open once; both go with it.
class LockerScareTrigger : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;

    static constexpr int CHANCE = 40;  // in 100

private:
    Animation* ScareLocker = nullptr;
    GameObject* TriggerOne = nullptr;
    GameObject* TriggerTwo = nullptr;
    GameControl* Control = nullptr;
};

// A sound out of nowhere, once per scene.
class ScareTriggerScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;
    // Re-arms after 150 s; nothing starts it, the scene data may.
    Sequence RestoreScare();
    bool Armed() const { return ScareOn; }

    static constexpr int CHANCE = 30;                 // in 100
    static constexpr float RESTORE_DELAY = 150.0f;    // s

private:
    AudioSource* ScareObject = nullptr;
    bool ScareOn = true;
};

class TriggeredPhotoGlitch : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;
    void EnableScare() { canScare = true; }
    bool Armed() const { return canScare; }

    static constexpr int CHANCE = 60;           // in 100
    static constexpr int REARM_MIN = 60;        // s
    static constexpr int REARM_END = 120;       // s, exclusive

private:
    Animation* GlitchPhoto = nullptr;
    AudioSource* GlitchSound = nullptr;
    bool canScare = true;
};
