#pragma once
// A mono clip kept at its file's own rate, read at the device's rate as it plays: a clip at half
// the device's rate stays half the size, and no converted copy is made at load.
#include <cstddef>
#include <cstdint>
#include <vector>

struct MonoClip {
    std::vector<int16_t> samples;
    int rate = 0;                 // frames per second of the samples
    int outRate = 0;              // frames per second it is read at
    std::vector<float> kernel;    // windowed sinc, PHASES + 1 rows of TAPS; empty when the rates match

    static constexpr int TAPS = 16;
    static constexpr int PHASES = 256;

    // Sets the rate it is read at (builds the kernel when the rates differ).
    void ReadAt(int deviceRate);
    // Frames it lasts at the read rate.
    size_t OutFrames() const;
    // Writes `frames` samples (full scale 1) from source position `at`, which moves on; a loop wraps,
    // a one-shot is silent past its end.
    void Read(double& at, bool loop, float* out, int frames, int stride) const;
};
