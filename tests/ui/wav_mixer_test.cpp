// The film's mixer: what it writes for a clip at a level and a pan, in step with the clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/audio/WavMixer.h"
#include "support/TestScenes.h"

namespace {

// Writes the low byte first, as WAV files need: 300 in two bytes becomes 0x2c, 0x01. The shift
// binds tighter than the mask, and bytes must not exceed 4, the width of v.
void Put(std::ofstream& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(v >> (8 * i) & 0xff));
}

// A mono 16-bit clip holding `value` in every sample.
std::string Clip(const std::string& name, int rate, int samples, int16_t value) {
    const std::string file = ScratchFile(name + ".wav");
    std::ofstream out(file, std::ios::binary);
    out << "RIFF";
    // The RIFF size counts what follows this field: 36 bytes of remaining header plus two per
    // sample, so 236 for 100 samples.
    Put(out, 36 + samples * 2, 4);
    out << "WAVEfmt ";
    // The format chunk: 16 bytes long, PCM, one channel, the sample rate, bytes per second, 2
    // bytes per sample frame, 16 bits. The comma operators keep the fields in written order.
    Put(out, 16, 4), Put(out, 1, 2), Put(out, 1, 2), Put(out, rate, 4), Put(out, rate * 2, 4), Put(out, 2, 2), Put(out, 16, 2);
    out << "data";
    Put(out, samples * 2, 4);
    for (int i = 0; i < samples; ++i) Put(out, static_cast<uint16_t>(value), 2);
    return file;
}

// The written file's sample frames as (left, right).
std::vector<std::pair<int, int>> Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    std::vector<std::pair<int, int>> frames;
    // Joins two bytes, low one first, into a signed sample. The casts stop a low byte of 0x80 or
    // more from being sign-extended where char is signed: 500 is 0xF4, 0x01, and an extended 0xF4
    // would swamp the high byte.
    const auto at = [&](size_t i) { return static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8); };
    // Skips a 44-byte header and steps over 4 bytes per stereo frame. A trailing partial frame is
    // ignored, and a file no longer than the header yields an empty list.
    for (size_t i = 44; i + 3 < bytes.size(); i += 4) frames.emplace_back(at(i), at(i + 2));
    return frames;
}

TEST(WavMixer, AClipIsWrittenAtItsLevelAndPanAndEndsOrLoops) {
    const std::string clip = Clip("level", 44100, 100, 1000);
    struct Case {
        float volume, pan;
        bool loop;
        int left, right;
    };
    // Pan lowers only the far side, to a fifth at full pan: volume 0.5 panned right gives 500 on
    // the right and 100 on the left. At the centre both sides keep the full level.
    for (const Case& c : {Case{1, 0, false, 1000, 1000}, Case{0.5f, 0, false, 500, 500}, Case{0.5f, 1, true, 100, 500},
                          Case{1, -1, true, 1000, 200}}) {
        std::string error;
        const std::string out = ScratchFile("level-out.wav");
        auto m = WavMixer::Create(out, error);
        ASSERT_TRUE(m) << error;
        const int owner = 0;
        const int channel = m->Start("level", clip, c.loop, &owner, c.volume, c.pan);
        ASSERT_GE(channel, 0);
        // Asks for exactly 250 output frames, longer than the 100-sample clip, so a one-shot has
        // ended while a loop is in its third pass.
        m->Advance(250.0 / WavMixer::SAMPLE_RATE);
        EXPECT_EQ(m->Voices(channel, &owner), c.loop) << "a one-shot is over after its samples, a loop goes on";
        ASSERT_TRUE(m->Close(error)) << error;
        const auto frames = Read(out);
        ASSERT_EQ(frames.size(), 250u);
        // The limiter looks ahead and so delays the output. The delay is taken from a Limiter of
        // the same rate and channel count, so the test follows if that length changes.
        const size_t lag = static_cast<size_t>(Limiter(WavMixer::SAMPLE_RATE, 2).LookaheadFrames());
        for (size_t i = 0; i < frames.size(); ++i) {
            // The first lag frames are silent. A one-shot then sounds for 100 frames, from lag to
            // lag + 99, and a loop sounds to the end of the file.
            const bool sounding = i >= lag && (c.loop || i < 100 + lag);
            ASSERT_EQ(frames[i].first, sounding ? c.left : 0) << "sample " << i << " volume " << c.volume << " pan " << c.pan;
            ASSERT_EQ(frames[i].second, sounding ? c.right : 0) << "sample " << i << " volume " << c.volume << " pan " << c.pan;
        }
    }
}

TEST(WavMixer, TheFileKeepsStepWithTheClockAndAPausedVoiceHoldsItsPlace) {
    // Half the rate: played at the file's rate it lasts as long as it did.
    const std::string clip = Clip("slow", 22050, 2205, 800);
    std::string error;
    const std::string out = ScratchFile("clock-out.wav");
    auto m = WavMixer::Create(out, error);
    ASSERT_TRUE(m) << error;
    const int owner = 0;
    const int channel = m->Start("slow", clip, false, &owner, 1, 0);
    // Three steps play 3 * 735 = 2205 output frames, half of the clip's 4410 at the output rate,
    // so the pause falls in mid-clip.
    for (int frame = 0; frame < 3; ++frame) m->Advance(1.0f / 60.0f);  // the fixed clock's float step
    m->Pause(channel, true);
    for (int frame = 0; frame < 6; ++frame) m->Advance(1.0f / 60.0f);
    m->Pause(channel, false);
    // Brings the total to 3 + 6 + 51 = 60 steps. The clip needs only about three of these to
    // finish; the rest is silence that must still be written.
    for (int frame = 0; frame < 51; ++frame) m->Advance(1.0f / 60.0f);
    // The float step is not exactly 1/60, so the count is exact only if rounding does not pile up
    // over the sixty calls.
    EXPECT_EQ(m->SamplesWritten(), WavMixer::SAMPLE_RATE) << "sixty frames of 1/60 s are one second of sound";
    ASSERT_TRUE(m->Close(error)) << error;
    const auto frames = Read(out);
    ASSERT_EQ(frames.size(), 44100u);
    long sounding = 0;
    for (size_t i = 0; i < frames.size(); ++i) sounding += frames[i].first != 0;
    // A tenth of a second sounds (give or take the resampler's edge), none of it while paused.
    EXPECT_NEAR(sounding, 4410, 20);
    const size_t lag = static_cast<size_t>(Limiter(WavMixer::SAMPLE_RATE, 2).LookaheadFrames());
    // At 44100 Hz one step is 735 frames. The pause covers steps 3 to 8, frames 2205 to 6614,
    // moved later by the limiter's delay.
    for (size_t i = 3 * 735 + lag; i < 9 * 735 + lag; ++i) ASSERT_EQ(frames[i].first, 0) << "sample " << i << " sounds while paused";
    EXPECT_NE(frames[9 * 735 + lag].first, 0) << "it resumes where it was";
}

TEST(WavMixer, LoudSoundsTogetherAreLimitedNotClipped) {
    const std::string clip = Clip("loud", 44100, 4410, 30000);
    std::string error;
    const std::string out = ScratchFile("loud-out.wav");
    auto m = WavMixer::Create(out, error);
    ASSERT_TRUE(m) << error;
    // The three values are equal, so only the addresses tell the owners apart; each Start must
    // yield a voice of its own.
    const int owners[3] = {};
    for (const int& o : owners) ASSERT_GE(m->Start("loud", clip, false, &o, 1, 0), 0);
    // The three voices add up to 90000, far beyond the 16-bit maximum of 32767, for the whole
    // tenth of a second.
    m->Advance(0.1);
    ASSERT_TRUE(m->Close(error)) << error;
    int peak = 0;
    for (const auto& [l, r] : Read(out)) peak = std::max({peak, std::abs(l), std::abs(r)});
    EXPECT_GT(peak, 25000) << "limited, not silenced";
    // The ceiling is a fraction of full scale, so it is scaled to 16-bit units; the extra 1 allows
    // for rounding.
    EXPECT_LE(peak, static_cast<int>(Limiter::CEILING * 32768.0f) + 1) << "three at 30000 clipped rather than limited";
}

TEST(WavMixer, AFileThatCannotBeWrittenIsNamed) {
    std::string error;
    // The parent folder does not exist, so the file cannot be opened: Create returns nothing and
    // puts the path into error.
    EXPECT_FALSE(WavMixer::Create(ScratchFile("no-such-folder") + "/sound.wav", error));
    EXPECT_NE(error.find("no-such-folder/sound.wav"), std::string::npos) << error;
}

}  // namespace
