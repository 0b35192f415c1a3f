#pragma once
// A cabinet, drawer or box the player opens once a day. A random-item storage reveals its item
// only on the day its number was drawn and while the item is not yet collected; an ordinary one
// reveals its item every day.
#include <string>

#include "game/common/InteractionZone.h"
#include "platform/Behaviour.h"

class StorageInteractable : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override { zone.Enter(other); }
    void OnTriggerExit(Collider& other) override { zone.Leave(other); }

    // The action: opens the storage for the rest of the day.
    void OpenStorage();
    bool Opened() const { return opened; }

private:
    void Reveal(GameObject* item);

    int StorageNumber = 0;  // among the storages of the same prefix
    GameObject* RandomObject = nullptr;
    GameObject* NormalObject = nullptr;
    GameObject* SpawnPoint = nullptr;
    GameObject* Parent = nullptr;  // the revealed item hangs on it (a drawer that slides out)
    InteractionZone zone{this, &StorageInteractable::OpenStorage};  // holds InteractionButton
    bool isRandom = false;
    std::string RandomObjectKey;  // the prefix: "nursekey", "crowbar"
    bool opened = false;          // this day
};
