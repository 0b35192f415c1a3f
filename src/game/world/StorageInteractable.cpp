/*
 * Opens a storage once: the zone's action runs OpenStorage, which decides whether an item is
 * revealed and then plays out the opening even when nothing is inside.
 */
#include "game/world/StorageInteractable.h"

#include "game/common/Show.h"
#include "game/common/ZoneVolume.h"
#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Prefs.h"

void StorageInteractable::Bind(Binder& b) {
    b("StorageNumber", StorageNumber);
    b("RandomObject", RandomObject);
    b("NormalObject", NormalObject);
    b("SpawnPoint", SpawnPoint);
    b("Parent", Parent);
    zone.Bind(b);
    b("isRandom", isRandom);
    b("RandomObjectKey", RandomObjectKey);
    // With an empty prefix the storage would read the bare keys "random" and "collected", tied to
    // no item.
    if (isRandom && RandomObjectKey.empty()) b.Error("RandomObjectKey", "a random-item storage needs its prefix");
    b.Op("OpenStorage", &StorageInteractable::OpenStorage);
    b.State("opened", opened);
}

void StorageInteractable::OpenStorage() {
    if (isRandom) {
        // With prefix "nursekey" these keys are "nursekeyrandom" and "nursekeycollected"; the
        // second is the one KeyScript sets to 1. If 4 was drawn, storage 4 reveals the item and
        // storage 5 opens empty.
        const int drawn = GetPrefs().GetInt(RandomObjectKey + "random", 0);
        const int collected = GetPrefs().GetInt(RandomObjectKey + "collected", 0);
        if (drawn == StorageNumber && collected == 0) Reveal(RandomObject);
    } else {
        Reveal(NormalObject);
    }
    opened = true;
    zone.Release();
    if (auto* clip = Object().GetComponent<Animation>()) clip->Play();
    PlayFromStart(Object().GetComponent<AudioSource>());
    DisableZoneVolume(*this);
}

void StorageInteractable::Reveal(GameObject* item) {
    if (!item) return;
    item->SetActive(true);
    // Without a spawn point the item keeps the position it had.
    if (SpawnPoint) item->GetTransform().SetPosition(SpawnPoint->GetTransform().Position());
    if (Parent) item->GetTransform().SetParent(&Parent->GetTransform(), true);
}
