// Clips stay at their file's rate and are read at the device's: the tone keeps its pitch, level
// and length, a loop has no seam, and a one-shot is silent past its end.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "runtime/audio/Resample.h"

namespace {

constexpr int kDeviceRate = 44100;

// A sine of `hz` at `rate`, `seconds` long, amplitude 0.5.
MonoClip Tone(int rate, double hz, double seconds) {
    MonoClip clip;
    clip.rate = rate;
    clip.samples.resize(static_cast<size_t>(std::lround(rate * seconds)));
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = static_cast<int16_t>(std::lround(16384.0 * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate)));
    clip.ReadAt(kDeviceRate);
    return clip;
}

TEST(ClipResample, AToneKeepsItsPitchLevelAndLengthAtTheDeviceRate) {
    struct Case { int rate; double hz; };
    // 0.4 s of a tone with a whole number of periods, so the loop seam is continuous too.
    for (const Case c : {Case{44100, 1000.0}, Case{22050, 1000.0}, Case{22050, 5000.0}, Case{11025, 440.0},
                         Case{48000, 1000.0}}) {
        SCOPED_TRACE(c.rate);
        const MonoClip clip = Tone(c.rate, c.hz, 0.4);
        EXPECT_EQ(clip.OutFrames(), size_t(kDeviceRate * 2 / 5));
        std::vector<float> out(kDeviceRate);  // two and a half times round
        double at = 0.0;
        clip.Read(at, true, out.data(), static_cast<int>(out.size()), 1);
        double worst = 0.0;
        for (size_t f = 0; f < out.size(); ++f) {
            const double want = 0.5 * std::sin(2.0 * std::numbers::pi * c.hz * double(f) / kDeviceRate);
            worst = std::max(worst, std::fabs(out[f] - want));
        }
        EXPECT_LT(worst, 0.001) << "within 0.1 % of full scale of the ideal tone, the seam included";
    }
}

TEST(ClipResample, AOneShotIsSilentPastItsEnd) {
    const MonoClip clip = Tone(22050, 1000.0, 0.1);
    std::vector<float> out(clip.OutFrames() + 400, 1.0f);
    double at = 0.0;
    clip.Read(at, false, out.data(), static_cast<int>(out.size()), 1);
    for (size_t f = clip.OutFrames() + MonoClip::TAPS; f < out.size(); ++f) ASSERT_EQ(out[f], 0.0f) << f;
    // Two output channels: each frame's first sample written, the other left alone.
    std::vector<float> stereo(8, 7.0f);
    at = 0.0;
    clip.Read(at, false, stereo.data(), 4, 2);
    EXPECT_EQ(stereo[1], 7.0f);
    EXPECT_DOUBLE_EQ(at, 2.0) << "four frames at twice the rate move two source frames";
}

}  // namespace
