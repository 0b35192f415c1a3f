/*
 * Runs a particle emitter in steps of elapsed seconds. Advance first ages, moves and drops the
 * live particles, then works out how many new ones are due and calls Emit for each. Play restarts
 * the emission clock but leaves live particles alone. Index i in live_ and state_ is the same
 * particle, so both must change together.
 */
#include "runtime/ui/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/Binder.h"
#include "platform/GameObject.h"

void ParticleEmitter::Bind(Binder& b) {
    b("rate", rate);
    b("lifetime", lifetime);
    b("speed", speed);
    b("size", size);
    b("growth", growth);
    b("spread", spread);
    b("duration", duration);
    b("loop", loop);
    b("playOnStart", playOnStart);
    b("maxParticles", maxParticles);
    b("color", color);
    // Written as a negated range so that NaN fails too. Zero is refused because Advance divides by
    // lifetime.
    if (!(lifetime > 0.0f && lifetime <= MAX_LIFETIME_SECONDS))
        b.Error("lifetime", "must be above 0 and at most " + std::to_string(int(MAX_LIFETIME_SECONDS)) + " seconds");
    if (!(rate >= 0.0f && rate <= MAX_RATE_PER_SECOND))
        b.Error("rate", "must be 0 to " + std::to_string(int(MAX_RATE_PER_SECOND)) + " particles a second");
    if (maxParticles < 0 || maxParticles > MAX_LIVE_PARTICLES)
        b.Error("maxParticles", "must be 0 to " + std::to_string(MAX_LIVE_PARTICLES));
}

void ParticleEmitter::Play() {
    emitting_ = true;
    emitted_ = 0.0f;
    owed_ = 0.0f;
}

void ParticleEmitter::Emit() {
    if (static_cast<int>(live_.size()) >= maxParticles) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // A direction in the cone about the object's up axis.
    const float half = glm::radians(spread);
    // Drawing the cosine evenly, not the angle, keeps particles from crowding the axis; a spread
    // of 60 degrees gives 0.5 to 1.
    const float cosTheta = 1.0f - unit(rng_) * (1.0f - std::cos(half));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = unit(rng_) * 6.2831853f;
    const Vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
    const Transform& t = Object().GetTransform();
    live_.push_back({t.Position(), size, color.a});
    state_.push_back({t.Rotation() * local * speed, 0.0f});
}

void ParticleEmitter::Advance(float seconds) {
    if (seconds <= 0.0f) return;
    for (size_t i = 0; i < live_.size();) {
        State& s = state_[i];
        s.age += seconds;
        if (s.age >= lifetime) {
            // The last particle fills the gap, and i stays put because that one has not been
            // advanced yet.
            live_[i] = live_.back();
            live_.pop_back();
            state_[i] = state_.back();
            state_.pop_back();
            continue;
        }
        const float f = s.age / lifetime;
        live_[i].position += s.velocity * seconds;
        live_[i].size = size * (1.0f + growth * f);
        live_[i].alpha = color.a * (1.0f - f);
        ++i;
    }
    if (!emitting_) return;
    float span = seconds;
    if (!loop) {
        // Only the part of the step inside duration counts: with duration 3 and 2.9 already
        // emitted, a step of 0.25 emits for 0.1 seconds.
        span = std::min(seconds, std::max(0.0f, duration - emitted_));
        emitted_ += seconds;
        if (emitted_ >= duration) emitting_ = false;
    }
    // What cannot be emitted now (the emitter is full) is dropped, not owed.
    owed_ += span * rate;
    // With 2.7 owed and room for 1, one is emitted and 0.7 stays owed.
    const float room = static_cast<float>(std::max(0, maxParticles - static_cast<int>(live_.size())));
    const int count = static_cast<int>(std::min(std::floor(owed_), room));
    owed_ = std::min(owed_ - std::floor(owed_), 1.0f);
    for (int i = 0; i < count; ++i) Emit();
}
