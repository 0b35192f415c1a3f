#pragma once
// The fuel can in its metal cage. The operation the gun calls is declared here first; the keys'
// issue fills the body and the rest of the class.
#include "platform/Behaviour.h"

class FuelCanCollectible : public Behaviour {
public:
    void Bind(Binder& b) override;
    // A normal shot broke the cage open; a second time does nothing.
    void OpenCage();
};
