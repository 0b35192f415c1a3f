#pragma once
#include "Component.h"

class ParticleSystem : public Component {
public:
    virtual void Play() = 0;
    virtual bool IsPlaying() const = 0;
};
