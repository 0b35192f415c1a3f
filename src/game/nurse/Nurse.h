#pragma once
// The Nurse: patrol, chase, sprints, going mad and the capture; her reactions to shots, the
// anti-nurse stun and room traps; and the sixth-sense view through her eyes.
#include <vector>

#include "platform/Behaviour.h"

class Animation;
class AudioSource;
class Collider;
class MovementControls;
class NavAgent;
class PlayerControl;

class Nurse : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;

    // Chase the player (true) or walk back to the patrol point (false).
    void FollowPlayer(bool follow);
    // The next patrol point, from the spot she just reached.
    void ChangeDestination(GameObject* dest);
    // The main key was taken: she runs at the mad speed from the next speed change.
    void GoMad();
    // A normal shot hit her: a short slowdown.
    void GotShot();
    // The anti-nurse shot hit her: stunned for a minute, the locket open.
    void FreezeNurse();
    // A room zone she entered while the player was not hiding holds her; leaving it releases her.
    void TrapNurse();
    void UntrapNurse();
    // The sixth-sense button asks for her view (true); the logic ends it (false).
    void ToggleNurseCam(bool condition);

    bool IsFollowing() const { return Following; }
    bool IsNurseMode() const { return NurseMode; }
    bool IsFrozen() const { return NurseFreeze; }
    bool IsGhost() const { return GhostMode; }
    float CurrentSpeed() const { return currentSpeed; }

    static constexpr const char* DIFFICULTY = "difficulty";
    static constexpr const char* SIXTH_SENSE_COUNT = "sixthsensecount";
    static constexpr const char* MAIN_KEY_COLLECTED = "mainkey";
    // Walking speeds in metres per second, before and after the main key is taken.
    static constexpr float EASY_SPEED = 3.0f;
    static constexpr float NORMAL_SPEED = 4.0f;
    static constexpr float HARD_SPEED = 5.5f;
    static constexpr float MAD_EASY_SPEED = 3.75f;
    static constexpr float MAD_NORMAL_SPEED = 4.65f;
    static constexpr float MAD_HARD_SPEED = 5.75f;
    static constexpr float START_SPEED = 4.5f;           // until the difficulty is read
    static constexpr float SPRINT_SPEED = 6.5f;
    static constexpr float SPRINT_SECONDS = 5.0f;
    static constexpr float SPRINT_INTERVAL_MIN = 150.0f;  // divided by the current speed: seconds
    static constexpr float SPRINT_INTERVAL_MAX = 200.0f;
    static constexpr float STEP_SPEED = 0.3f;            // metres per second: slower is standing
    static constexpr float WALK_CLIP_RATE = 0.5f;         // walk clip speed per metre per second
    static constexpr float SLOWDOWN_SPEED = 1.5f;
    static constexpr float SLOWDOWN_SECONDS = 5.0f;
    static constexpr float SLOWDOWN_CLIP_DIVISOR = 4.5f;
    static constexpr float STUN_SECONDS = 60.0f;
    static constexpr float TRAP_SECONDS = 60.0f;
    static constexpr float VIEW_SECONDS = 5.0f;
    static constexpr float VIEW_DISTANCE = 10.0f;         // metres
    // Long enough for the physics step to report the room she was just moved out of.
    static constexpr float RELOCATION_LEAVE_SECONDS = 0.1f;

private:
    void SetCurrentSpeed();
    void RepeatHighSpeed();
    void ScheduleHighSpeed();
    void SetWalkSpeed(float agentSpeed);
    void Relocate();
    // Where a stun or trap leaves her: back to the patrol point if the player hides, else after them.
    void ResumeAfterHold();
    // The day is over: nothing may release her or send her after the player any more.
    bool DayOver() const;
    float PlayerDistance() const;
    void SoundSteps();
    Sequence TriggerHighSpeed();
    Sequence AfterShot();
    Sequence AntiNurseSequence();
    Sequence TrapNurseSequence();
    Sequence WatchNurse();
    Sequence ForgetRelocationLeave();

    NavAgent* Agent = nullptr;
    GameObject* Destination = nullptr;
    GameObject* PlayerLocation = nullptr;
    std::vector<GameObject*> NurseRelocations;
    PlayerControl* Player = nullptr;
    MovementControls* Movement = nullptr;
    Animation* HideIcon = nullptr;
    Animation* NurseAnimation = nullptr;
    GameObject* canvas = nullptr;
    GameObject* NurseCam = nullptr;
    GameObject* PlayerCam = nullptr;
    GameObject* NurseLocketTrigger = nullptr;
    AudioSource* MadNurseScream = nullptr;
    AudioSource* MadBreathing = nullptr;
    AudioSource* NormalBreathing = nullptr;
    AudioSource* NormalBulletHitNurse = nullptr;
    AudioSource* Footsteps = nullptr;  // sounds while she walks
    Animation* NurseTrappedTip = nullptr;
    Animation* NurseStunnedTip = nullptr;
    Animation* CannotNurseVisionTip = nullptr;
    bool Following = false;
    bool NurseMode = false;
    bool NurseFreeze = false;
    bool GhostMode = false;
    float currentSpeed = START_SPEED;  // metres per second

    Collider* volume = nullptr;                // her own trigger volume
    std::vector<SequenceId> trapSequences;     // the traps still waiting, cancelled by a release
    bool relocationLeave = false;              // the next room leave is her own trap-end move
};
