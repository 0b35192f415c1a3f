/*
 * Carries out the two key pickups when the zone's action fires. The nurse key is recorded here
 * straight in the preferences, while the main key goes through PlayerControl and also sets the
 * Nurse off. Both end with the zone released and the object inactive.
 */
#include "game/world/KeyItems.h"

#include "game/common/Show.h"
#include "game/nurse/Nurse.h"
#include "game/player/PlayerControl.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Prefs.h"
#include "platform/Ui.h"

void KeyScript::Bind(Binder& b) {
    b("Player", Player);
    zone.Bind(b);
    b("KeyIcon", KeyIcon);
    b("KeyPickedUp", KeyPickedUp);
    b("KeyCollectedTip", KeyCollectedTip);
    b.Op("PickUpKey", &KeyScript::PickUpKey);
}

void KeyScript::PickUpKey() {
    zone.Release();
    PlayFromStart(KeyPickedUp);
    if (Player) Player->ShowTip(KeyCollectedTip);
    Show(KeyIcon);
    // StorageInteractable builds this same key from its prefix "nursekey" plus "collected", so the
    // 1 keeps the nurse key from being revealed again.
    GetPrefs().SetInt(NURSE_KEY_COLLECTED, 1);
    Object().SetActive(false);
}

void LockerTriggerScript::Bind(Binder& b) {
    b("Player", Player);
    b("nurse", nurse);
    b("MainKeyObject", MainKeyObject);
    zone.Bind(b);
    b("MapButton", MapButton);
    b("ItemPickedUp", ItemPickedUp);
    b("KeyCollected", KeyCollected);
    b.Op("Collect", &LockerTriggerScript::Collect);
}

void LockerTriggerScript::Collect() {
    if (Player) {
        Player->CollectMainKey();
        Player->ShowTip(KeyCollected);
    }
    PlayUnlessPlaying(ItemPickedUp);
    Show(MapButton);
    if (nurse) nurse->GoMad();
    Hide(MainKeyObject);
    Object().SetActive(false);
    zone.Release();
}
