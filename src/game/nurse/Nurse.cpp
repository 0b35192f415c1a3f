/*
 * Moves the Nurse through a navigation agent, either towards Destination or, while Following is
 * set, to the player's position, refreshed in each Update. Sprints, shots, stuns and traps run as
 * sequences that change the agent, wait, then set it going again, with currentSpeed as the speed
 * to return to. Stuns and traps that run their full time end in ResumeAfterHold, and DayOver keeps
 * them from sending her off again after a death or a win. The sixth-sense view swaps cameras and
 * ends on a timer or when she comes near.
 */
#include "game/nurse/Nurse.h"

#include "game/common/Difficulty.h"
#include "game/common/Show.h"
#include "game/player/MovementControls.h"
#include "game/player/PlayerControl.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/NavAgent.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Random.h"

namespace {
// A missing object yields the world origin, so an unset Destination would send her to (0, 0, 0).
Vec3 PositionOf(const GameObject* o) { return o ? o->GetTransform().Position() : Vec3(0.0f); }
}  // namespace

void Nurse::Bind(Binder& b) {
    b("Agent", Agent);
    b("Destination", Destination);
    b("PlayerLocation", PlayerLocation);
    // She is placed at one of them every day and after every trap.
    b("NurseRelocations", NurseRelocations, AtLeast{1});
    b("Player", Player);
    b("Movement", Movement);
    b("HideIcon", HideIcon);
    b("NurseAnimation", NurseAnimation);
    b("canvas", canvas);
    b("NurseCam", NurseCam);
    b("PlayerCam", PlayerCam);
    b("NurseLocketTrigger", NurseLocketTrigger);
    b("MadNurseScream", MadNurseScream);
    b("MadBreathing", MadBreathing);
    b("NormalBreathing", NormalBreathing);
    b("NormalBulletHitNurse", NormalBulletHitNurse);
    b("Footsteps", Footsteps);
    b("NurseTrappedTip", NurseTrappedTip);
    b("NurseStunnedTip", NurseStunnedTip);
    b("CannotNurseVisionTip", CannotNurseVisionTip);
    b.Op("FollowPlayer", &Nurse::FollowPlayer);
    b.Op("ChangeDestination", &Nurse::ChangeDestination);
    b.Op("GoMad", &Nurse::GoMad);
    b.Op("SetCurrentSpeed", &Nurse::SetCurrentSpeed);
    b.Op("RepeatHighSpeed", &Nurse::RepeatHighSpeed);
    b.Op("GotShot", &Nurse::GotShot);
    b.Op("FreezeNurse", &Nurse::FreezeNurse);
    b.Op("TrapNurse", &Nurse::TrapNurse);
    b.Op("UntrapNurse", &Nurse::UntrapNurse);
    b.Op("ToggleNurseCam", &Nurse::ToggleNurseCam);
    b.Op("IsFollowing", &Nurse::IsFollowing);
    b.Op("IsNurseMode", &Nurse::IsNurseMode);
    b.Op("IsFrozen", &Nurse::IsFrozen);
    b.Op("IsGhost", &Nurse::IsGhost);
    b.Op("CurrentSpeed", &Nurse::CurrentSpeed);
}

void Nurse::Start() {
    volume = Object().GetComponent<Collider>();
    if (HideIcon) HideIcon->Play();
    // She is placed before the agent is enabled, so its first path starts from the new spot.
    Relocate();
    if (Agent) {
        Agent->SetEnabled(true);
        Agent->SetDestination(PositionOf(Destination));
    }
    if (GetPrefs().GetInt(MAIN_KEY_COLLECTED, 0) == 1) GoMad();
    if (GetPrefs().GetInt(DIFFICULTY, Difficulty::NORMAL) == Difficulty::GHOST) GhostMode = true;
    // The speed has to be settled before the lines below: the agent and walk clip copy it, and
    // ScheduleHighSpeed divides by it.
    SetCurrentSpeed();
    if (Agent) Agent->SetSpeed(currentSpeed);
    SetWalkSpeed(Agent ? Agent->Speed() : currentSpeed);
    if (NurseAnimation) NurseAnimation->Play();
    ScheduleHighSpeed();
}

void Nurse::Update() {
    // The player keeps moving, so the target is set anew each frame of a chase.
    if (Following && !GhostMode && Agent) Agent->SetDestination(PositionOf(PlayerLocation));
    if (NurseMode && PlayerDistance() < VIEW_DISTANCE) ToggleNurseCam(false);
    SoundSteps();
}

void Nurse::SoundSteps() {
    const bool walking = Agent && Agent->Enabled() && !Agent->IsStopped() && glm::length(Agent->Velocity()) > STEP_SPEED;
    if (walking)
        PlayUnlessPlaying(Footsteps);
    else
        StopIfPlaying(Footsteps);
}

float Nurse::PlayerDistance() const { return glm::distance(GetTransform().Position(), PositionOf(PlayerLocation)); }

bool Nurse::DayOver() const { return Player && (Player->isDead() || Player->HasWon()); }

// Keeps the steps in time with the ground speed: 4 m/s plays the clip at 2.0, a 6.5 m/s sprint at
// 3.25.
void Nurse::SetWalkSpeed(float agentSpeed) {
    if (NurseAnimation) NurseAnimation->SetSpeed("nurse-walking", agentSpeed * WALK_CLIP_RATE);
}

void Nurse::Relocate() {
    if (NurseRelocations.empty()) return;  // refused at load
    // The drawn number is used as an index, so this relies on Range leaving out its upper bound.
    const int i = GetRandom().Range(0, static_cast<int>(NurseRelocations.size()));
    GetTransform().SetPosition(PositionOf(NurseRelocations[i]));
}

// --- Chase and patrol -------------------------------------------------------------------------

void Nurse::FollowPlayer(bool follow) {
    Following = follow;
    if (follow) {
        if (HideIcon) HideIcon->Play("eye-out");
        if (!GhostMode) return;  // the next frame aims her at the player
        // A ghost does not chase: the flag set above is taken back and she keeps to her patrol
        // point, though the icon has already played "eye-out".
        Following = false;
        if (Agent) Agent->SetDestination(PositionOf(Destination));
        return;
    }
    if (HideIcon) HideIcon->Play("eye-in");
    if (Agent) Agent->SetDestination(PositionOf(Destination));
}

// During a chase the next Update aims the agent at the player again, but the stored point is where
// she goes when the chase ends.
void Nurse::ChangeDestination(GameObject* dest) {
    Destination = dest;
    if (Agent) Agent->SetDestination(PositionOf(dest));
}

// --- Speeds and sprints -----------------------------------------------------------------------

void Nurse::SetCurrentSpeed() {
    const bool mad = GetPrefs().GetInt(MAIN_KEY_COLLECTED, 0) != 0;
    switch (GetPrefs().GetInt(DIFFICULTY, Difficulty::NORMAL)) {
        case Difficulty::EASY: currentSpeed = mad ? MAD_EASY_SPEED : EASY_SPEED; break;
        case Difficulty::NORMAL:
        case Difficulty::GHOST: currentSpeed = mad ? MAD_NORMAL_SPEED : NORMAL_SPEED; break;
        case Difficulty::HARD: currentSpeed = mad ? MAD_HARD_SPEED : HARD_SPEED; break;
        default: break;  // an unknown difficulty keeps what she has
    }
}

// SetCurrentSpeed reads the main key from the prefs, so the key must be stored before this is
// called.
void Nurse::GoMad() {
    SetCurrentSpeed();
    Show(MadBreathing);
    Hide(NormalBreathing);
}

// A faster Nurse sprints more often: at 4 m/s the wait is 37.5 to 50 s, at 5 m/s it would be 30 to
// 40 s.
void Nurse::ScheduleHighSpeed() {
    Invoke(&Nurse::RepeatHighSpeed,
           GetRandom().Range(SPRINT_INTERVAL_MIN / currentSpeed, SPRINT_INTERVAL_MAX / currentSpeed));
}

void Nurse::RepeatHighSpeed() {
    if (!(Player && Player->isDead()) && !NurseFreeze) StartSequence(TriggerHighSpeed());
    // The next sprint is scheduled even when this one is skipped; otherwise a single stun at the
    // wrong moment would end the sprints for the day.
    ScheduleHighSpeed();
}

Sequence Nurse::TriggerHighSpeed() {
    if (Agent) Agent->SetSpeed(SPRINT_SPEED);
    PlayUnlessPlaying(MadNurseScream);
    SetWalkSpeed(SPRINT_SPEED);
    if (NurseAnimation) NurseAnimation->Play();
    co_await Wait(SPRINT_SECONDS);
    // currentSpeed is read after the wait, so going mad during the sprint takes effect here.
    if (Agent) Agent->SetSpeed(currentSpeed);
    SetWalkSpeed(currentSpeed);
    if (NurseAnimation) NurseAnimation->Play();
}

// --- Capture ----------------------------------------------------------------------------------

void Nurse::OnTriggerEnter(Collider& other) {
    // Neither a stunned Nurse nor a ghost can capture.
    if (other.Object().Tag() != "Player" || NurseFreeze || GhostMode) return;
    if (Agent) Agent->SetStopped(true);
    if (NurseAnimation) NurseAnimation->Play("idle");
    if (Player) Player->Die();
}

// --- Shot, stun and trap ----------------------------------------------------------------------

void Nurse::GotShot() {
    StartSequence(AfterShot());
    PlayFromStart(NormalBulletHitNurse);
}

Sequence Nurse::AfterShot() {
    if (Agent) Agent->SetSpeed(SLOWDOWN_SPEED);
    // The slowed clip has its own divisor: 1.5 / 4.5 plays it at about 0.33, where SetWalkSpeed
    // would give 0.75.
    if (NurseAnimation) NurseAnimation->SetSpeed("nurse-walking", SLOWDOWN_SPEED / SLOWDOWN_CLIP_DIVISOR);
    co_await Wait(SLOWDOWN_SECONDS);
    if (Agent) Agent->SetSpeed(currentSpeed);
    SetWalkSpeed(currentSpeed);
}

void Nurse::FreezeNurse() {
    PlayUnlessPlaying(MadNurseScream);
    if (Player) Player->ShowTip(NurseStunnedTip);
    StartSequence(AntiNurseSequence());
}

Sequence Nurse::AntiNurseSequence() {
    if (Agent) Agent->SetStopped(true);
    NurseFreeze = true;
    // With her volume off, contact during the stun cannot count as a capture.
    if (volume) volume->SetEnabled(false);
    // The locket is offered only while the main key has not been taken.
    if (GetPrefs().GetInt(MAIN_KEY_COLLECTED, 0) == 0) Show(NurseLocketTrigger);
    if (NurseAnimation) NurseAnimation->Play("idle");
    // Clears Following, so Update stops chasing for the length of the stun.
    FollowPlayer(false);
    co_await Wait(STUN_SECONDS);
    // A stun that ends after the capture or the escape leaves her standing where she is.
    if (!DayOver()) {
        if (NurseAnimation) NurseAnimation->Play("nurse-walking");
        if (Agent) Agent->SetStopped(false);
        ResumeAfterHold();
    }
    // Runs whether or not the day is over, so the stun flag, her volume and the locket trigger are
    // reset in both cases.
    NurseFreeze = false;
    if (volume) volume->SetEnabled(true);
    Hide(NurseLocketTrigger);
}

// Without a Player she counts as not hidden from. For a ghost the FollowPlayer branch still leads
// to the patrol point.
void Nurse::ResumeAfterHold() {
    if (Player && Player->GetHiding()) {
        if (Agent) Agent->SetDestination(PositionOf(Destination));
    } else {
        FollowPlayer(true);
    }
}

void Nurse::TrapNurse() {
    // The id is kept so that UntrapNurse can cancel the wait when she leaves the room early.
    trapSequences.push_back(StartSequence(TrapNurseSequence()));
    if (Player) Player->ShowTip(NurseTrappedTip);
}

Sequence Nurse::TrapNurseSequence() {
    if (NurseAnimation) NurseAnimation->Play("idle");
    if (Agent) Agent->SetStopped(true);
    co_await Wait(TRAP_SECONDS);
    if (DayOver()) co_return;
    // The agent is off while her transform is moved and comes back on at the new spot, the same
    // order as in Start.
    if (Agent) Agent->SetEnabled(false);
    Relocate();
    // The move takes her out of the room's volume; that leave is this release, not a new one.
    relocationLeave = true;
    // If no leave is reported within 0.1 s the mark is dropped, or a later, real leave would be
    // taken for this move.
    StartSequence(ForgetRelocationLeave());
    if (Agent) {
        Agent->SetEnabled(true);
        Agent->SetStopped(false);
    }
    ResumeAfterHold();
    if (NurseAnimation) NurseAnimation->Play("nurse-walking");
}

Sequence Nurse::ForgetRelocationLeave() {
    co_await Wait(RELOCATION_LEAVE_SECONDS);
    relocationLeave = false;
}

void Nurse::UntrapNurse() {
    // Waits are cancelled before the day check, so no trap left over can relocate her later.
    for (SequenceId id : trapSequences) StopSequence(id);
    trapSequences.clear();
    if (DayOver()) return;
    // The mark serves for one leave. The trap's end has already set the agent going, so only her
    // target and clip are set again.
    if (relocationLeave) {
        relocationLeave = false;
        ResumeAfterHold();
        if (NurseAnimation) NurseAnimation->Play("nurse-walking");
        return;
    }
    if (Agent) Agent->SetStopped(false);
    FollowPlayer(true);
    if (NurseAnimation) NurseAnimation->Play("nurse-walking");
}

// --- Sixth sense ------------------------------------------------------------------------------

void Nurse::ToggleNurseCam(bool condition) {
    // Ending the view has no conditions, so Update may close it early and WatchNurse may still
    // call this when its time is up.
    if (!condition) {
        NurseMode = false;
        Show(canvas);
        Show(PlayerCam);
        Hide(NurseCam);
        return;
    }
    if (GetPrefs().GetInt(SIXTH_SENSE_COUNT, 0) < 1) return;
    // Opens only beyond 10 m, while Update closes below 10 m: at 12 m the view opens, at exactly
    // 10 m the player gets the tip and no use is spent.
    if (PlayerDistance() > VIEW_DISTANCE) {
        NurseMode = true;
        Hide(canvas);
        Hide(PlayerCam);
        Show(NurseCam);
        StartSequence(WatchNurse());
        if (Movement) Movement->StopMoving();
        if (Player) Player->UseSixthSense();
    } else if (Player) {
        Player->ShowTip(CannotNurseVisionTip);
    }
}

Sequence Nurse::WatchNurse() {
    co_await Wait(VIEW_SECONDS);
    // This answers the StopMoving in ToggleNurseCam, so the sequence must run to its end even if
    // the view closed sooner.
    if (Movement) Movement->StartMoving();  // refused once the player is dead or has won
    ToggleNurseCam(false);
}
