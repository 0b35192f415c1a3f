#include "runtime/audio/Resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kFullScale = 1.0f / 32768.0f;

}  // namespace

void MonoClip::ReadAt(int deviceRate) {
    outRate = deviceRate;
    kernel.clear();
    if (rate == outRate || rate <= 0 || outRate <= 0) return;
    // Cut off at the lower of the two Nyquist frequencies (in source frames), Blackman window.
    const double cutoff = 0.5 * std::min(1.0, double(outRate) / rate);
    constexpr int half = TAPS / 2;
    kernel.resize(static_cast<size_t>(PHASES + 1) * TAPS);
    for (int p = 0; p <= PHASES; ++p) {
        float* row = &kernel[static_cast<size_t>(p) * TAPS];
        double sum = 0.0;
        for (int k = 0; k < TAPS; ++k) {
            // Tap k weighs the source frame at floor(at) - half + 1 + k; x is its distance from at.
            const double x = double(k - half + 1) - double(p) / PHASES;
            const double t = 2.0 * cutoff * x;
            const double sinc = t == 0.0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
            const double w = (x + half) / TAPS;  // 0..1 across the window
            const double window = w <= 0.0 || w >= 1.0 ? 0.0
                                  : 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * w) +
                                        0.08 * std::cos(4.0 * std::numbers::pi * w);
            row[k] = static_cast<float>(sinc * window);
            sum += row[k];
        }
        for (int k = 0; k < TAPS; ++k) row[k] = static_cast<float>(row[k] / sum);  // unity at DC
    }
}

size_t MonoClip::OutFrames() const {
    if (rate == outRate || rate <= 0) return samples.size();
    return static_cast<size_t>(std::ceil(double(samples.size()) * outRate / rate));
}

void MonoClip::Read(double& at, bool loop, float* out, int frames, int stride) const {
    const auto n = static_cast<int64_t>(samples.size());
    if (n == 0) {
        for (int f = 0; f < frames; ++f) out[f * stride] = 0.0f;
        return;
    }
    const auto sample = [&](int64_t i) -> float {
        if (loop) i = ((i % n) + n) % n;
        else if (i < 0 || i >= n) return 0.0f;
        return samples[static_cast<size_t>(i)] * kFullScale;
    };
    if (kernel.empty()) {
        for (int f = 0; f < frames; ++f) {
            out[f * stride] = sample(static_cast<int64_t>(at));
            at += 1.0;
            if (loop && at >= double(n)) at -= double(n);
        }
        return;
    }
    const double step = double(rate) / outRate;
    for (int f = 0; f < frames; ++f) {
        const double base = std::floor(at);
        const double phase = (at - base) * PHASES;
        const int p = std::min(static_cast<int>(phase), PHASES - 1);
        const float mix = static_cast<float>(phase - p);
        const float* a = &kernel[static_cast<size_t>(p) * TAPS];
        const float* b = a + TAPS;
        const int64_t first = static_cast<int64_t>(base) - TAPS / 2 + 1;
        float s = 0.0f;
        if (first >= 0 && first + TAPS <= n) {
            const int16_t* x = &samples[static_cast<size_t>(first)];
            for (int k = 0; k < TAPS; ++k) s += x[k] * kFullScale * (a[k] + mix * (b[k] - a[k]));
        } else {
            for (int k = 0; k < TAPS; ++k) s += sample(first + k) * (a[k] + mix * (b[k] - a[k]));
        }
        out[f * stride] = s;
        at += step;
        if (loop && at >= double(n)) at -= double(n);
    }
}
