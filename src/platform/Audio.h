#pragma once
// Sound sources and the listener. Playing state follows the clip's length on the game clock,
// so the logic's "unless already playing" rules behave the same with or without a device.
#include <string>

#include "Component.h"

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
};

class AudioListener {
public:
    virtual ~AudioListener() = default;
    // Global volume 0..1.
    virtual void SetVolume(float volume) = 0;
    virtual float Volume() const = 0;
};
