/*
 * Passes on NextDestination when an Enemy-tagged collider enters, even mid-chase, when the Nurse
 * keeps it for her return.
 */
#include "game/nurse/NurseSpot.h"

#include "game/nurse/Nurse.h"
#include "platform/Binder.h"
#include "platform/Physics.h"

void NurseSpot::Bind(Binder& b) {
    b("NextDestination", NextDestination);
    b("nurse", nurse);
}

void NurseSpot::OnTriggerEnter(Collider& other) {
    if (other.Object().Tag() != "Enemy" || !nurse) return;
    nurse->ChangeDestination(NextDestination);
}
