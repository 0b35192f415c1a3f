/*
 * Runs the trap as a cycle: the player's entry holds them and shows the button, taps count down to
 * the release, and a delayed call arms the trap again. canTrap and the zone volume are switched
 * off together on closing and on again together at the end of the delay.
 */
#include "game/hazards/FootHolderScript.h"

#include "game/common/Show.h"
#include "game/common/Tags.h"
#include "game/player/MovementControls.h"
#include "game/common/ZoneVolume.h"
#include "platform/Animation.h"
#include "platform/Binder.h"
#include "platform/Physics.h"
#include "platform/Ui.h"

void FootHolderScript::Bind(Binder& b) {
    b("Movement", Movement);
    b("EscapeTrap", EscapeTrap);
    b("HitSound", HitSound);
    b("TrappedSound", TrappedSound);
    b("BrokenFreeSound", BrokenFreeSound);
    b("FootholderAnimation", FootholderAnimation);
    b.State("canTrap", canTrap);
    b.State("escapeTrials", escapeTrials);
    b.Op("TryToEscape", &FootHolderScript::TryToEscape);
    b.Op("EnableCanTrap", &FootHolderScript::EnableCanTrap);
    // The handlers use Movement and EscapeTrap without a null check, so the scene must name both;
    // the animation may be absent.
    if (!Movement) b.Error("Movement", "the trap holds the player through the MovementControls: name it");
    if (!EscapeTrap) b.Error("EscapeTrap", "name the button the player taps to break free");
}

void FootHolderScript::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !canTrap) return;
    PlayUnlessPlaying(TrappedSound);
    if (FootholderAnimation) FootholderAnimation->Play(CLOSE_CLIP);
    Show(EscapeTrap);
    // Added at each closing and removed at the release, so one tap counts once in every cycle.
    EscapeTrap->AddListener(this, &FootHolderScript::TryToEscape);
    // Held, not just stopped: a resume or the end of the sixth-sense view does not free the foot.
    Movement->HoldInPlace(true);
    canTrap = false;
    DisableZoneVolume(*this);
}

void FootHolderScript::TryToEscape() {
    --escapeTrials;
    PlayFromStart(HitSound);
    // Starting from 10, nine taps leave 1 and return here; the tenth reaches 0 and frees the
    // player.
    if (escapeTrials > 0) return;
    Movement->HoldInPlace(false);
    Movement->StartMoving();
    PlayUnlessPlaying(BrokenFreeSound);
    if (FootholderAnimation) FootholderAnimation->Play(OPEN_CLIP);
    Invoke(&FootHolderScript::EnableCanTrap, REARM_DELAY);
    // Refilled now, so the next closing again asks for the full count.
    escapeTrials = TAPS_TO_ESCAPE;
    EscapeTrap->RemoveListener(this, &FootHolderScript::TryToEscape);
    Hide(EscapeTrap);
}

void FootHolderScript::EnableCanTrap() {
    canTrap = true;
    if (Collider* c = ZoneVolume(*this)) c->SetEnabled(true);
}
