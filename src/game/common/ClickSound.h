#pragma once
// A button's own sound: scene data lists "Play" among the button's click calls.
#include "platform/Behaviour.h"

class AudioSource;

class ClickSound : public Behaviour {
public:
    void Bind(Binder& b) override;
    // From the start, also when a click comes while the last one still sounds.
    void Play();

private:
    AudioSource* Sound = nullptr;
};
