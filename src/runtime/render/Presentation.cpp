/*
 * Works out where the picture sits in the window, how much each quality level spends, how far
 * measured work should scale the picture, how slow the worst frames are, and when game time stands
 * still. The parts do not call one another. DynamicResolution and FrameStats build up state
 * through one Add per frame, and FocusPause needs Lost before Gained has any effect.
 */
#include "runtime/render/Presentation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Time.h"

ViewportRect Letterbox(int screenWidth, int screenHeight, float aspect) {
    ViewportRect r{0, 0, std::max(screenWidth, 0), std::max(screenHeight, 0)};
    if (aspect <= 0.0f || r.width == 0 || r.height == 0) return r;
    // On a 1920x1080 screen an aspect of 4:3 gives width 1440 and x 240.
    if (static_cast<float>(r.width) / r.height > aspect) {
        r.width = std::max(1, static_cast<int>(std::lround(r.height * aspect)));
        r.x = (screenWidth - r.width) / 2;
    } else {
        r.height = std::max(1, static_cast<int>(std::lround(r.width / aspect)));
        r.y = (screenHeight - r.height) / 2;
    }
    return r;
}

const QualityPreset& QualityPresetFor(int level) {
    static const QualityPreset presets[kQualityLevels] = {
        {0.5f, 2, false},
        {0.75f, 4, false},
        {1.0f, 6, true},
        {1.0f, kMaxLights, true},
    };
    return presets[std::clamp(level, 0, kQualityLevels - 1)];
}

void DynamicResolution::Add(float workSeconds) {
    total_ += workSeconds;
    if (++frames_ < kFramesPerStep) return;
    const float mean = total_ / float(frames_);
    total_ = 0.0f, frames_ = 0;
    sinceRaise_ = std::min(sinceRaise_ + 1, kSettleSteps);
    // Aim below the budget so that the frames' spread still fits; a step of 1/16 keeps the
    // target from being rebuilt for noise.
    constexpr float kAim = 0.8f * kBudgetSeconds, kStep = 1.0f / 16.0f;
    if (mean > 0.0f && mean < kBudgetSeconds && mean > 0.6f * kBudgetSeconds) {  // fits, with no room to grow
        roomy_ = 0;
        return;
    }
    // Work goes with the scale squared, hence the root: a mean of 20 ms at scale 1 asks for
    // sqrt(13.3 / 20) = 0.816, floored below to 13/16.
    float wanted = scale_ * std::sqrt(kAim / std::max(mean, 1e-4f));
    wanted = std::min(wanted, scale_ + 2.0f * kStep);  // up gently: a raised scale costs at once
    wanted = std::clamp(std::floor(wanted / kStep) * kStep, kLowest, 1.0f);
    if (wanted > scale_) {
        if (++roomy_ < wait_) return;
        sinceRaise_ = 0;
    } else if (wanted < scale_) {
        // sinceRaise_ starts at kSettleSteps, so the first drop does not count as undoing a raise.
        wait_ = sinceRaise_ < kSettleSteps ? std::min(wait_ * 2, kLongestWait) : 1;
    }
    roomy_ = 0;
    scale_ = wanted;
}

void FrameStats::Add(float frameSeconds) {
    samples_.push_back(frameSeconds);
    total_ += frameSeconds;
    // The oldest sample goes only if the rest still fill the window.
    while (samples_.size() > 1 && total_ - samples_.front() >= windowSeconds_) {
        total_ -= samples_.front();
        samples_.pop_front();
    }
}

float FrameStats::P99() const {
    if (samples_.empty()) return 0.0f;
    std::vector<float> sorted(samples_.begin(), samples_.end());
    // The smallest sample that at least 99% of samples do not exceed.
    const size_t rank = static_cast<size_t>(std::ceil(0.99 * sorted.size())) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + rank, sorted.end());
    return sorted[rank];
}

void FocusPause::Lost(Time& time) {
    // A second loss would save the 0 set here, and Gained would leave the clock stopped.
    if (paused_) return;
    paused_ = true;
    saved_ = time.timeScale;
    time.timeScale = 0.0f;
}

void FocusPause::Gained(Time& time) {
    if (!paused_) return;
    paused_ = false;
    if (time.timeScale == 0.0f) time.timeScale = saved_;
}
