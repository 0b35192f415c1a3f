// Clips stay at their file's rate and are read at the device's: the tone keeps its pitch, level
// and length, a loop has no seam, and a one-shot is silent past its end. A long clip is read from
// its file by the stream reader's thread: it sounds the same as held whole, a reader that falls
// behind leaves silence (never a stall), and a file that fails stops its channel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

#include "runtime/audio/MixerAudio.h"
#include "runtime/audio/Resample.h"
#include "runtime/audio/StreamReader.h"
#include "support/TestScenes.h"

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kBlock = 1024;  // frames the device asks for at a time

ssize_t FromFile(int fd, void* to, size_t bytes, off_t at, bool) { return pread(fd, to, bytes, at); }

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

// Frames with no pattern, so a frame read from the wrong place shows.
MonoClip Noise(int rate, int frames) {
    MonoClip clip;
    clip.rate = rate;
    uint32_t x = 12345;
    for (int i = 0; i < frames; ++i) {
        x = x * 1664525u + 1013904223u;
        clip.samples.push_back(static_cast<int16_t>(x >> 16));
    }
    clip.ReadAt(kDeviceRate);
    return clip;
}

// A mono 16-bit WAV of the clip's samples (the data starts at byte 44).
std::string WavFile(const MonoClip& held, const std::string& name) {
    const std::string path = ScratchFile(name);
    const auto bytes = static_cast<uint32_t>(held.samples.size() * 2);
    std::ofstream f(path, std::ios::binary);
    const auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(static_cast<uint32_t>(held.rate)),
        u32(static_cast<uint32_t>(held.rate) * 2), u16(2), u16(16), f.write("data", 4), u32(bytes);
    f.write(reinterpret_cast<const char*>(held.samples.data()), bytes);
    return path;
}

// The same clip read from a file as it plays.
MonoClip Streamed(const MonoClip& held, const std::string& name) {
    const std::string path = WavFile(held, name);
    MonoClip clip;
    std::string error;
    EXPECT_TRUE(clip.Stream(path, 44, static_cast<int64_t>(held.samples.size()), held.rate, error)) << error;
    clip.ReadAt(kDeviceRate);
    return clip;
}

// Reads `frames` of a clip as the mixer does, in device-sized blocks; a streamed clip through its
// ring: the first block from what the play's start took from memory, and the reader caught up
// before each block after it.
std::vector<float> Play(const MonoClip& clip, bool loop, size_t frames, int block = kBlock) {
    std::vector<float> out(frames);
    double at = 0.0;
    std::unique_ptr<StreamReader> reader;
    StreamRing* ring = nullptr;
    if (clip.Streamed()) {
        reader = std::make_unique<StreamReader>(1, FromFile, nullptr);
        ring = &reader->Begin(0, clip, loop);
    }
    for (size_t f = 0; f < frames; f += static_cast<size_t>(block)) {
        if (reader && f > 0) reader->Settle();
        clip.Read(at, loop, &out[f], static_cast<int>(std::min<size_t>(block, frames - f)), 1, ring);
    }
    if (reader) {
        EXPECT_EQ(reader->MissedFrames(), 0u) << "a reader given the time never falls behind";
    }
    return out;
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
            const std::vector<float> out = Play(*clip, true, kDeviceRate);  // two and a half times round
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
        const std::vector<float> out = Play(*c, false, c->OutFrames() + 400);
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
    const std::vector<float> out = Play(clip, true, clip.OutFrames());
    EXPECT_NEAR(out[100], held.samples[100] / 32768.0f, 1e-6f) << "what is there plays";
    EXPECT_EQ(out[out.size() - 100], 0.0f) << "what is gone is silent";
}

TEST(ClipResample, AMissingFileIsRefusedWithItsName) {
    MonoClip clip;
    std::string error;
    EXPECT_FALSE(clip.Stream(ScratchFile("none.wav"), 44, 100, 44100, error));
    EXPECT_NE(error.find("none.wav"), std::string::npos) << error;
}

TEST(ClipStream, AStreamedClipIsSampleExactAgainstTheHeldOneAcrossTheRingsEdgeAndTheLoopSeam) {
    struct Case {
        int rate, frames;
        bool loop;
        int block;
    };
    // Lengths and blocks that put the seam and the ring's edge inside blocks, at rates that copy,
    // halve, quarter and shrink; a loop shorter than the ring is held twice over in it.
    for (const Case c : {Case{44100, 5001, true, kBlock}, Case{22050, 3001, true, 333}, Case{11025, 2000, true, kBlock},
                         Case{48000, 9000, false, 1000}, Case{44100, 7000, false, 4000}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.frames << " frames, block " << c.block);
        const MonoClip held = Noise(c.rate, c.frames);
        const MonoClip streamed = Streamed(held, "exact.wav");
        const size_t frames = std::max<size_t>(3 * held.OutFrames(), 20000);
        const std::vector<float> want = Play(held, c.loop, frames, c.block);
        const std::vector<float> got = Play(streamed, c.loop, frames, c.block);
        for (size_t f = 0; f < frames; ++f) ASSERT_EQ(got[f], want[f]) << "frame " << f;
    }
}

// A file read the test holds back: while shut, a read waits until it is opened (and one that
// may not wait says so). Only the reads that may wait are counted.
struct Gate {
    std::mutex m;
    std::condition_variable changed;
    bool open = true;
    int reads = 0;

    void Set(bool on) {
        {
            std::lock_guard lock(m);
            open = on;
        }
        changed.notify_all();
    }
    void WaitForReads(int n) {
        std::unique_lock lock(m);
        changed.wait(lock, [&] { return reads >= n; });
    }
    int Reads() {
        std::lock_guard lock(m);
        return reads;
    }
    MonoClip::FileRead Read() {
        return [this](int fd, void* to, size_t bytes, off_t at, bool wait) -> ssize_t {
            std::unique_lock lock(m);
            if (!wait && !open) {
                errno = EAGAIN;
                return -1;
            }
            if (!wait) return pread(fd, to, bytes, at);
            ++reads;
            changed.notify_all();
            changed.wait(lock, [&] { return open; });
            lock.unlock();
            return pread(fd, to, bytes, at);
        };
    }
};

bool Silent(const float* out, size_t frames) {
    return std::all_of(out, out + frames, [](float v) { return v == 0.0f; });
}

TEST(ClipStream, AReaderThatFallsBehindLeavesSilenceAndTheClipKeepsItsTime) {
    for (const int rate : {44100, 22050}) {
        SCOPED_TRACE(rate);
        const MonoClip held = Noise(rate, rate * 3);
        const MonoClip clip = Streamed(held, "slow.wav");
        constexpr int kBlocks = 30;
        const std::vector<float> want = Play(held, true, (kBlocks + 1) * kBlock);
        Gate gate;
        StreamReader reader(1, gate.Read(), nullptr);
        gate.Set(false);
        StreamRing& ring = reader.Begin(0, clip, true);
        reader.Wake();
        gate.WaitForReads(1);  // the reader is stuck in its first read

        std::vector<float> out(kBlock, 1.0f);
        double at = 0.0;
        clip.Read(at, true, out.data(), kBlock, 1, &ring);
        EXPECT_TRUE(Silent(out.data(), out.size())) << "nothing read yet is silence";
        EXPECT_EQ(at, 0.0) << "and the clip waits at its start";
        EXPECT_EQ(reader.MissedFrames(), uint64_t(kBlock));

        gate.Set(true);
        reader.Settle();
        gate.Set(false);  // from here the reader brings nothing more: the ring runs dry
        std::vector<float> got(static_cast<size_t>(kBlocks) * kBlock);
        for (int b = 0; b < kBlocks; ++b) clip.Read(at, true, &got[static_cast<size_t>(b) * kBlock], kBlock, 1, &ring);
        size_t heard = 0;
        while (heard < got.size() && got[heard] == want[heard]) ++heard;
        EXPECT_GE(heard, size_t(StreamRing::FRAMES / 2)) << "what the ring held plays as it is";
        EXPECT_LT(heard, got.size());
        EXPECT_TRUE(Silent(&got[heard], got.size() - heard)) << "the rest is silence, not noise";
        EXPECT_GT(reader.MissedFrames(), uint64_t(kBlock));

        gate.Set(true);
        reader.Settle();
        clip.Read(at, true, out.data(), kBlock, 1, &ring);
        for (size_t f = 0; f < out.size(); ++f)
            ASSERT_EQ(out[f], want[got.size() + f]) << "caught up, it plays on in time at frame " << f;
    }
}

TEST(ClipStream, AFailedReadStopsTheChannelAndNamesTheFile) {
    const MonoClip held = Noise(44100, 44100);
    const MonoClip clip = Streamed(held, "broken.wav");
    std::atomic<int> reads = 0;
    const MonoClip::FileRead failing = [&](int, void*, size_t, off_t, bool wait) -> ssize_t {
        reads += wait;
        errno = EIO;
        return -1;
    };
    std::vector<int> stopped;
    testing::internal::CaptureStderr();
    {
        StreamReader reader(2, failing, [&](int ring) { stopped.push_back(ring); });
        StreamRing& ring = reader.Begin(1, clip, true);
        reader.Settle();
        EXPECT_TRUE(ring.Failed());
        std::vector<float> out(kBlock, 1.0f);
        double at = 0.0;
        clip.Read(at, true, out.data(), kBlock, 1, &ring);
        EXPECT_TRUE(Silent(out.data(), out.size()));
        reader.Wake();
        reader.Settle();
        EXPECT_EQ(reads.load(), 1) << "a failed file is not read again";
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stopped, std::vector<int>{1});
    EXPECT_NE(said.find("broken.wav"), std::string::npos) << said;
    EXPECT_NE(said.find(std::strerror(EIO)), std::string::npos) << said;

    // On the device the channel is halted.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudio mixer(failing);
    std::string notes;
    ASSERT_TRUE(mixer.Open(notes)) << notes;
    const int owner = 0;
    testing::internal::CaptureStderr();
    const int channel = mixer.Start("broken", WavFile(held, "broken.wav"), true, &owner, 1.0f, 0.0f);
    mixer.Reader()->Settle();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("broken.wav"), std::string::npos);
    EXPECT_FALSE(mixer.Voices(channel, &owner));
    EXPECT_EQ(mixer.PlayingChannels(), 0);
}

TEST(ClipStream, AStoppedReaderReadsNothingMoreAndNobodyWaitsOnIt) {
    const MonoClip clip = Streamed(Noise(44100, 44100), "stop.wav");
    Gate gate;
    StreamReader reader(4, gate.Read(), nullptr);
    gate.Set(false);  // no start from memory: the reader reads them all
    for (int ring = 0; ring < 4; ++ring) reader.Begin(ring, clip, ring % 2 == 0);
    gate.Set(true);
    reader.Settle();
    const int reads = gate.Reads();
    EXPECT_GE(reads, 4);
    reader.Stop();
    gate.Set(false);
    reader.Begin(0, clip, true);
    reader.Settle();  // returns: the reader is gone
    EXPECT_EQ(gate.Reads(), reads);
}

}  // namespace
