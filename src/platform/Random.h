#pragma once
// The one seedable source of random numbers of the runtime.
#include <cstdint>
#include <random>

#include "Math.h"

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }

    // Integer in [min, max); min when the range is empty.
    int Range(int min, int max);
    // Float in the closed range [min, max].
    float Range(float min, float max);
    // Uniformly random point inside the unit ball.
    Vec3 InsideUnitSphere();

private:
    std::mt19937_64 engine_;
};
