#pragma once
// A particle effect (gas smoke): played by the logic, drawn by the renderer from its live particles.
#include <vector>

#include "Component.h"
#include "Math.h"

struct Particle {
    Vec3 position{0.0f};  // world metres
    float size = 0.0f;    // world metres across
    float alpha = 0.0f;   // 0..1: the colour's alpha, faded by age
};

class ParticleSystem : public Component {
public:
    // Starts emitting from the start of its duration.
    virtual void Play() = 0;
    // Emitting, or particles still alive.
    virtual bool IsPlaying() const = 0;
    virtual const std::vector<Particle>& LiveParticles() const = 0;
    Vec4 color{0.6f, 0.65f, 0.45f, 0.5f};  // rgba of every particle
};
