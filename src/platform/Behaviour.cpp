/*
 * Switches behaviours on and off, finds their operations by name and reaches the services and
 * scheduler through the scene.
 */
#include "Behaviour.h"

#include "Scene.h"

void Behaviour::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    ++enableChanges_;
    // The flag and the counter have changed by now even if the scene is not live or the object is
    // inactive; only the hooks are skipped.
    if (!GetScene().IsLive() || !Object().ActiveInHierarchy()) return;
    if (enabled) {
        OnEnable();
        GetScene().NoteActivation();
    } else {
        OnDisable();
    }
}

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && Object().ActiveInHierarchy(); }

const Operation* Behaviour::FindOperation(const std::string& name) const {
    for (const Operation& op : operations_)
        if (op.name == name) return &op;
    return nullptr;
}

const Services& Behaviour::GetServices() const { return GetScene().GetServices(); }

Scheduler& Behaviour::GetScheduler() const { return GetScene().GetScheduler(); }
