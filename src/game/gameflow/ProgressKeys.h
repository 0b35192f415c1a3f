#pragma once
// The stored keys: all of them with their ranges (checked by `nightward prefs set`), and the
// progress wipe's, which a used-up day budget clears, shared by GameControl and `nightward prefs`.
#include <array>

#include "game/common/BindingTables.h"

class Prefs;

struct StoredKey {
    const char* key;
    bool isFloat;
    double min, max;  // inclusive
};

inline constexpr double KEY_NO_LIMIT = 2147483647.0;

// Every key the game stores, with the range its writers keep to (a new key goes here too).
inline constexpr StoredKey STORED_KEYS[] = {
    {"days", false, 0, KEY_NO_LIMIT},
    {"nursekeycollected", false, 0, 1},
    {"mainkey", false, 0, 1},
    {"fusescollected", false, 0, 3},
    {"sixthsensecount", false, 0, KEY_NO_LIMIT},  // no limit in ghost mode
    {"shellcount", false, 0, 3},
    {"crowbarcollected", false, 0, 1},
    {"guncollected", false, 0, 1},
    {"fuelcollected", false, 0, 1},
    {"antinurseshellcollected", false, 0, 1},
    {"generatorup", false, 0, 1},
    {"fuelplaced", false, 0, 1},
    {"placedfuses", false, 0, 3},
    {"mainhallfuse", false, 0, 1},
    {"bulletgenerationallowed", false, 0, 1},
    {"difficulty", false, 0, 3},
    {"firsttime", false, 0, 1},
    {"crowbarrandom", false, 0, 3},
    {"nursekeyrandom", false, 0, 2},
    {"sensitivity", true, 0.01, 10},
    {"quality", false, 1, 3},
    {"resolution", false, 0, 2},
    {"renderscale", false, 0, 3},
    {"adcounter", false, 0, KEY_NO_LIMIT},
    // The touch layout: each control's centre on the 1280x720 canvas and its size factor.
    {"touchlayout", false, 0, 1},
    {"touchlefthanded", false, 0, 1},
    {"touchjoystickx", true, 0, 1280}, {"touchjoysticky", true, 0, 720}, {"touchjoysticksize", true, 0.6, 1.6},
    {"touchcrawlx", true, 0, 1280}, {"touchcrawly", true, 0, 720}, {"touchcrawlsize", true, 0.6, 1.6},
    {"touchusex", true, 0, 1280}, {"touchusey", true, 0, 720}, {"touchusesize", true, 0.6, 1.6},
    {"touchfirex", true, 0, 1280}, {"touchfirey", true, 0, 720}, {"touchfiresize", true, 0.6, 1.6},
    {"touchspecialx", true, 0, 1280}, {"touchspecialy", true, 0, 720}, {"touchspecialsize", true, 0.6, 1.6},
    {"touchsixthsensex", true, 0, 1280}, {"touchsixthsensey", true, 0, 720}, {"touchsixthsensesize", true, 0.6, 1.6},
    {"touchmapx", true, 0, 1280}, {"touchmapy", true, 0, 720}, {"touchmapsize", true, 0.6, 1.6},
    {"touchpausex", true, 0, 1280}, {"touchpausey", true, 0, 720}, {"touchpausesize", true, 0.6, 1.6},
    {"touchtrapx", true, 0, 1280}, {"touchtrapy", true, 0, 720}, {"touchtrapsize", true, 0.6, 1.6},
    {"brightness", true, 0, 1},
    {"fieldofview", true, 50, 100},
    {"brightnesschecked", false, 0, 1},
    {"inverty", false, 0, 1},
    {"headbob", false, 0, 1},
    {"mastervolume", true, 0, 1},
    {"effectsvolume", true, 0, 1},
    {"ambiencevolume", true, 0, 1},
    {"voicesvolume", true, 0, 1},
    {"nursevolume", true, 0, 1},
    {"captions", false, 0, 1},
    {"camerashake", false, 0, 1},
    {"flashreduction", false, 0, 1},
    {"framecap", false, 0, 240},
    // Key bindings: the index of the bound key (button) in BINDABLE_KEYS (BINDABLE_PAD_BUTTONS).
    {"bindkeyforward", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadforward", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeyback", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadback", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeyleft", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadleft", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeyright", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadright", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeyrun", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadrun", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeycrawl", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadcrawl", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeyuse", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpaduse", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeyfire", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadfire", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeyspecial", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadspecial", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeysense", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadsense", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeymap", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadmap", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeypause", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadpause", false, 0, BINDABLE_PAD_COUNT - 1},
    {"bindkeytrap", false, 0, BINDABLE_KEY_COUNT - 1},
    {"bindpadtrap", false, 0, BINDABLE_PAD_COUNT - 1},
};

// In the order the wipe writes them, "days" last.
inline constexpr std::array<const char*, 15> PROGRESS_WIPE_KEYS = {
    "nursekeycollected", "mainkey", "fusescollected", "sixthsensecount", "shellcount",
    "crowbarcollected", "guncollected", "fuelcollected", "antinurseshellcollected", "generatorup",
    "fuelplaced", "placedfuses", "mainhallfuse", "bulletgenerationallowed", "days",
};

// Writes 0 to every key of PROGRESS_WIPE_KEYS, in order. Settings, "difficulty" and "firsttime" stay.
void WipeProgress(Prefs& prefs);
