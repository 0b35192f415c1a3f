#pragma once
// The film's mixer: voices the sources in software and writes what they sound into a WAV file
// (44.1 kHz, 16-bit stereo, through the same master limiter as the device) only when told how much time has passed, so the sound keeps step with
// the fixed clock however slowly the frames are drawn. No audio device is opened.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/Limiter.h"

class WavMixer : public AudioMixer {
public:
    static constexpr int SAMPLE_RATE = 44100;  // frames per second of the file

    // Opens the file to write; nullptr with the file and the cause in error.
    static std::unique_ptr<WavMixer> Create(const std::string& file, std::string& error);
    ~WavMixer() override;

    // Mixes and writes the sound of the next `seconds` (the clock's step; fractions of a sample carry over).
    void Advance(double seconds);
    // Writes the header's lengths and closes; false with the file and the cause when any write failed.
    bool Close(std::string& error);
    int64_t SamplesWritten() const { return written_; }

    const std::string& Driver() const override { return driver_; }
    bool Load(const std::string& name, const std::string& path, std::string& error) override;
    int Start(const std::string& name, const std::string& path, bool loop, const void* owner, float volume,
              float pan) override;
    bool Voices(int channel, const void* owner) const override;
    void Halt(int channel) override;
    void HaltAll() override;
    void Pause(int channel, bool paused) override;
    void SetMix(int channel, float volume, float pan) override;
    int PlayingChannels() const override;

private:
    struct Voice {
        const std::vector<int16_t>* clip = nullptr;  // mono at SAMPLE_RATE; nullptr: the channel is free
        size_t at = 0;
        bool loop = false;
        bool paused = false;
        float left = 0.0f, right = 0.0f;
        const void* owner = nullptr;
    };
    void Mix(int64_t frames);
    void Fail(const std::string& why);

    std::string file_, driver_ = "film";
    std::ofstream out_;
    std::string error_;
    std::map<std::string, std::vector<int16_t>> clips_;
    std::vector<Voice> voices_;
    Limiter limiter_{SAMPLE_RATE, 2};  // the master bus, as the device mixer has it
    std::set<std::string> failed_;  // clips whose file did not decode, reported once
    double due_ = 0.0;     // seconds of sound owed to the file
    int64_t written_ = 0;  // sample frames in the file
    bool closed_ = false;
};
