// Clips stay at their file's rate and are read at the device's: the tone keeps its pitch, level
// and length, a loop has no seam, and a one-shot is silent past its end.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "runtime/audio/Resample.h"
#include "support/TestScenes.h"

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

// The same clip read from a file as it plays: its samples written after a 44-byte header.
MonoClip Streamed(const MonoClip& held, const std::string& name) {
    const std::string path = ScratchFile(name);
    std::ofstream(path, std::ios::binary)
        .write(std::string(44, 'h').c_str(), 44)
        .write(reinterpret_cast<const char*>(held.samples.data()), static_cast<std::streamsize>(held.samples.size() * 2));
    MonoClip clip;
    std::string error;
    EXPECT_TRUE(clip.Stream(path, 44, static_cast<int64_t>(held.samples.size()), held.rate, error)) << error;
    clip.ReadAt(kDeviceRate);
    return clip;
}

TEST(ClipResample, AToneKeepsItsPitchLevelAndLengthAtTheDeviceRate) {
    struct Case { int rate; double hz; };
    // 0.4 s of a tone with a whole number of periods, so the loop seam is continuous too.
    for (const Case c : {Case{44100, 1000.0}, Case{22050, 1000.0}, Case{22050, 5000.0}, Case{11025, 440.0},
                         Case{48000, 1000.0}}) {
        SCOPED_TRACE(c.rate);
        const MonoClip held = Tone(c.rate, c.hz, 0.4);
        const MonoClip streamed = Streamed(held, "tone.wav");
        for (const MonoClip* clip : {&held, &streamed}) {
            SCOPED_TRACE(clip->Streamed() ? "streamed" : "held");
            EXPECT_EQ(clip->OutFrames(), size_t(kDeviceRate * 2 / 5));
            std::vector<float> out(kDeviceRate);  // two and a half times round
            double at = 0.0;
            MonoClip::Window window;
            // In device-sized blocks, as the mixer reads it.
            for (size_t f = 0; f < out.size(); f += 1024)
                clip->Read(at, true, &out[f], static_cast<int>(std::min<size_t>(1024, out.size() - f)), 1, &window);
            double worst = 0.0;
            for (size_t f = 0; f < out.size(); ++f) {
                const double want = 0.5 * std::sin(2.0 * std::numbers::pi * c.hz * double(f) / kDeviceRate);
                worst = std::max(worst, std::fabs(out[f] - want));
            }
            EXPECT_LT(worst, 0.001) << "within 0.1 % of full scale of the ideal tone, the seam included";
        }
    }
}

TEST(ClipResample, AOneShotIsSilentPastItsEnd) {
    const MonoClip clip = Tone(22050, 1000.0, 0.1);
    const MonoClip streamed = Streamed(clip, "shot.wav");
    for (const MonoClip* c : {&clip, &streamed}) {
        std::vector<float> out(c->OutFrames() + 400, 1.0f);
        double at = 0.0;
        MonoClip::Window window;
        c->Read(at, false, out.data(), static_cast<int>(out.size()), 1, &window);
        EXPECT_GT(out[100], 0.1f);
        for (size_t f = c->OutFrames() + MonoClip::TAPS; f < out.size(); ++f) ASSERT_EQ(out[f], 0.0f) << f;
    }
    // Two output channels: each frame's first sample written, the other left alone.
    std::vector<float> stereo(8, 7.0f);
    double at = 0.0;
    clip.Read(at, false, stereo.data(), 4, 2);
    EXPECT_EQ(stereo[1], 7.0f);
    EXPECT_DOUBLE_EQ(at, 2.0) << "four frames at twice the rate move two source frames";
}

TEST(ClipResample, AStreamedClipWhoseFileIsCutShortPlaysSilenceWhereTheFramesAreMissing) {
    const MonoClip held = Tone(44100, 1000.0, 0.4);
    const MonoClip clip = Streamed(held, "cut.wav");
    std::filesystem::resize_file(ScratchFile("cut.wav"), 44 + held.samples.size());  // half its frames
    std::vector<float> out(clip.OutFrames());
    double at = 0.0;
    MonoClip::Window window;
    clip.Read(at, true, out.data(), static_cast<int>(out.size()), 1, &window);
    EXPECT_NEAR(out[100], held.samples[100] / 32768.0f, 1e-6f) << "what is there plays";
    EXPECT_EQ(out[out.size() - 100], 0.0f) << "what is gone is silent";
}

TEST(ClipResample, AMissingFileIsRefusedWithItsName) {
    MonoClip clip;
    std::string error;
    EXPECT_FALSE(clip.Stream(ScratchFile("none.wav"), 44, 100, 44100, error));
    EXPECT_NE(error.find("none.wav"), std::string::npos) << error;
}

}  // namespace
