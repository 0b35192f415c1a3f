#pragma once
#include "platform/Behaviour.h"

class Nurse;

// A patrol point: the Nurse reaching its volume is sent on to the next point of the chain.
class NurseSpot : public Behaviour {
public:
    void Bind(Binder& b) override;
    void OnTriggerEnter(Collider& other) override;

private:
    GameObject* NextDestination = nullptr;
    Nurse* nurse = nullptr;
};
