#pragma once
// What the audio subsystem asks of a mixer: voices on numbered channels, each remembering the
// source it voices. The device mixer (SDL2_mixer) plays them live; the film's mixer renders them
// into a WAV file in step with the game's clock.
#include <algorithm>
#include <string>

// Balance law: the centre keeps both sides at full, the far side fades to a fifth.
inline float BalanceGain(float towardOtherSide) { return 1.0f - 0.8f * std::clamp(towardOtherSide, 0.0f, 1.0f); }
inline float LeftGain(float pan) { return BalanceGain(pan); }
inline float RightGain(float pan) { return BalanceGain(-pan); }

class AudioMixer {
public:
    virtual ~AudioMixer() = default;
    virtual const std::string& Driver() const = 0;
    // Decodes a clip once; false with the reason in error.
    virtual bool Load(const std::string& name, const std::string& path, std::string& error) = 0;
    // Starts a clip on a free channel for owner, already at its volume (0..1) and pan (-1..1);
    // -1 when it cannot (no free channel, the file does not decode).
    virtual int Start(const std::string& name, const std::string& path, bool loop, const void* owner, float volume,
                      float pan) = 0;
    // Whether the channel still voices owner's sound (not ended, not reused).
    virtual bool Voices(int channel, const void* owner) const = 0;
    virtual void Halt(int channel) = 0;
    virtual void HaltAll() = 0;
    virtual void Pause(int channel, bool paused) = 0;
    // volume 0..1, pan -1..1.
    virtual void SetMix(int channel, float volume, float pan) = 0;
    virtual int PlayingChannels() const = 0;
};
