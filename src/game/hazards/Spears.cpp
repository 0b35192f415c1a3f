#include "game/hazards/Spears.h"

#include "game/common/Show.h"
#include "game/common/Tags.h"
#include "game/player/PlayerControl.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Time.h"
#include "platform/Transform.h"

void SpearScript::Bind(Binder& b) {
    b("Player", Player);
    b("speed", speed);
    b("timeToWait", timeToWait);
    b.Op("StartSpear", &SpearScript::StartSpear);
    if (!Player) b.Error("Player", "a spear kills through the PlayerControl: name it");
    if (timeToWait <= 0.0f) b.Error("timeToWait", "must be above 0 seconds");
}

void SpearScript::StartSpear() {
    // A new drop restarts the timer: the previous drop's end must not cut this one short.
    if (drop) StopSequence(drop);
    drop = StartSequence(KillAfterSeconds());
}

Sequence SpearScript::KillAfterSeconds() {
    co_await Wait(timeToWait);
    drop = 0;
    Object().SetActive(false);
}

void SpearScript::Update() {
    Transform& t = GetTransform();
    t.SetPosition(t.Position() - t.Up() * (speed * GetTime().deltaTime));
}

void SpearScript::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other) && !Player->isDead()) Player->DieByTrap();
}

void SpearSpawner::Bind(Binder& b) {
    b("Spear", Spear);
    b("SpawnPoint", SpawnPoint);
    b("SpearControl", SpearControl);
    b("Player", Player);
    b("SpearSound", SpearSound);
    if (!Spear) b.Error("Spear", "name the spear object");
    if (!SpawnPoint) b.Error("SpawnPoint", "name the point the spear drops from");
    if (!SpearControl) b.Error("SpearControl", "name the spear's SpearScript");
    if (!Player) b.Error("Player", "the spawner asks the PlayerControl whether the player is in a room");
}

void SpearSpawner::Start() {
    SpearSound = SpawnPoint->GetComponent<AudioSource>();
    InvokeRepeating(&SpearSpawner::Spawn, FIRST_DROP, DROP_PERIOD);
}

void SpearSpawner::OnDisable() {
    // The room's trap went off: a spear in flight goes with it, not on at the next entry.
    Hide(Spear);
}

void SpearSpawner::Spawn() {
    // Delayed calls outlive deactivation: the trap acts only while it stands in the scene.
    if (!IsActiveAndEnabled() || !Player->IsInsideRoom()) return;
    PlayUnlessPlaying(SpearSound);
    Spear->GetTransform().SetPosition(SpawnPoint->GetTransform().Position());
    Show(Spear);
    SpearControl->StartSpear();
}
