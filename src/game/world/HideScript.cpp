/*
 * Keeps the player's hiding flags and the nurse's pursuit in line with who is inside this zone.
 * The player's entry stops the pursuit and sets hiding; a room zone also handles the trap and the
 * nurse's own entry, and a hiding spot makes the player crawl. A door raises and lowers the whole
 * zone, and a nurse entering can raise it too.
 */
#include "game/world/HideScript.h"

#include "game/common/Show.h"
#include "game/common/Tags.h"
#include "game/nurse/Nurse.h"
#include "game/player/MovementControls.h"
#include "game/player/PlayerControl.h"
#include "platform/Binder.h"
#include "platform/Transform.h"

void HideScript::Bind(Binder& b) {
    b("Trap", Trap);
    b("nurse", nurse);
    b("Player", Player);
    b("Control", Control);
    b("SpotHiding", SpotHiding);
    b("isRoom", isRoom);
    b.State("movedUp", movedUp);
    b.State("movedDown", movedDown);
    b.Op("MoveUp", &HideScript::MoveUp);
    b.Op("MoveDown", &HideScript::MoveDown);
    if (!Control) b.Error("Control", "a hiding zone writes the player's hiding flags: name the PlayerControl");
    if (isRoom && !Trap) b.Error("Trap", "a room zone switches its room's trap: name the trap object");
}

void HideScript::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other)) {
        if (nurse) nurse->FollowPlayer(false);
        Control->SetHiding(true);
        if (isRoom) {
            Control->HideInRoom(true);
            // The room the day starts in does not arm its trap; every later entry does.
            if (!Control->GetStarting()) Show(Trap);
        }
        if (SpotHiding && Player) Player->SetCrawl(true);
    } else if (IsEnemy(other) && isRoom) {
        // With the player hidden, the zone is lifted away and the nurse is not trapped; with the
        // player in the open, she is.
        if (Control->GetHiding()) MoveUp();
        else if (nurse) nurse->TrapNurse();
    }
}

void HideScript::OnTriggerExit(Collider& other) {
    if (IsPlayer(other)) {
        if (isRoom) {
            // Cleared before the check below, so leaving a room ends hiding, while leaving a spot
            // inside a room finds insideRoom still true and keeps the player hidden.
            Control->HideInRoom(false);
            Hide(Trap);
        }
        if (SpotHiding && Player) Player->SetCrawl(false);
        if (!Control->IsInsideRoom()) {
            if (nurse) nurse->FollowPlayer(true);
            Control->SetHiding(false);
        }
    }
    if (IsEnemy(other) && isRoom && nurse) nurse->UntrapNurse();
}

void HideScript::MoveUp() {
    // A door and an entering nurse may both ask for the lift; the flag lets only the first move
    // the zone, so one MoveDown brings it back.
    if (movedUp) return;
    Transform& t = GetTransform();
    t.SetPosition(t.Position() + Vec3(0.0f, LIFT, 0.0f));
    movedUp = true;
    movedDown = false;
}

void HideScript::MoveDown() {
    if (movedDown) return;
    Transform& t = GetTransform();
    t.SetPosition(t.Position() - Vec3(0.0f, LIFT, 0.0f));
    movedUp = false;
    movedDown = true;
}
