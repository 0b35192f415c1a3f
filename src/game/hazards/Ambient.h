#pragma once
// The building's background sound between events: a 2D ambient clip now and then, never the
// same twice running, and a rarer sound from one of two placed sources.
#include <string>
#include <vector>

#include "platform/Behaviour.h"

class AudioSource;

class AmbientScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void PlayAmbient();
    static int GetNewNumber(int current, int max) { return current + 1 < max ? current + 1 : 0; }

    static constexpr int FIRST_MIN = 10, FIRST_END = 20;  // s, end exclusive
    static constexpr int NEXT_MIN = 30, NEXT_END = 60;    // s, end exclusive

private:
    AudioSource* AmbientSource = nullptr;
    std::vector<std::string> Clips;  // clip names, at least one
    int rand = 0;                    // the clip chosen last
    int prev = 0;                    // the clip played before
};

class SurroundAmbientScript : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;
    void PlaySound();

    static constexpr int DELAY_MIN = 60, DELAY_END = 150;  // s, end exclusive
    static constexpr int FIRST_SOURCE_BELOW = 50;          // a draw below it plays Locations[0]

private:
    std::vector<AudioSource*> Locations;  // entries 0 and 1 are used
    std::vector<std::string> Clips;       // clip names, at least one
    int rand = 0;                         // the last draw from 0 to 99
};
