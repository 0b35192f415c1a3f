/*
 * Each trigger tests for the player, then its gate, then a chance draw, and only then plays its
 * effect; the plain sound trigger alone draws before looking at its switch. The big scares and the
 * knock ask GameControl whether their window is open and report back once they fire. The photo and
 * the plain sound keep a switch of their own, so they neither wait for those windows nor close
 * them.
 */
#include "game/hazards/Scares.h"

#include "game/common/Show.h"
#include "game/common/Tags.h"
#include "game/gameflow/GameControl.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace {
// The chance draw of a trigger, made only once its tag and gate tests have passed.
bool Roll(Random& r, int chance) { return r.Range(0, 100) < chance; }
// A missing controller counts as a closed window, which is why the handlers can call
// Control->triggerScare() unchecked after this test.
bool ScareWindow(const GameControl* c) { return c && c->getScare(); }
}  // namespace

void BabyScript::Bind(Binder& b) { b("speed", speed); }

void BabyScript::Update() {
    Transform& t = GetTransform();
    // Scaled by the frame time, so the pace doesn't depend on the frame rate: at speed 3, a 0.02 s
    // frame moves the figure 0.06 m.
    t.SetPosition(t.Position() + t.Forward() * (speed * GetTime().deltaTime));
}

void BabyScript::StartSelfDestruct() { Invoke(&BabyScript::SelfDestruct, SELF_DESTRUCT_DELAY); }

void BabyScript::SelfDestruct() { Object().SetActive(false); }

void BabyTrigger::Bind(Binder& b) {
    b("BabyPosition", BabyPosition);
    b("Baby", Baby);
    b("BabyRunSFX", BabyRunSFX);
    b("BabyControl", BabyControl);
    b("Control", Control);
}

void BabyTrigger::OnTriggerEnter(Collider& other) {
    // The tests short-circuit, so a closed window uses up no random number. With CHANCE at 40,
    // draws 0 to 39 pass and 40 to 99 fail; a failed draw leaves the window open for another
    // entry.
    if (!IsPlayer(other) || !ScareWindow(Control) || !Roll(GetRandom(), CHANCE)) return;
    PlayUnlessPlaying(BabyRunSFX);
    if (Baby && BabyPosition) {
        // Placed and turned before it is shown, because BabyScript runs along the figure's own
        // forward: the marker's rotation sets the direction of the run.
        Baby->GetTransform().SetPosition(BabyPosition->GetTransform().Position());
        Baby->GetTransform().SetRotation(BabyPosition->GetTransform().Rotation());
    }
    Show(Baby);
    if (BabyControl) BabyControl->StartSelfDestruct();
    Control->triggerScare();
}

void DropDownScare::Bind(Binder& b) {
    b("DropDownScareSound", DropDownScareSound);
    b("FatZ", FatZ);
    b("DeadBodySpawn", DeadBodySpawn);
    b("Control", Control);
}

void DropDownScare::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !ScareWindow(Control) || !Roll(GetRandom(), CHANCE)) return;
    PlayUnlessPlaying(DropDownScareSound);
    // Only the position is taken from the marker; the body keeps its own rotation.
    if (FatZ && DeadBodySpawn) FatZ->GetTransform().SetPosition(DeadBodySpawn->GetTransform().Position());
    Show(FatZ);
    Control->triggerScare();
}

void DropDownDisappear::OnTriggerEnter(Collider& other) {
    if (IsEnemy(other)) Object().SetActive(false);
}

void GasSmokeScare::Bind(Binder& b) {
    b("gasSound", gasSound);
    b("GasParticles", GasParticles);
    b("Control", Control);
}

void GasSmokeScare::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !ScareWindow(Control) || !Roll(GetRandom(), CHANCE)) return;
    PlayUnlessPlaying(gasSound);
    if (GasParticles) GasParticles->Play();
    Control->triggerScare();
}

void KnockScareTrigger::Bind(Binder& b) {
    b("KnockAudio", KnockAudio);
    b("Control", Control);
}

void KnockScareTrigger::OnTriggerEnter(Collider& other) {
    // The knock has its own window, so it can still sound while the big scares are closed. Control
    // is tested here because ScareWindow, which does that for the others, isn't used.
    if (!IsPlayer(other) || !Control || !Control->getKnockScareStatus() || !Roll(GetRandom(), CHANCE)) return;
    PlayUnlessPlaying(KnockAudio);
    Control->triggerKnockScare();
}

void LockerScareTrigger::Bind(Binder& b) {
    b("ScareLocker", ScareLocker);
    b("TriggerOne", TriggerOne);
    b("TriggerTwo", TriggerTwo);
    b("Control", Control);
}

void LockerScareTrigger::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !ScareWindow(Control) || !Roll(GetRandom(), CHANCE)) return;
    if (ScareLocker && !ScareLocker->IsPlaying()) ScareLocker->Play();
    // Both triggers go, whichever one was entered, so the second can't burst the same locker
    // again.
    Hide(TriggerOne);
    Hide(TriggerTwo);
    Control->triggerScare();
}

void ScareTriggerScript::Bind(Binder& b) {
    b("ScareObject", ScareObject);
    b("ScareOn", ScareOn);
}

void ScareTriggerScript::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    // This one draws before it looks at its own switch.
    if (!Roll(GetRandom(), CHANCE) || !ScareOn) return;
    PlayFromStart(ScareObject);
    // Cleared only when the sound has played; a failed draw leaves the trigger armed for the next
    // entry.
    ScareOn = false;
}

// The switch comes back on only after the wait, so the trigger stays silent until then.
Sequence ScareTriggerScript::RestoreScare() {
    co_await Wait(RESTORE_DELAY);
    ScareOn = true;
}

void TriggeredPhotoGlitch::Bind(Binder& b) {
    b("GlitchPhoto", GlitchPhoto);
    b("GlitchSound", GlitchSound);
    b("canScare", canScare);
}

void TriggeredPhotoGlitch::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !canScare || !Roll(GetRandom(), CHANCE)) return;
    // Disarmed before the effects, and armed again by the delayed EnableScare after 60 to 119
    // whole seconds. A failed draw never gets here, so it costs no waiting time.
    canScare = false;
    if (GlitchPhoto) GlitchPhoto->Play();
    PlayUnlessPlaying(GlitchSound);
    Invoke(&TriggeredPhotoGlitch::EnableScare, static_cast<float>(GetRandom().Range(REARM_MIN, REARM_END)));
}
