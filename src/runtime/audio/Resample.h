#pragma once
// A mono clip kept at its file's own rate, read at the device's rate as it plays: a clip at half
// the device's rate stays half the size, and no converted copy is made at load. A long clip is
// not held at all: it is read from its file as it plays, a few thousand frames at a time.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct MonoClip {
    static constexpr int TAPS = 16;
    static constexpr int PHASES = 256;

    // Where a channel reading a streamed clip holds the frames around its place.
    struct Window {
        std::vector<int16_t> frames = std::vector<int16_t>(4096);
        int64_t first = 0, count = 0;  // frame indexes held (a loop's run on past its end)
    };

    std::vector<int16_t> samples;  // the whole clip, unless it is streamed
    int rate = 0;                  // frames per second of the samples
    int outRate = 0;               // frames per second it is read at
    std::vector<float> kernel;     // windowed sinc, PHASES + 1 rows of TAPS; empty when the rates match

    MonoClip() = default;
    ~MonoClip();
    MonoClip(MonoClip&& other) noexcept;
    MonoClip& operator=(MonoClip&& other) noexcept;
    MonoClip(const MonoClip&) = delete;
    MonoClip& operator=(const MonoClip&) = delete;

    // Streams the clip from a mono 16-bit PCM file: `frames` frames at byte `offset`; false with
    // the reason in error when the file does not open.
    bool Stream(const std::string& path, int64_t offset, int64_t frames, int fileRate, std::string& error);
    bool Streamed() const { return fd_ >= 0; }
    int64_t Frames() const { return Streamed() ? frames_ : static_cast<int64_t>(samples.size()); }

    // Sets the rate it is read at (builds the kernel when the rates differ).
    void ReadAt(int deviceRate);
    // Frames it lasts at the read rate.
    size_t OutFrames() const;
    // Writes `frames` samples (full scale 1) from source position `at`, which moves on; a loop wraps,
    // a one-shot is silent past its end. A streamed clip needs the channel's window.
    void Read(double& at, bool loop, float* out, int frames, int stride, Window* window = nullptr) const;

private:
    // TAPS frames from index first on (a loop's indexes wrap; a one-shot is 0 outside its length).
    const int16_t* Span(int64_t first, bool loop, Window& w) const;
    void Fill(Window& w, int64_t first, bool loop) const;

    int fd_ = -1;
    int64_t offset_ = 0, frames_ = 0;
};
