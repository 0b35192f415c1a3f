#pragma once
// The Nurse: patrol, chase, capture and her reactions to shots and room traps.
// The operations other classes call are declared here first; the Nurse's own issue fills the body.
#include "platform/Behaviour.h"

class Nurse : public Behaviour {
public:
    void Bind(Binder& b) override;

    // Chase the player (true) or walk the patrol (false).
    void FollowPlayer(bool follow);
    // The main key was taken: she runs at the mad speed from the next speed change.
    void GoMad();
    // A normal shot hit her: a short slowdown.
    void GotShot();
    // The anti-nurse shot hit her: stunned for a minute, the locket open.
    void FreezeNurse();
    // A room zone she entered while the player was not hiding holds her; leaving it releases her.
    void TrapNurse();
    void UntrapNurse();

private:
    bool Following = false;
};
