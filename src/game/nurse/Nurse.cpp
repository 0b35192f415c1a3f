#include "game/nurse/Nurse.h"

#include "platform/Binder.h"

void Nurse::Bind(Binder& b) {
    b.Op("FollowPlayer", &Nurse::FollowPlayer);
    b.Op("GoMad", &Nurse::GoMad);
    b.Op("GotShot", &Nurse::GotShot);
    b.Op("FreezeNurse", &Nurse::FreezeNurse);
    b.Op("TrapNurse", &Nurse::TrapNurse);
    b.Op("UntrapNurse", &Nurse::UntrapNurse);
}

// Placeholder bodies until her pursuit lands: she stands still.
void Nurse::FollowPlayer(bool follow) { Following = follow; }
void Nurse::GoMad() {}
void Nurse::GotShot() {}
void Nurse::FreezeNurse() {}
void Nurse::TrapNurse() {}
void Nurse::UntrapNurse() {}
