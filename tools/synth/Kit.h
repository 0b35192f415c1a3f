#pragma once
// Small sound events built from the DSP blocks, shared by the sound recipes.
#include <vector>

#include "Dsp.h"

// A low thump whose pitch falls from f0 towards f1 with time constant drop (impacts, footfalls,
// heartbeats). Amplitude decays with time constant decay.
Buffer Thump(int rate, float f0, float f1, float drop, float decay);
// Band-passed noise between lo and hi Hz with an attack-decay envelope.
Buffer Burst(int rate, float lo, float hi, float attack, float decay, uint32_t seed);
// A short bright tick: a resonant click at freq.
Buffer Tick(int rate, float freq, float decay, uint32_t seed);
// A metallic strike: inharmonic partials of base with decays scaled by ring.
Buffer Clang(int rate, float base, float ring, uint32_t seed);
// Formant-filtered source (vowel-like): sums band passes at the given centre frequencies.
Buffer Formants(const Buffer& source, const std::vector<float>& centres, float q);
// Impulses at a rate that follows r(t) Hz, with random jitter; a stick-slip or engine driver.
Buffer Impulses(int rate, float seconds, const std::function<float(float)>& r, float jitter, uint32_t seed);
// Wood resonances excited by a driver: the body of a door or a plank.
Buffer Wood(const Buffer& driver);
// Stick-slip creak of old hinges: impulses at a wandering rate through wood and iron resonances.
Buffer Creak(int rate, float seconds, float lo, float hi, uint32_t seed);
// Plucked string (Karplus-Strong) at freq, decaying over about decay seconds.
Buffer Pluck(int rate, float freq, float seconds, float decay, uint32_t seed);
