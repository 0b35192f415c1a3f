// The master bus limiter: loud sounds at once stay below full scale with no clipped sample and no
// sudden gain step, while a quiet mix passes as it is. Checked on the limiter alone and on what
// SDL_mixer really sends to the (dummy) device.
#include <cstdint>
#include <fstream>
#include <numbers>
#include <vector>

#include "audio_support.h"
#include "runtime/audio/Limiter.h"

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Stereo frames of the sum of sines (amplitude, frequency in Hz).
std::vector<float> Sines(std::initializer_list<std::pair<float, float>> tones, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
    for (int f = 0; f < frames; ++f)
        for (auto [amplitude, hz] : tones) {
            const float v = amplitude * std::sin(kTwoPi * hz * f / kRate);
            out[2 * f] += v;
            out[2 * f + 1] += v;
        }
    return out;
}

TEST(MasterLimiter, AQuietMixPassesUnchangedOnlyDelayed) {
    Limiter limiter(kRate, 2);
    const std::vector<float> in = Sines({{0.5f, 440.0f}, {0.3f, 97.0f}}, 4096);  // peaks at 0.8
    std::vector<float> out = in;
    limiter.Process(out.data(), 4096);
    const size_t lag = static_cast<size_t>(limiter.LookaheadFrames()) * 2;
    ASSERT_GT(lag, 0u);
    for (size_t i = 0; i < lag; ++i) EXPECT_EQ(out[i], 0.0f) << "the delay line starts silent";
    for (size_t i = lag; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - lag]) << "sample " << i;
    EXPECT_EQ(limiter.Gain(), 1.0f);
}

TEST(MasterLimiter, LoudSumsStayBelowTheCeilingWithASmoothGain) {
    struct Case {
        const char* what;
        std::vector<float> in;
    };
    // Silence, then a burst far over full scale: the worst step the gain can be asked to make.
    std::vector<float> burst = Sines({{0.05f, 300.0f}}, 8192);
    for (size_t i = 4096 * 2; i < burst.size(); ++i) burst[i] = (i / 2) % 2 ? 2.5f : -2.5f;
    const Case cases[] = {
        {"three loud tones", Sines({{0.9f, 220.0f}, {0.9f, 330.0f}, {0.9f, 470.0f}}, 8192)},
        {"a sudden burst", burst},
        {"one tone just over", Sines({{1.05f, 1000.0f}}, 8192)},
    };
    for (const Case& c : cases) {
        Limiter limiter(kRate, 2);
        std::vector<float> out = c.in;
        float peak = 0.0f, step = 0.0f, last = 1.0f;
        for (size_t f = 0; f < out.size() / 2; ++f) {
            limiter.Process(out.data() + 2 * f, 1);
            peak = std::max({peak, std::fabs(out[2 * f]), std::fabs(out[2 * f + 1])});
            if (limiter.Gain() < last) step = std::max(step, last - limiter.Gain());
            last = limiter.Gain();
        }
        EXPECT_LE(peak, Limiter::CEILING + 1e-6f) << c.what;
        EXPECT_GT(peak, 0.8f * Limiter::CEILING) << c.what << ": limited, not muted";
        // A hard clip would drop the gain in one frame; the look-ahead ramps it over its length.
        EXPECT_LE(step, 1.0f / limiter.LookaheadFrames() + 1e-6f) << c.what;
    }
}

TEST(MasterLimiter, TheGainComesBackSlowlyAfterAPeak) {
    Limiter limiter(kRate, 2);
    std::vector<float> loud = Sines({{2.0f, 500.0f}}, 2048);
    limiter.Process(loud.data(), 2048);
    EXPECT_LT(limiter.Gain(), 0.5f);
    std::vector<float> quiet(static_cast<size_t>(kRate / 100) * 2, 0.1f);  // 10 ms
    limiter.Process(quiet.data(), kRate / 100);
    EXPECT_LT(limiter.Gain(), 0.7f) << "no pumping back up within 10 ms";
    std::vector<float> rest(static_cast<size_t>(kRate) * 3, 0.1f);  // a second and a half
    limiter.Process(rest.data(), kRate * 3 / 2);
    EXPECT_EQ(limiter.Gain(), 1.0f) << "and back to unity once the peak has long passed";
}

// A mono 16-bit WAV of one sine, a whole number of periods long so it loops without a seam.
std::string SineWav(const std::string& name, float amplitude, int periods, int periodFrames) {
    const std::string path = ScratchFile(name + ".wav");
    const uint32_t frames = static_cast<uint32_t>(periods * periodFrames), bytes = frames * 2;
    std::ofstream f(path, std::ios::binary);
    const auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(kRate),
        u32(kRate * 2), u16(2), u16(16), f.write("data", 4), u32(bytes);
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(
            std::lround(32767.0f * amplitude * std::sin(kTwoPi * static_cast<float>(i % periodFrames) / periodFrames)))));
    return path;
}

// Clips are kept compact and widened as they play: a one-shot sounds at its level and ends
// after its own length; a loop that does not fit the device's buffers whole keeps its level, and
// so does one long enough to be read from its file.
TEST(MasterLimiter, AClipSoundsAtItsLevelForItsLengthAndLoopsOn) {
    AudioWorld w{true};
    MixerAudio* mixer = w.audio->Mixer();
    ASSERT_NE(mixer, nullptr) << "the mixer did not open on the dummy driver";
    OutputTap tap;
    const int once = 0, loop = 0;
    // A quarter of a second: the dummy device plays in real time.
    ASSERT_GE(mixer->Start("widen-once", SineWav("widen-once", 0.25f, 110, 100), false, &once, 1.0f, 0.0f), 0);
    tap.Reset();
    EXPECT_NEAR(tap.Rms(4096), 32767 * 0.25 / std::sqrt(2.0), 0.02 * 32767 * 0.25);
    bool ended = false;
    for (int tries = 0; tries < 200 && !ended; ++tries, SDL_Delay(10)) ended = mixer->PlayingChannels() == 0;
    EXPECT_TRUE(ended) << "the one-shot ends by itself";
    tap.Reset();
    tap.Wait(4096);
    EXPECT_EQ(tap.Peak(), 0.0f) << "and nothing sounds after it";

    const int ch = mixer->Start("widen-loop", SineWav("widen-loop", 0.2f, 41, 107), true, &loop, 1.0f, 0.0f);
    ASSERT_GE(ch, 0);
    tap.Reset();
    tap.Wait(2);
    tap.Reset();
    EXPECT_NEAR(tap.Rms(3 * 4387 * 2), 32767 * 0.2 / std::sqrt(2.0), 0.02 * 32767 * 0.2) << "three times round";
    EXPECT_TRUE(mixer->Voices(ch, &loop));
    mixer->HaltAll();

    // A long clip is read from its file as it plays: the same level.
    const int longLoop = 0;
    ASSERT_GE(mixer->Start("widen-long", SineWav("widen-long", 0.2f, 1000, 110), true, &longLoop, 1.0f, 0.0f), 0);
    tap.Reset();
    tap.Wait(2);
    tap.Reset();
    EXPECT_NEAR(tap.Rms(8192), 32767 * 0.2 / std::sqrt(2.0), 0.02 * 32767 * 0.2) << "streamed";
    mixer->HaltAll();
}

TEST(MasterLimiter, TheMixerOutputHasNoClippedSampleWhenLoudClipsMeet) {
    AudioWorld w{true};
    MixerAudio* mixer = w.audio->Mixer();
    ASSERT_NE(mixer, nullptr) << "the mixer did not open on the dummy driver";
    ASSERT_NE(mixer->MasterLimiter(), nullptr);
    OutputTap tap;
    constexpr long kSamples = 8192;  // about a tenth of a second of stereo
    const auto measure = [&] {
        tap.Reset();
        tap.Wait(1);  // a buffer mixed before the change goes by
        tap.Reset();
        return tap.Rms(kSamples);
    };
    // One quiet tone alone (441 Hz, amplitude 0.2): its own level, untouched.
    const int quiet = 0;
    ASSERT_GE(mixer->Start("limiter-quiet", SineWav("limiter-quiet", 0.2f, 40, 100), true, &quiet, 1.0f, 0.0f), 0);
    const double rms = measure();
    EXPECT_NEAR(rms, 32767 * 0.2 / std::sqrt(2.0), 0.01 * rms);
    EXPECT_NEAR(tap.Peak(), 32767 * 0.2f, 0.01f * 32767 * 0.2f);
    mixer->HaltAll();

    const int owners[3] = {};
    const int periods[3] = {200, 134, 94};  // about 220, 330 and 470 Hz
    for (int i = 0; i < 3; ++i) {
        const std::string name = "limiter-loud-" + std::to_string(i);
        ASSERT_GE(mixer->Start(name, SineWav(name, 0.9f, 40, periods[i]), true, &owners[i], 1.0f, 0.0f), 0);
    }
    EXPECT_GT(measure(), 0.3 * 32768) << "three loud tones are limited, not muted";
    EXPECT_EQ(tap.Clipped(), 0) << "no sample at full scale";
    EXPECT_LE(tap.Peak(), 32768 * Limiter::CEILING + 1.0f);
    mixer->HaltAll();
}

}  // namespace
