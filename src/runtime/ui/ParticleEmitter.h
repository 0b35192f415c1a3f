#pragma once
// The "ParticleSystem" component: a simple emitter (gas smoke). While playing it emits `rate`
// particles a second for `duration` seconds from its object, each rising along the object's up
// axis within a cone, growing and fading out over its lifetime. Advances on game time.
#include <random>
#include <vector>

#include "platform/Particles.h"

class ParticleEmitter : public ParticleSystem {
public:
    // Limits of what a scene may ask: beyond them a frame's emission costs more than the frame.
    static constexpr float MAX_RATE_PER_SECOND = 10000.0f;
    static constexpr float MAX_LIFETIME_SECONDS = 600.0f;
    static constexpr int MAX_LIVE_PARTICLES = 10000;

    float rate = 30.0f;         // particles per second
    float lifetime = 2.0f;      // seconds each particle lives
    float speed = 0.6f;         // metres per second
    float size = 0.4f;          // metres across at birth
    float growth = 1.5f;        // size at death = size * (1 + growth)
    float spread = 25.0f;       // half-angle of the emission cone, degrees
    float duration = 3.0f;      // seconds of emission per Play
    bool loop = false;          // emit for ever once played
    bool playOnStart = false;
    int maxParticles = 400;

    void Play() override;
    void Stop() { emitting_ = false; }
    bool IsPlaying() const override { return emitting_ || !live_.empty(); }
    const std::vector<Particle>& LiveParticles() const override { return live_; }
    void Advance(float seconds);
    void Bind(Binder& b) override;

private:
    struct State {
        Vec3 velocity;
        float age;
    };
    void Emit();

    std::vector<Particle> live_;
    std::vector<State> state_;  // parallel to live_
    bool emitting_ = false;
    float emitted_ = 0.0f;      // seconds of emission so far
    float owed_ = 0.0f;         // fractional particles not yet emitted
    std::minstd_rand rng_{7};   // its own stream: smoke never shifts the game's random draws
};
