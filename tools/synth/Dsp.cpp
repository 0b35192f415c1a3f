/*
 * Builds sounds as mono sample buffers and writes them out as 16-bit WAV data. Generators such as
 * the noises, the saw and the decaying modes return fresh buffers; filters, envelopes, saturation
 * and fades then change a buffer in place, while the reverb and loop steps return a new one. Time
 * is passed in seconds and turned into sample counts with the buffer's own rate. Reverb lengthens
 * its input, so a looping sound goes through Fold after it, which brings the tail back to the
 * head.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

void Buffer::Mix(const Buffer& other, float t, float gain) {
    const long start = std::lround(t * rate);
    // A start before zero drops the whole sound instead of clipping its front, so callers that
    // jitter their times must keep the sum at zero or later.
    if (start < 0) return;
    const size_t need = static_cast<size_t>(start) + other.size();
    // The buffer stays longer after this, which is why loop recipes fold back to their nominal
    // length at the end.
    if (s.size() < need) s.resize(need, 0.0f);
    for (size_t i = 0; i < other.size(); ++i) s[start + i] += other.s[i] * gain;
}

void Buffer::Scale(float gain) {
    for (float& x : s) x *= gain;
}

float Rng::Uniform() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the largest result is just under 1 and 1 itself is
    // never returned.
    return float(state_ >> 8) / float(1u << 24);
}

Buffer WhiteNoise(int rate, float seconds, uint32_t seed) {
    Buffer b(rate, seconds);
    Rng r(seed);
    for (float& x : b.s) x = r.Bipolar();
    return b;
}

// Sums three one-pole low passes with different corners plus a little raw noise, which together
// approximate a spectrum falling by 3 dB per octave.
Buffer PinkNoise(int rate, float seconds, uint32_t seed) {
    Buffer b(rate, seconds);
    Rng r(seed);
    // Paul Kellet's economy filter.
    float b0 = 0, b1 = 0, b2 = 0;
    for (float& x : b.s) {
        const float w = r.Bipolar();
        b0 = 0.99765f * b0 + w * 0.0990460f;
        b1 = 0.96300f * b1 + w * 0.2965164f;
        b2 = 0.57000f * b2 + w * 1.0526913f;
        x = (b0 + b1 + b2 + w * 0.1848f) * 0.25f;
    }
    return b;
}

Buffer BrownNoise(int rate, float seconds, uint32_t seed) {
    Buffer b(rate, seconds);
    Rng r(seed);
    float y = 0;
    for (float& x : b.s) {
        y = (y + 0.02f * r.Bipolar()) * 0.998f;  // leaky integrator: no drift
        x = y * 3.5f;
    }
    return b;
}

Buffer SineSweep(int rate, float seconds, const std::function<float(float)>& freq, float phase) {
    Buffer b(rate, seconds);
    double ph = phase;
    for (size_t i = 0; i < b.size(); ++i) {
        b[i] = float(std::sin(ph));
        // Phase is accumulated step by step rather than computed as frequency times time, so a
        // changing pitch bends the wave without jumps.
        ph += 2.0 * kPi * freq(float(i) / rate) / rate;
    }
    return b;
}

Buffer Saw(int rate, float seconds, const std::function<float(float)>& freq, int maxHarmonics) {
    Buffer b(rate, seconds);
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const float f = freq(float(i) / rate);
        // Harmonics stop at a third of the sample rate to limit aliasing. At 44100 Hz a 900 Hz
        // tone gets 16, while a 100 Hz tone could have 147 and is held to the default 40. At least
        // the fundamental stays, and the floor of 1 Hz avoids dividing by zero.
        const int n = std::clamp(int(rate / 3.0f / std::max(f, 1.0f)), 1, maxHarmonics);
        float v = 0;
        for (int k = 1; k <= n; ++k) v += float(std::sin(ph * k)) / k;
        b[i] = v * 0.55f;
        ph += 2.0 * kPi * f / rate;
        // Drops a whole number of turns, so each harmonic k also loses whole turns and the wave
        // does not click.
        if (ph > 2.0 * kPi * 1000.0) ph -= 2.0 * kPi * 1000.0;
    }
    return b;
}

Buffer Modes(int rate, float seconds, float base, const std::vector<Partial>& partials, uint32_t seed) {
    Buffer b(rate, seconds);
    Rng r(seed);
    for (const Partial& p : partials) {
        const float f = base * p.ratio;
        // Skips partials too close to half the sample rate. This comes before the phase draw, so a
        // skipped partial also shifts the random phases of those after it.
        if (f >= rate * 0.45f) continue;
        const float phase = r.Range(0.0f, 2.0f * kPi);
        for (size_t i = 0; i < b.size(); ++i) {
            const float t = float(i) / rate;
            b[i] += p.amp * std::exp(-t / p.decay) * std::sin(2.0f * kPi * f * t + phase);
        }
    }
    // Random phases start away from zero, and long partials may outlast the buffer: soften both edges.
    FadeIn(b, 0.001f);
    FadeOut(b, seconds * 0.1f);
    return b;
}

// Recomputes only the coefficients and keeps the sample history, so a sweep can call this
// mid-signal without restarting the filter.
void Biquad::Set(float freq, float q, float gainDb) {
    freq = std::clamp(freq, 10.0f, rate_ * 0.45f);
    const float w = 2.0f * kPi * freq / rate_;
    const float cw = std::cos(w), sw = std::sin(w);
    const float alpha = sw / (2.0f * std::max(q, 0.05f));
    float a0 = 1;
    switch (kind_) {
    case Kind::LowPass:
        b0_ = (1 - cw) / 2, b1_ = 1 - cw, b2_ = (1 - cw) / 2, a0 = 1 + alpha, a1_ = -2 * cw, a2_ = 1 - alpha;
        break;
    case Kind::HighPass:
        b0_ = (1 + cw) / 2, b1_ = -(1 + cw), b2_ = (1 + cw) / 2, a0 = 1 + alpha, a1_ = -2 * cw, a2_ = 1 - alpha;
        break;
    case Kind::BandPass:  // constant 0 dB peak gain
        b0_ = alpha, b1_ = 0, b2_ = -alpha, a0 = 1 + alpha, a1_ = -2 * cw, a2_ = 1 - alpha;
        break;
    case Kind::Peak: {
        // Dividing by 40 gives the square root of the amplitude gain, because the peak applies it
        // twice, above and below. For 6 dB, a is about 1.41 and the gain at the centre about 2.
        const float a = std::pow(10.0f, gainDb / 40.0f);
        b0_ = 1 + alpha * a, b1_ = -2 * cw, b2_ = 1 - alpha * a, a0 = 1 + alpha / a, a1_ = -2 * cw, a2_ = 1 - alpha / a;
        break;
    }
    }
    // Normalizing by a0 here spares the per-sample code a division.
    b0_ /= a0, b1_ /= a0, b2_ /= a0, a1_ /= a0, a2_ /= a0;
}

float Biquad::operator()(float x) {
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older values must be shifted before the newer ones overwrite them.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
}

void Filter(Buffer& b, Biquad::Kind kind, const std::function<float(float)>& freq, float q, float gainDb) {
    Biquad f(kind, b.rate, freq(0.0f), q, gainDb);
    for (size_t i = 0; i < b.size(); ++i) {
        if (i % 32 == 0) f.Set(freq(float(i) / b.rate), q, gainDb);
        b[i] = f(b[i]);
    }
}

void Filter(Buffer& b, Biquad::Kind kind, float freq, float q, float gainDb) {
    Biquad f(kind, b.rate, freq, q, gainDb);
    for (float& x : b.s) x = f(x);
}

void Smooth(Buffer& b, float cutoff) {
    const float a = 1.0f - std::exp(-2.0f * kPi * cutoff / b.rate);
    float y = 0;
    for (float& x : b.s) x = y += a * (x - y);
}

void Shape(Buffer& b, const std::function<float(float)>& env) {
    for (size_t i = 0; i < b.size(); ++i) b[i] *= env(float(i) / b.rate);
}

float AttackDecay(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

float AttackHoldRelease(float t, float attack, float hold, float release) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    if (t < attack + hold) return 1;
    return std::max(0.0f, 1.0f - (t - attack - hold) / release);
}

float Smoothstep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

void Saturate(Buffer& b, float drive) {
    const float norm = std::tanh(drive);
    // Dividing by tanh(drive) keeps an input of 1 at 1 while quieter samples are lifted. Drive
    // must not be 0, or this becomes 0 / 0.
    for (float& x : b.s) x = std::tanh(x * drive) / norm;
}

namespace {

// A delay line whose output is low-passed by damp before it is fed back, so echoes lose treble on
// each pass. The length must be at least one sample.
class Comb {
public:
    explicit Comb(size_t n) : buf_(n, 0.0f) {}
    float operator()(float x, float feedback, float damp) {
        const float out = buf_[i_];
        store_ = out * (1 - damp) + store_ * damp;
        buf_[i_] = x + store_ * feedback;
        if (++i_ == buf_.size()) i_ = 0;
        return out;
    }

private:
    std::vector<float> buf_;
    size_t i_ = 0;
    float store_ = 0;
};

// Delays and feeds back like the comb but subtracts the input from the output, which smears echoes
// in time with little change to the tone.
class Allpass {
public:
    explicit Allpass(size_t n) : buf_(n, 0.0f) {}
    float operator()(float x) {
        const float b = buf_[i_];
        buf_[i_] = x + b * 0.5f;
        if (++i_ == buf_.size()) i_ = 0;
        return b - x;
    }

private:
    std::vector<float> buf_;
    size_t i_ = 0;
};

}  // namespace

Buffer Reverb(const Buffer& dry, float size, float damp, float wet, float tailSeconds) {
    const float scale = dry.rate / 44100.0f;
    std::vector<Comb> combs;
    // Delays are in samples at 44100 Hz and scale with the rate: 1116 becomes 558 at 22050 Hz. The
    // unequal lengths keep the echoes from piling up on one pitch.
    for (int d : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617}) combs.emplace_back(size_t(d * scale));
    std::vector<Allpass> passes;
    for (int d : {556, 441, 341, 225}) passes.emplace_back(size_t(d * scale));
    // Feedback runs from 0.7 to 0.98; staying below 1 is what makes the tail die away.
    const float feedback = 0.7f + 0.28f * std::clamp(size, 0.0f, 1.0f);
    Buffer out = dry;
    out.s.resize(dry.size() + size_t(tailSeconds * dry.rate), 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        // Past the end of the dry sound the input is silence, and the combs ring on to fill the
        // added tail.
        const float x = (i < dry.size() ? dry[i] : 0.0f) * 0.015f;
        float y = 0;
        for (Comb& c : combs) y += c(x, feedback, damp);
        for (Allpass& a : passes) y = a(y);
        out[i] += y * wet * 3.0f;  // Freeverb's wet scale
    }
    return out;
}

void FadeIn(Buffer& b, float seconds) {
    const size_t n = std::min(b.size(), size_t(seconds * b.rate));
    for (size_t i = 0; i < n; ++i) b[i] *= float(i) / n;
}

void FadeOut(Buffer& b, float seconds) {
    const size_t n = std::min(b.size(), size_t(seconds * b.rate));
    for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= float(i) / n;
}

Buffer Loop(const Buffer& b, float start, float length, float fade) {
    const size_t s0 = size_t(start * b.rate), n = size_t(length * b.rate), f = size_t(fade * b.rate);
    Buffer out;
    out.rate = b.rate;
    out.s.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const float head = s0 + i < b.size() ? b[s0 + i] : 0.0f;
        if (i < f) {
            // Equal-power blend of the head with what follows the end.
            const float w = float(i) / f;
            const float tail = s0 + n + i < b.size() ? b[s0 + n + i] : 0.0f;
            // At i = 0 this is purely the sample that followed the loop's last one, so the seam
            // continues the original render. The render must reach start + length + fade, or
            // silence is blended in.
            out[i] = head * std::sin(w * kPi / 2) + tail * std::cos(w * kPi / 2);
        } else {
            out[i] = head;
        }
    }
    return out;
}

Buffer Fold(const Buffer& b, float length) {
    Buffer out;
    out.rate = b.rate;
    out.s.assign(size_t(length * b.rate), 0.0f);
    // The index wraps as often as needed: in a 7.2 s loop, a sample at 7.5 s is added at 0.3 s. A
    // non-empty render needs a length of at least one sample.
    for (size_t i = 0; i < b.size(); ++i) out[i % out.size()] += b[i];
    return out;
}

Buffer Steady(const Buffer& period, const std::function<void(Buffer&)>& process) {
    const size_t n = period.size();
    Buffer tiled;
    tiled.rate = period.rate;
    tiled.s.resize(3 * n);
    for (size_t i = 0; i < 3 * n; ++i) tiled[i] = period[i % n];
    process(tiled);
    Buffer out;
    out.rate = period.rate;
    // The first copy absorbs the filters' start-up from silence. The process must leave at least
    // two periods in the buffer and not shift them.
    out.s.assign(tiled.s.begin() + n, tiled.s.begin() + 2 * n);
    return out;
}

void RemoveDc(Buffer& b) {
    // First-order DC blocker.
    const float r = 1.0f - 2.0f * kPi * 20.0f / b.rate;
    float x1 = 0, y1 = 0;
    for (float& x : b.s) {
        const float y = x - x1 + r * y1;
        // The input is saved before x is overwritten, since the next step needs the unfiltered
        // value.
        x1 = x;
        x = y1 = y;
    }
}

float Peak(const Buffer& b) {
    float p = 0;
    for (float x : b.s) p = std::max(p, std::abs(x));
    return p;
}

void Normalize(Buffer& b, float peak) {
    const float p = Peak(b);
    // A silent buffer is left alone, which avoids dividing by zero.
    if (p > 0) b.Scale(peak / p);
}

bool WriteWav(const std::string& path, const Buffer& b, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    const auto u32 = [&](uint32_t v) {
        // Bytes are split out by hand, lowest first as WAV requires, whatever the byte order of
        // the machine.
        const char c[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        out.write(c, 4);
    };
    const auto u16 = [&](uint16_t v) {
        const char c[2] = {char(v), char(v >> 8)};
        out.write(c, 2);
    };
    const uint32_t bytes = uint32_t(b.size() * 2);
    out.write("RIFF", 4);
    // The 36 counts the header bytes after this field: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(b.rate));
    u32(uint32_t(b.rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // Clamping comes first because a sample of 1.2 would scale to about 39320, beyond what 16
    // signed bits hold.
    for (float x : b.s) u16(uint16_t(int16_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f))));
    if (!out) {
        error = path + ": write failed";
        return false;
    }
    return true;
}
