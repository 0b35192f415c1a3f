#pragma once
// A mono clip kept at its file's own rate, read at the device's rate as it plays: a clip at half
// the device's rate stays half the size, and no converted copy is made at load. A long clip is
// not held at all: it is read from its file as it plays, a few thousand frames at a time, by the
// stream reader's thread (StreamReader.h) into the channel's ring.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

class StreamRing;

struct MonoClip {
    static constexpr int TAPS = 16;
    static constexpr int PHASES = 256;

    // pread's shape; without wait it reads only what needs no disk (else -1 with EAGAIN). A test
    // puts a slow or failing one in its place.
    using FileRead = std::function<ssize_t(int fd, void* to, size_t bytes, off_t at, bool wait)>;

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
    const std::string& Path() const { return path_; }
    int64_t Frames() const { return Streamed() ? frames_ : static_cast<int64_t>(samples.size()); }

    // Sets the rate it is read at (builds the kernel when the rates differ).
    void ReadAt(int deviceRate);
    // Frames it lasts at the read rate.
    size_t OutFrames() const;
    // Writes `frames` samples (full scale 1) from source position `at`, which moves on; a loop wraps,
    // a one-shot is silent past its end. A streamed clip reads the channel's ring: frames not
    // there yet are silent (and before its first frame the clip waits, so its start is kept).
    void Read(double& at, bool loop, float* out, int frames, int stride, StreamRing* ring = nullptr) const;
    // A streamed clip's count frames from frame first on, from its file (a loop's frames run on past
    // its end; a one-shot is 0 outside its length, and so is what a file cut short no longer holds);
    // false with errno in error when a read fails.
    bool ReadFile(int64_t first, int64_t count, bool loop, int16_t* to, const FileRead& read, int& error,
                  bool wait = true) const;

private:
    std::string path_;
    int fd_ = -1;
    int64_t offset_ = 0, frames_ = 0;
};
