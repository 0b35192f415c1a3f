#pragma once
// The synthesizer's building blocks: mono float buffers, noise, oscillators, filters, envelopes,
// a small reverb and the finishing steps (loop seams, fades, level). Deterministic: every random
// draw comes from a seeded generator, so a build always writes the same files.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr float kPi = 3.14159265358979f;

struct Buffer {
    int rate = 44100;
    std::vector<float> s;

    Buffer() = default;
    Buffer(int rate, float seconds) : rate(rate), s(static_cast<size_t>(seconds * rate), 0.0f) {}
    size_t size() const { return s.size(); }
    float seconds() const { return float(s.size()) / rate; }
    float& operator[](size_t i) { return s[i]; }
    float operator[](size_t i) const { return s[i]; }
    // Adds other (same rate) starting at time t, scaled by gain; grows to fit.
    void Mix(const Buffer& other, float t, float gain = 1.0f);
    void Scale(float gain);
};

class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Uniform();                        // 0..1
    float Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }

private:
    uint32_t state_;
};

Buffer WhiteNoise(int rate, float seconds, uint32_t seed);
Buffer PinkNoise(int rate, float seconds, uint32_t seed);
Buffer BrownNoise(int rate, float seconds, uint32_t seed);

// A sine whose frequency (Hz) follows freq(t seconds).
Buffer SineSweep(int rate, float seconds, const std::function<float(float)>& freq, float phase = 0.0f);
// Band-limited-ish sawtooth (a sum of sines up to a third of the sample rate).
Buffer Saw(int rate, float seconds, const std::function<float(float)>& freq, int maxHarmonics = 40);
// Decaying partials: {frequency ratio, amplitude, decay seconds} of a base frequency.
struct Partial {
    float ratio, amp, decay;
};
Buffer Modes(int rate, float seconds, float base, const std::vector<Partial>& partials, uint32_t seed);

// RBJ biquad; coefficients may be changed per sample for sweeps.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass, Peak };
    Biquad(Kind kind, int rate, float freq, float q, float gainDb = 0.0f) : kind_(kind), rate_(rate) { Set(freq, q, gainDb); }
    void Set(float freq, float q, float gainDb = 0.0f);
    float operator()(float x);

private:
    Kind kind_;
    int rate_;
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Filters a buffer in place; freq(t) and q may move over time (updated every 32 samples).
void Filter(Buffer& b, Biquad::Kind kind, const std::function<float(float)>& freq, float q, float gainDb = 0.0f);
void Filter(Buffer& b, Biquad::Kind kind, float freq, float q, float gainDb = 0.0f);
// One-pole low pass, gentle smoothing.
void Smooth(Buffer& b, float cutoff);

// Multiplies by env(t seconds).
void Shape(Buffer& b, const std::function<float(float)>& env);
// Attack-decay envelope: linear rise over attack, exponential fall with the time constant decay.
float AttackDecay(float t, float attack, float decay);
// Attack, hold, release (linear edges) for sustained sounds.
float AttackHoldRelease(float t, float attack, float hold, float release);
float Smoothstep(float e0, float e1, float x);

// Soft saturation (tanh) with drive.
void Saturate(Buffer& b, float drive);

// Freeverb-style room: parallel damped combs and series all-passes. size 0..1, damp 0..1.
// Returns dry + wet*reverb with the tail appended (tailSeconds).
Buffer Reverb(const Buffer& dry, float size, float damp, float wet, float tailSeconds);

// Finishing.
void FadeIn(Buffer& b, float seconds);
void FadeOut(Buffer& b, float seconds);
// Cuts [start, start + length) out of a longer render, crossfading the following `fade` seconds
// into the head, so the end runs seamlessly into the start.
Buffer Loop(const Buffer& b, float start, float length, float fade);
// Wraps a render around a loop of `length` seconds: whatever runs past the end (tails, reverb)
// is added onto the head, so events and their echoes continue seamlessly across the seam.
Buffer Fold(const Buffer& b, float length);
// A loop that is its own steady state: the period is tiled three times, processed (filters,
// saturation) and the middle period kept, so its end runs into its start with nothing to hear.
Buffer Steady(const Buffer& period, const std::function<void(Buffer&)>& process);
// Removes DC offset (a click-free high pass at 20 Hz).
void RemoveDc(Buffer& b);
// Scales so the highest peak is `peak` of full scale.
void Normalize(Buffer& b, float peak);
float Peak(const Buffer& b);

bool WriteWav(const std::string& path, const Buffer& b, std::string& error);
