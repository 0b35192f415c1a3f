#include "runtime/audio/Limiter.h"

#include <algorithm>
#include <cmath>

namespace {
// The last step of a recovery, taken at once (under 0.01 dB) so the gain gets back to exactly 1.
constexpr float SNAP = 1e-3f;
}  // namespace

Limiter::Limiter(int sampleRate, int channels)
    : channels_(std::max(1, channels)),
      lookahead_(std::max(1, static_cast<int>(std::lround(LOOKAHEAD_SECONDS * sampleRate)))),
      release_(1.0f - std::exp(-1.0f / (RELEASE_SECONDS * static_cast<float>(std::max(1, sampleRate))))),
      delay_(static_cast<size_t>(lookahead_ * channels_), 0.0f),
      needed_(static_cast<size_t>(lookahead_ + 1), 1.0f),
      held_(static_cast<size_t>(lookahead_), 1.0f),
      heldSum_(lookahead_) {}

void Limiter::Process(float* samples, int frames) {
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<size_t>(f) * channels_;
        float peak = 0.0f;
        for (int c = 0; c < channels_; ++c) peak = std::max(peak, std::fabs(frame[c]));
        needed_[neededAt_] = peak > CEILING ? CEILING / peak : 1.0f;
        neededAt_ = (neededAt_ + 1) % static_cast<int>(needed_.size());
        // The frame leaving now entered lookahead_ frames ago. Each of the last lookahead_ held
        // values covers it (each holds the lowest need of a window lookahead_ + 1 frames long),
        // so their mean, a smooth ramp, is never above what that frame needs.
        const float held = *std::min_element(needed_.begin(), needed_.end());
        heldSum_ += held - held_[at_];
        held_[at_] = held;
        const float wanted = std::min(1.0f, static_cast<float>(heldSum_ / lookahead_));
        if (wanted < gain_)
            gain_ = wanted;
        else
            gain_ = wanted - gain_ < SNAP ? wanted : gain_ + (wanted - gain_) * release_;
        float* delayed = delay_.data() + static_cast<size_t>(at_) * channels_;
        for (int c = 0; c < channels_; ++c) {
            const float in = frame[c];
            frame[c] = delayed[c] * gain_;
            delayed[c] = in;
        }
        at_ = (at_ + 1) % lookahead_;
    }
}
