/*
 * Checks the stored main key whenever the player enters the exit, then either shows a tip or plays
 * the unlocking sound and calls Win.
 */
#include "game/world/FinalDoorScript.h"

#include "game/common/Show.h"
#include "platform/Animation.h"
#include "game/common/Tags.h"
#include "game/player/PlayerControl.h"
#include "platform/Binder.h"
#include "platform/Prefs.h"

void FinalDoorScript::Bind(Binder& b) {
    b("Player", Player);
    b("DoorUnlocked", DoorUnlocked);
    b("FindKey", FindKey);
    // OnTriggerEnter uses Player without a null check, so a missing one is reported here.
    if (!Player) b.Error("Player", "the exit ends the day through the PlayerControl: name it");
}

void FinalDoorScript::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    if (GetPrefs().GetInt(MAIN_KEY_COLLECTED, 0) != 1) {
        Player->ShowTip(FindKey);
        return;
    }
    PlayFromStart(DoorUnlocked);
    Player->Win();
}
