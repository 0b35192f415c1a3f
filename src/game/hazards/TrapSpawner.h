#pragma once
// Arms a number of the scene's optional traps each day, drawn at random among those standing
// inactive (under an active parent) when the day starts.
#include <vector>

#include "platform/Behaviour.h"

class TrapSpawner : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

private:
    std::vector<GameObject*> Traps;
    int max = 12;   // traps to arm
    int rand = 0;   // the index drawn last
};
