#pragma once
// The progress wipe: the keys a used-up day budget clears, shared by GameControl and `nightward prefs`.
#include <array>

class Prefs;

// In the order the wipe writes them, "days" last.
inline constexpr std::array<const char*, 15> PROGRESS_WIPE_KEYS = {
    "nursekeycollected", "mainkey", "fusescollected", "sixthsensecount", "shellcount",
    "crowbarcollected", "guncollected", "fuelcollected", "antinurseshellcollected", "generatorup",
    "fuelplaced", "placedfuses", "mainhallfuse", "bulletgenerationallowed", "days",
};

// Writes 0 to every key of PROGRESS_WIPE_KEYS, in order. Settings, "difficulty" and "firsttime" stay.
void WipeProgress(Prefs& prefs);
