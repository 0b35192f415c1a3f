#pragma once
// Named keyframed clips of an object; clip events call named operations of the object.
// Clips advance on game time: they stand still at time scale 0.
#include <string>

#include "Component.h"

class Animation : public Component {
public:
    // Plays the default clip (the first) from the start.
    virtual void Play() = 0;
    // Plays a named clip from the start; an unknown name does nothing.
    virtual void Play(const std::string& clip) = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPlaying(const std::string& clip) const = 0;
    // The name of the clip playing now; "" when none is.
    virtual std::string PlayingClip() const = 0;
    // Playback speed of a named clip (1 = as authored, 0 holds it still); an unknown name does nothing.
    virtual void SetSpeed(const std::string& clip, float speed) = 0;
};
