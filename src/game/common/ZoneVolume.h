#pragma once
// A zone's own trigger volume: the box on the zone's object that its enter and leave notices
// come from. Disabling it retires the zone for the day.
#include "platform/Behaviour.h"
#include "platform/Physics.h"

inline Collider* ZoneVolume(const Behaviour& zone) {
    for (Collider* c : zone.Object().GetComponents<Collider>())
        if (c->IsTrigger()) return c;
    return nullptr;
}

inline void DisableZoneVolume(const Behaviour& zone) {
    if (Collider* c = ZoneVolume(zone)) c->SetEnabled(false);
}
