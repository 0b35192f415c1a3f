#pragma once
// The game's sound set: one recipe per clip, named as the scenes name them.
#include <vector>

#include "Dsp.h"

struct SoundRecipe {
    const char* name;     // kebab-case clip name: NAME.wav
    bool loop;            // made to repeat without a seam
    float peak;           // level of the highest peak, fraction of full scale (sets the mix)
    const char* what;     // one line for docs/sounds.md
    Buffer (*make)();
};

std::vector<SoundRecipe> BodySounds();    // the player, the Nurse, wounds
std::vector<SoundRecipe> WorldSounds();   // doors, items, the gun, machines
std::vector<SoundRecipe> HazardSounds();  // knocks, gas, traps, scare props
std::vector<SoundRecipe> MoodSounds();    // drones, voices, stings, scares
