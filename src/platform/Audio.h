#pragma once
// Sound sources and the listener. Playing state follows the clip's length on the game clock,
// so the logic's "unless already playing" rules behave the same with or without a device.
#include <string>

#include "Component.h"

// The mix groups the player sets apart; every source belongs to one.
enum class SoundGroup { EFFECTS, AMBIENCE, VOICES, NURSE };
inline constexpr int SOUND_GROUP_COUNT = 4;

class AudioSource : public Component {
public:
    virtual void Play() = 0;  // from the start
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual void SetClip(const std::string& clip) = 0;
    virtual const std::string& Clip() const = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;
    virtual void SetLoop(bool loop) = 0;
    virtual SoundGroup Group() const = 0;
    // What a caption says while it sounds ("[Footsteps]"); empty for sounds not captioned.
    virtual const std::string& Caption() const = 0;
    // Whether it can be heard at that distance in metres (a sound that is not placed always can).
    virtual bool Reaches(float distance) const = 0;
    virtual bool IsSpatial() const = 0;
};

class AudioListener {
public:
    virtual ~AudioListener() = default;
    // Global volume 0..1: the game's own (silence while time is frozen).
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;
    // The player's volumes 0..1: a source sounds at master x its group's.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;
    virtual void SetGroupVolume(SoundGroup group, float volume) = 0;
    virtual float GroupVolume(SoundGroup group) const = 0;
};
