/*
 * Hands the gun, shells and potions to PlayerControl when their zones' action fires, then plays a
 * sound and hides the pickup. The carrying limits are checked here against the stored counts
 * before PlayerControl is called, and a refused pickup stays in place with a tip shown.
 */
#include "game/world/Pickups.h"

#include "game/common/Difficulty.h"
#include "game/common/Show.h"
#include "game/player/PlayerControl.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Prefs.h"

void GunCollectible::Bind(Binder& b) {
    b("Player", Player);
    zone.Bind(b);
    b("ItemPickedUp", ItemPickedUp);
    b.Op("Collect", &GunCollectible::Collect);
}

// Only the gun remembers being taken.
void GunCollectible::Start() {
    if (GetPrefs().GetInt(GUN_COLLECTED, 0) == 1) Hide(&Object());
}

void GunCollectible::Collect() {
    if (Player) Player->CollectGun();
    PlayUnlessPlaying(ItemPickedUp);
    Hide(&Object());
    zone.Release();
}

void ShellCollectible::Bind(Binder& b) {
    b("Player", Player);
    zone.Bind(b);
    b("ItemPickedUp", ItemPickedUp);
    b("AntiNurse", AntiNurse);
    b("AntiNurseBulletCollected", AntiNurseBulletCollected);
    b("ShellLimitReached", ShellLimitReached);
    b.Op("Collect", &ShellCollectible::Collect);
}

void ShellCollectible::Collect() {
    // The anti-nurse shell skips the limit test. An ordinary one is refused at a stored count of 3
    // (3 >= 3) and accepted at 2.
    if (AntiNurse) {
        if (Player) {
            Player->CollectAntiNurseShell();
            Player->ShowTip(AntiNurseBulletCollected);
        }
    } else if (GetPrefs().GetInt(SHELL_COUNT, 0) >= SHELL_LIMIT) {
        if (Player) Player->ShowTip(ShellLimitReached);
        return;  // the shell stays, and so does the button
    } else if (Player) {
        Player->CollectShell();
    }
    PlayUnlessPlaying(ItemPickedUp);
    zone.Release();
    Hide(&Object());
}

void SixthSenseCollectible::Bind(Binder& b) {
    b("Player", Player);
    zone.Bind(b);
    b("ItemPickedUp", ItemPickedUp);
    b("PotionLimitTip", PotionLimitTip);
    b.Op("Collect", &SixthSenseCollectible::Collect);
}

void SixthSenseCollectible::Collect() {
    // Ghost difficulty takes potions without a limit; with no stored difficulty, NORMAL applies.
    // There a count of 9 still takes one and 10 only shows the tip.
    if (GetPrefs().GetInt(DIFFICULTY, Difficulty::NORMAL) == Difficulty::GHOST) {
        Take();
    } else if (GetPrefs().GetInt(SIXTH_SENSE_COUNT, 0) >= POTION_LIMIT) {
        if (Player) Player->ShowTip(PotionLimitTip);
    } else {
        Take();
    }
    zone.Release();
}

// Leaves the zone to Collect, which releases it whether or not the potion was taken.
void SixthSenseCollectible::Take() {
    if (Player) Player->CollectSixthSense();
    PlayUnlessPlaying(ItemPickedUp);
    Hide(&Object());
}
