/*
 * Builds short sounds by taking a raw source, such as a sweep, noise, impulses or a noise-filled
 * delay line, and shaping it with filters and time envelopes. The pieces stack: Clang adds a Burst
 * to its ringing modes, while Wood and Creak send their drivers through Formants. Nothing is kept
 * between calls; variation comes from the seed passed in, so the order of draws from a generator
 * is part of the sound.
 */
#include "Kit.h"

#include <algorithm>
#include <cmath>

Buffer Thump(int rate, float f0, float f1, float drop, float decay) {
    // Seven time constants leave about 0.1% of the level (e^-7), so the cut at the end is
    // inaudible.
    Buffer b = SineSweep(rate, 0.002f + decay * 7.0f, [=](float t) { return f1 + (f0 - f1) * std::exp(-t / drop); });
    Shape(b, [=](float t) { return AttackDecay(t, 0.002f, decay); });
    return b;
}

Buffer Burst(int rate, float lo, float hi, float attack, float decay, uint32_t seed) {
    Buffer b = WhiteNoise(rate, attack + decay * 7.0f, seed);
    const float centre = std::sqrt(lo * hi);
    // Centre over bandwidth, floored at 0.3: 60 to 1200 Hz gives 268 / 1140 = 0.24, raised to 0.3.
    const float q = std::max(0.3f, centre / std::max(hi - lo, 1.0f));
    Filter(b, Biquad::Kind::BandPass, centre, q);
    Filter(b, Biquad::Kind::BandPass, centre, q);
    Shape(b, [=](float t) { return AttackDecay(t, attack, decay); });
    b.Scale(2.0f);
    return b;
}

Buffer Tick(int rate, float freq, float decay, uint32_t seed) {
    Buffer b = WhiteNoise(rate, 0.0015f, seed);
    // Silence after the 1.5 ms of noise gives the filters room to ring.
    b.s.resize(size_t((0.0015f + decay * 8.0f) * rate), 0.0f);
    Filter(b, Biquad::Kind::BandPass, freq, 8.0f);
    Filter(b, Biquad::Kind::HighPass, freq * 0.5f, 0.7f);
    Normalize(b, 1.0f);
    Shape(b, [=](float t) { return std::exp(-t / decay); });
    return b;
}

Buffer Clang(int rate, float base, float ring, uint32_t seed) {
    Rng r(seed);
    std::vector<Partial> parts;
    const float ratios[] = {1.0f, 1.47f, 2.09f, 2.56f, 3.21f, 4.03f, 5.17f, 6.3f, 7.9f};
    float amp = 1.0f;
    for (float k : ratios) {
        // Higher partials die sooner: at ratio 4.03 the ring is roughly halved.
        parts.push_back({k * r.Range(0.98f, 1.02f), amp * r.Range(0.6f, 1.0f), ring * r.Range(0.5f, 1.0f) / std::sqrt(k)});
        amp *= 0.78f;
    }
    Buffer b = Modes(rate, ring * 6.0f, base, parts, seed);
    // Ramp the modes before mixing in the hit, which has its own faster attack.
    Shape(b, [](float t) { return std::min(1.0f, t / 0.001f); });
    Buffer hit = Burst(rate, base * 2, base * 8, 0.0005f, 0.01f, seed + 1);
    b.Mix(hit, 0.0f, 0.5f);
    Normalize(b, 1.0f);
    return b;
}

Buffer Formants(const Buffer& source, const std::vector<float>& centres, float q) {
    Buffer out(source.rate, source.seconds());
    // Earlier centres weigh more: 1, 0.6, 0.36, 0.216.
    float weight = 1.0f;
    for (float c : centres) {
        Buffer band = source;
        Filter(band, Biquad::Kind::BandPass, c, q);
        out.Mix(band, 0.0f, weight);
        weight *= 0.6f;
    }
    return out;
}

Buffer Impulses(int rate, float seconds, const std::function<float(float)>& r, float jitter, uint32_t seed) {
    Buffer b(rate, seconds);
    Rng rng(seed);
    for (float t = 0.0f; t < seconds;) {
        const size_t i = size_t(t * rate);
        if (i < b.size()) b[i] += rng.Range(0.6f, 1.0f);
        // The floor avoids dividing by zero and limits the unjittered gap to 2 s.
        const float hz = std::max(0.5f, r(t));
        t += (1.0f / hz) * (1.0f + jitter * rng.Bipolar());
    }
    return b;
}

Buffer Pluck(int rate, float freq, float seconds, float decay, uint32_t seed) {
    Buffer b(rate, seconds);
    const size_t n = std::max<size_t>(2, size_t(rate / freq));
    std::vector<float> line(n);
    Rng r(seed);
    for (float& x : line) x = r.Bipolar();
    // Loss per pass so the string falls by 60 dB over `decay` seconds.
    const float loss = std::pow(0.001f, 1.0f / (decay * freq));
    size_t at = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const size_t next = (at + 1) % n;
        const float y = line[at];
        // Averaging with the sample due next dulls the tone a little on every pass.
        line[at] = 0.5f * (line[at] + line[next]) * loss;
        b[i] = y;
        at = next;
    }
    return b;
}

Buffer Wood(const Buffer& driver) { return Formants(driver, {220, 560, 1250, 2600}, 9.0f); }

Buffer Creak(int rate, float seconds, float lo, float hi, uint32_t seed) {
    Rng r(seed);
    const float a = r.Range(0.0f, 6.0f), c = r.Range(1.3f, 2.2f);
    Buffer drive = Impulses(rate, seconds, [=](float t) {
        const float x = t / seconds;
        // The last sine is zero at both ends, so the rate starts and finishes near lo.
        return lo + (hi - lo) * (0.5f + 0.5f * std::sin(kPi * x * c + a)) * std::sin(kPi * x);
    }, 0.08f, seed);
    Buffer b = Formants(drive, {480, 1150, 2300, 3400}, 22.0f);
    Shape(b, [=](float t) { return std::pow(std::sin(kPi * std::min(t / seconds, 1.0f)), 0.6f); });
    Normalize(b, 1.0f);
    return b;
}
