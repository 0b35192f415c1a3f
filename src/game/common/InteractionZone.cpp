#include "game/common/InteractionZone.h"

#include "game/common/Tags.h"
#include "game/common/ZoneVolume.h"
#include "platform/Behaviour.h"
#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Ui.h"

void InteractionZone::Bind(Binder& b) { b("InteractionButton", button_); }

void InteractionZone::Enter(const Collider& other) {
    if (!button_ || !IsPlayer(other)) return;
    volume_ = ZoneVolume(*owner_);
    button_->Object().SetActive(true);
    // A volume deactivated or disabled by someone else sends no leave notice: the button drops
    // the action itself once the zone no longer stands.
    button_->AddListener(owner_, action_, run_, [this] { return Stands(); });
}

void InteractionZone::Leave(const Collider& other) {
    if (IsPlayer(other)) Release();
}

void InteractionZone::Release() {
    if (!button_) return;
    button_->RemoveListener(owner_, action_);
    button_->Object().SetActive(false);
}

bool InteractionZone::Attached() const { return button_ && button_->HasListener(owner_, action_); }

bool InteractionZone::Stands() const {
    if (!owner_->IsActiveAndEnabled()) return false;
    return !volume_ || (volume_->Enabled() && volume_->Object().ActiveInHierarchy());
}
