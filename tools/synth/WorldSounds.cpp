// Doors, items, the gun and the machines.
#include <cmath>

#include "Kit.h"
#include "Sounds.h"

namespace {

constexpr int kRate = 44100;
using K = Biquad::Kind;

Buffer Latch(float weight, uint32_t seed) {
    Buffer b(kRate, 0.2f);
    b.Mix(Tick(kRate, 3200, 0.006f, seed), 0.0f, 0.6f);
    b.Mix(Clang(kRate, 1400, 0.03f, seed + 1), 0.004f, 0.3f * weight);
    b.Mix(Tick(kRate, 2100, 0.01f, seed + 2), 0.03f, 0.5f * weight);
    return b;
}

Buffer DoorOpen() {
    Buffer b(kRate, 2.2f);
    b.Mix(Latch(1.0f, 10), 0.0f, 0.5f);
    b.Mix(Creak(kRate, 1.5f, 25, 140, 11), 0.12f, 0.9f);
    b.Mix(Creak(kRate, 0.6f, 60, 200, 12), 0.9f, 0.4f);
    return Reverb(b, 0.6f, 0.45f, 0.25f, 1.2f);
}

Buffer DoorClose() {
    Buffer b(kRate, 1.0f);
    Buffer knock = Burst(kRate, 60, 900, 0.002f, 0.06f, 20);
    b.Mix(Wood(knock), 0.0f, 2.0f);
    b.Mix(Thump(kRate, 95, 42, 0.03f, 0.11f), 0.0f, 1.0f);
    b.Mix(Burst(kRate, 100, 1200, 0.002f, 0.05f, 21), 0.0f, 0.6f);
    b.Mix(Latch(1.2f, 22), 0.045f, 0.6f);
    Saturate(b, 1.5f);
    return Reverb(b, 0.7f, 0.45f, 0.3f, 1.6f);
}

// The hinges groaning as a door swings shut, before it lands.
Buffer DoorCreak() {
    Buffer b(kRate, 1.1f);
    b.Mix(Creak(kRate, 0.8f, 35, 170, 13), 0.0f, 0.8f);
    b.Mix(Creak(kRate, 0.3f, 80, 240, 14), 0.55f, 0.35f);
    return Reverb(b, 0.6f, 0.45f, 0.25f, 1.0f);
}

// A door swung wide knocking softly against its stop.
Buffer DoorStop() {
    Buffer b(kRate, 0.7f);
    b.Mix(Wood(Burst(kRate, 70, 700, 0.002f, 0.04f, 15)), 0.0f, 1.2f);
    b.Mix(Thump(kRate, 120, 60, 0.02f, 0.07f), 0.0f, 0.5f);
    b.Mix(Creak(kRate, 0.2f, 90, 160, 16), 0.03f, 0.2f);
    return Reverb(b, 0.5f, 0.4f, 0.2f, 0.8f);
}

// The handle jerked against a locked bolt, three times.
Buffer DoorLocked() {
    Buffer b(kRate, 1.0f);
    Rng r(30);
    for (int k = 0; k < 3; ++k) {
        const float t = k * 0.24f + r.Range(0.0f, 0.03f);
        for (int j = 0; j < 4; ++j) b.Mix(Tick(kRate, r.Range(1800, 4200), 0.008f, 31 + 7 * k + j), t + j * r.Range(0.012f, 0.03f), r.Range(0.2f, 0.5f));
        b.Mix(Clang(kRate, r.Range(850, 1000), 0.05f, 40 + k), t + 0.05f, 0.35f);
        b.Mix(Thump(kRate, 190, 120, 0.01f, 0.03f), t + 0.05f, 0.6f);
        b.Mix(Wood(Burst(kRate, 80, 600, 0.002f, 0.03f, 50 + k)), t + 0.05f, 1.0f);
    }
    return Reverb(b, 0.5f, 0.5f, 0.2f, 0.9f);
}

// A thin steel cabinet door: the catch springing, a short dry squeal of the hinge and the
// sheet metal wobbling as it swings clear.
Buffer StorageOpen() {
    Buffer b(kRate, 1.3f);
    b.Mix(Latch(0.6f, 70), 0.0f, 0.6f);
    b.Mix(Creak(kRate, 0.55f, 90, 320, 71), 0.08f, 0.55f);
    b.Mix(Clang(kRate, 430, 0.35f, 72), 0.55f, 0.22f);
    b.Mix(Tick(kRate, 2600, 0.01f, 73), 0.6f, 0.2f);
    return Reverb(b, 0.4f, 0.4f, 0.2f, 0.7f);
}

// A heavy lock turning over, then the bolt sliding free.
Buffer DoorUnlock() {
    Buffer b(kRate, 1.0f);
    Buffer grind = WhiteNoise(kRate, 0.25f, 60);
    Filter(grind, K::BandPass, [](float t) { return 1800.0f + 3000.0f * t; }, 6.0f);
    Shape(grind, [](float t) { return std::sin(kPi * t / 0.25f) * (0.6f + 0.4f * std::sin(2 * kPi * 45 * t)); });
    b.Mix(grind, 0.0f, 0.4f);
    b.Mix(Latch(1.5f, 61), 0.25f, 1.0f);
    b.Mix(Thump(kRate, 160, 90, 0.02f, 0.05f), 0.27f, 0.7f);
    b.Mix(Clang(kRate, 620, 0.12f, 62), 0.28f, 0.4f);
    return Reverb(b, 0.55f, 0.45f, 0.25f, 1.0f);
}

// Lifting something small: a rustle and two soft, uneasy chime notes.
Buffer ItemPickup() {
    Buffer b(kRate, 1.2f);
    Buffer rustle = WhiteNoise(kRate, 0.22f, 70);
    Filter(rustle, K::BandPass, 3500.0f, 0.8f);
    Rng r(71);
    std::vector<float> grain(90);
    for (float& g : grain) g = r.Uniform() < 0.4f ? r.Range(0.5f, 1.0f) : 0.1f;
    Shape(rustle, [&](float t) { return std::sin(kPi * t / 0.22f) * grain[size_t(t * 400) % grain.size()]; });
    Smooth(rustle, 9000.0f);
    b.Mix(rustle, 0.0f, 0.5f);
    b.Mix(Modes(kRate, 1.0f, 622.25f, {{1, 1, 0.35f}, {2, 0.3f, 0.2f}, {3.01f, 0.1f, 0.1f}}, 72), 0.06f, 0.35f);
    b.Mix(Modes(kRate, 1.0f, 932.3f, {{1, 1, 0.45f}, {2, 0.3f, 0.25f}}, 73), 0.14f, 0.3f);
    return Reverb(b, 0.6f, 0.5f, 0.25f, 1.0f);
}

// A ring of keys lifted: bright, uneven jingles.
Buffer KeyPickup() {
    Buffer b(kRate, 0.8f);
    Rng r(80);
    for (int k = 0; k < 7; ++k) {
        const float base = r.Range(2300, 3600);
        b.Mix(Modes(kRate, 0.4f, base, {{1, 1, 0.07f}, {2.76f, 0.6f, 0.05f}, {5.40f, 0.35f, 0.03f}, {8.93f, 0.2f, 0.02f}}, 81 + k),
              r.Range(0.0f, 0.35f) * (k ? 1.0f : 0.0f), r.Range(0.35f, 0.9f));
    }
    b.Mix(Burst(kRate, 1500, 7000, 0.01f, 0.06f, 90), 0.0f, 0.15f);
    return Reverb(b, 0.55f, 0.4f, 0.2f, 0.9f);
}

// A large, old bell: hum, prime, minor third, fifth and nominal, slowly beating.
Buffer Bell() {
    const float base = 196.0f;
    Buffer b = Modes(kRate, 10.0f, base,
                     {{0.5f, 0.7f, 4.5f}, {0.502f, 0.4f, 4.0f}, {1.0f, 1.0f, 3.2f}, {1.003f, 0.5f, 2.8f}, {1.19f, 0.8f, 2.6f},
                      {1.5f, 0.45f, 1.6f}, {2.0f, 0.8f, 2.0f}, {2.52f, 0.35f, 1.1f}, {2.99f, 0.3f, 0.9f}, {4.17f, 0.2f, 0.5f},
                      {5.43f, 0.15f, 0.35f}, {6.8f, 0.1f, 0.25f}},
                     100);
    Shape(b, [](float t) { return std::min(1.0f, t / 0.002f); });
    b.Mix(Burst(kRate, 1500, 6000, 0.0005f, 0.012f, 101), 0.0f, 0.5f);
    return Reverb(b, 0.9f, 0.3f, 0.35f, 3.0f);
}

// A handgun indoors: the crack, the blast, the chest thump, the room answering.
Buffer Gunshot() {
    Buffer b(kRate, 0.6f);
    b.Mix(Burst(kRate, 2000, 12000, 0.0003f, 0.004f, 110), 0.0f, 1.2f);
    Buffer blast = WhiteNoise(kRate, 0.5f, 111);
    Filter(blast, K::LowPass, [](float t) { return 200.0f + 4000.0f * std::exp(-t / 0.03f); }, 0.7f);
    Shape(blast, [](float t) { return AttackDecay(t, 0.0005f, 0.05f); });
    b.Mix(blast, 0.0f, 1.6f);
    b.Mix(Thump(kRate, 160, 38, 0.025f, 0.16f), 0.0f, 1.3f);
    Saturate(b, 3.5f);
    Buffer out = Reverb(b, 0.88f, 0.35f, 0.45f, 2.2f);
    // The casing bouncing on tiles.
    out.Mix(Modes(kRate, 0.3f, 3700, {{1, 1, 0.05f}, {2.7f, 0.5f, 0.03f}}, 112), 0.55f, 0.05f);
    out.Mix(Modes(kRate, 0.3f, 3900, {{1, 1, 0.04f}, {2.7f, 0.5f, 0.02f}}, 113), 0.68f, 0.03f);
    return out;
}

// The anti-nurse shell: a heavier, lower blast with an electric crack and a falling whine, so
// the one shot that matters never sounds like an ordinary one.
Buffer AntiNurseShot() {
    Buffer b(kRate, 0.9f);
    b.Mix(Burst(kRate, 1500, 9000, 0.0003f, 0.006f, 150), 0.0f, 1.2f);
    Buffer blast = WhiteNoise(kRate, 0.7f, 151);
    Filter(blast, K::LowPass, [](float t) { return 120.0f + 2600.0f * std::exp(-t / 0.05f); }, 0.8f);
    Shape(blast, [](float t) { return AttackDecay(t, 0.0005f, 0.09f); });
    b.Mix(blast, 0.0f, 1.7f);
    b.Mix(Thump(kRate, 110, 28, 0.04f, 0.3f), 0.0f, 1.5f);
    Buffer crack = WhiteNoise(kRate, 0.35f, 152);
    Filter(crack, K::HighPass, 3000.0f, 0.7f);
    Shape(crack, [](float t) { return AttackDecay(t, 0.002f, 0.08f) * (0.6f + 0.4f * std::sin(t * 2.0f * 3.14159f * 90.0f)); });
    b.Mix(crack, 0.01f, 0.6f);
    Buffer whine = SineSweep(kRate, 0.8f, [](float t) { return 2200.0f * std::exp(-t / 0.25f) + 300.0f; });
    Shape(whine, [](float t) { return AttackDecay(t, 0.005f, 0.3f); });
    b.Mix(whine, 0.02f, 0.25f);
    Saturate(b, 3.0f);
    return Reverb(b, 0.92f, 0.3f, 0.5f, 2.6f);
}

// Dry fire: the hammer falls on nothing.
Buffer GunEmpty() {
    Buffer b(kRate, 0.3f);
    b.Mix(Tick(kRate, 3800, 0.004f, 120), 0.0f, 0.8f);
    b.Mix(Thump(kRate, 700, 420, 0.005f, 0.008f), 0.0f, 0.3f);
    b.Mix(Tick(kRate, 2400, 0.006f, 121), 0.032f, 1.0f);
    b.Mix(Clang(kRate, 1700, 0.02f, 122), 0.032f, 0.25f);
    return Reverb(b, 0.3f, 0.6f, 0.1f, 0.3f);
}

// A metal cage shot apart: clangs, a crash, debris raining down.
Buffer MetalBreak() {
    Buffer b(kRate, 2.0f);
    Rng r(130);
    b.Mix(Clang(kRate, 310, 0.6f, 131), 0.0f, 1.0f);
    b.Mix(Clang(kRate, 455, 0.4f, 132), 0.03f, 0.7f);
    b.Mix(Clang(kRate, 233, 0.8f, 133), 0.09f, 0.6f);
    Buffer crash = WhiteNoise(kRate, 1.6f, 134);
    Filter(crash, K::HighPass, 1500.0f, 0.7f);
    Shape(crash, [](float t) { return AttackDecay(t, 0.001f, 0.2f); });
    b.Mix(crash, 0.0f, 0.5f);
    b.Mix(Thump(kRate, 120, 50, 0.03f, 0.1f), 0.0f, 0.8f);
    for (int k = 0; k < 14; ++k) {
        const float t = 0.25f + std::pow(r.Uniform(), 1.5f) * 1.2f;
        b.Mix(Clang(kRate, r.Range(900, 3200), 0.04f, 140 + k), t, r.Range(0.05f, 0.25f) * (1.4f - t * 0.6f));
    }
    Saturate(b, 1.5f);
    return Reverb(b, 0.8f, 0.4f, 0.35f, 2.0f);
}

// Boards torn off with a crowbar: a splintering crack and planks falling.
Buffer WoodBreak() {
    Buffer b(kRate, 1.6f);
    Rng r(150);
    Buffer strain = Creak(kRate, 0.35f, 80, 300, 151);
    b.Mix(strain, 0.0f, 0.5f);
    for (int k = 0; k < 12; ++k) b.Mix(Wood(Burst(kRate, 300, 5000, 0.001f, r.Range(0.005f, 0.02f), 152 + k)), 0.33f + r.Range(0.0f, 0.12f), r.Range(0.6f, 1.5f));
    b.Mix(Thump(kRate, 130, 60, 0.02f, 0.06f), 0.34f, 0.8f);
    b.Mix(Wood(Burst(kRate, 80, 800, 0.002f, 0.05f, 170)), 0.85f, 1.8f);
    b.Mix(Thump(kRate, 110, 55, 0.02f, 0.07f), 0.85f, 0.6f);
    b.Mix(Wood(Burst(kRate, 80, 900, 0.002f, 0.04f, 171)), 1.02f, 1.0f);
    return Reverb(b, 0.65f, 0.5f, 0.28f, 1.3f);
}

// An electric buzz and crackle of contact.
Buffer Buzz(float seconds, float hz, uint32_t seed) {
    Buffer b = Saw(kRate, seconds, [=](float) { return hz; }, 30);
    Filter(b, K::BandPass, 900.0f, 0.6f);
    Buffer sparks = Impulses(kRate, seconds, [](float) { return 90.0f; }, 0.9f, seed);
    Filter(sparks, K::HighPass, 2500.0f, 0.7f);
    b.Mix(sparks, 0.0f, 1.5f);
    Saturate(b, 2.0f);
    return b;
}

Buffer FuseFit() {
    Buffer b(kRate, 1.0f);
    b.Mix(Tick(kRate, 2800, 0.01f, 180), 0.0f, 0.3f);
    b.Mix(Thump(kRate, 420, 260, 0.01f, 0.02f), 0.0f, 0.5f);
    b.Mix(Clang(kRate, 1250, 0.05f, 181), 0.005f, 0.25f);
    Buffer buzz = Buzz(0.45f, 100.0f, 182);
    Normalize(buzz, 1.0f);
    Shape(buzz, [](float t) { return AttackDecay(t, 0.005f, 0.12f); });
    b.Mix(buzz, 0.02f, 0.6f);
    return Reverb(b, 0.5f, 0.5f, 0.18f, 0.8f);
}

// A fuel can set into its cradle: metal on metal, the fuel sloshing.
Buffer FuelPlace() {
    Buffer b(kRate, 1.4f);
    b.Mix(Clang(kRate, 380, 0.25f, 190), 0.0f, 0.7f);
    b.Mix(Thump(kRate, 140, 70, 0.02f, 0.06f), 0.0f, 0.8f);
    Buffer slosh = PinkNoise(kRate, 0.7f, 191);
    Filter(slosh, K::BandPass, [](float t) { return 500.0f + 300.0f * std::sin(2 * kPi * 6 * t); }, 3.0f);
    Shape(slosh, [](float t) { return AttackDecay(t, 0.05f, 0.18f) * (0.6f + 0.4f * std::sin(2 * kPi * 7 * t)); });
    b.Mix(slosh, 0.04f, 1.0f);
    b.Mix(Latch(1.0f, 192), 0.5f, 0.5f);
    return Reverb(b, 0.55f, 0.5f, 0.22f, 1.0f);
}

// Engine firing strokes at the rate r(t): low pulses through a steel body.
// An engine's body from its stroke impulses.
Buffer EngineFrom(const Buffer& drive) {
    Buffer b = drive;
    Filter(b, K::LowPass, 320.0f, 1.2f);
    Filter(b, K::Peak, 110.0f, 2.0f, 8.0f);
    Buffer clatter = drive;
    Filter(clatter, K::BandPass, 2200.0f, 2.0f);
    b.Mix(clatter, 0.0f, 0.15f);
    Saturate(b, 2.0f);
    Normalize(b, 1.0f);
    return b;
}

Buffer Engine(float seconds, const std::function<float(float)>& rate, uint32_t seed) {
    return EngineFrom(Impulses(kRate, seconds, rate, 0.03f, seed));
}

Buffer GeneratorStart() {
    const float len = 5.0f;
    Buffer b(kRate, len);
    // The starter cranks, then the engine catches and runs up to speed.
    Buffer starter = Saw(kRate, 1.6f, [](float t) { return 170.0f + 30.0f * t; }, 20);
    Filter(starter, K::LowPass, 900.0f, 0.8f);
    Shape(starter, [](float t) { return AttackHoldRelease(t, 0.05f, 1.35f, 0.2f) * (0.7f + 0.3f * std::sin(2 * kPi * 6 * t)); });
    b.Mix(starter, 0.0f, 0.15f);
    Buffer engine = Engine(len, [](float t) { return t < 1.5f ? 6.0f : 6.0f + 19.0f * Smoothstep(1.5f, 3.2f, t); }, 200);
    // Weak strokes while cranking, full once it runs, fading as the running loop takes over.
    Shape(engine, [](float t) { return (0.4f + 0.6f * Smoothstep(1.5f, 2.0f, t)) * (1.0f - Smoothstep(3.6f, 4.9f, t)); });
    b.Mix(engine, 0.0f, 1.0f);
    b.Mix(Clang(kRate, 280, 0.2f, 201), 0.0f, 0.3f);
    return Reverb(b, 0.6f, 0.5f, 0.2f, 1.0f);
}

// The generator running: 25 strokes a second, mains hum and rattling panels. Every part repeats
// exactly in the loop's 4 s and the filters run in their steady state, so the seam has no click.
Buffer GeneratorHum() {
    const float len = 4.0f;
    constexpr int kStrokes = 100;  // 25 a second
    Buffer period(kRate, len);
    Rng rng(210);
    for (int k = 0; k < kStrokes; ++k) {
        // Jitter around a fixed grid, not accumulated, so the last stroke leads evenly into the first.
        const float t = (k + 0.03f * rng.Bipolar()) * len / kStrokes;
        period[(size_t(std::max(0.0f, t) * kRate)) % period.size()] += rng.Range(0.6f, 1.0f);
    }
    Buffer engine = Steady(period, [](Buffer& b) { b = EngineFrom(b); });
    Buffer hum(kRate, len);
    for (auto [hz, amp] : {std::pair{50.0f, 0.3f}, {100.0f, 0.25f}, {150.0f, 0.12f}, {250.0f, 0.05f}})
        hum.Mix(SineSweep(kRate, len, [hz = hz](float) { return hz; }), 0.0f, amp);
    engine.Mix(hum, 0.0f, 1.0f);
    Buffer rattle = Steady(WhiteNoise(kRate, len, 211), [](Buffer& b) { Filter(b, K::BandPass, 3200.0f, 1.5f); });
    Shape(rattle, [](float t) { return 0.3f + 0.7f * std::pow(0.5f + 0.5f * std::sin(2 * kPi * 12.5f * t), 4.0f); });
    engine.Mix(rattle, 0.0f, 0.12f);
    return Steady(engine, [](Buffer& b) { RemoveDc(b); });
}

// A big breaker lever: ratchet, then the contact clanking home.
Buffer Lever() {
    Buffer b(kRate, 1.6f);
    for (int k = 0; k < 6; ++k) b.Mix(Clang(kRate, 1500 + 90 * k, 0.015f, 220 + k), 0.05f * k * (1.0f - 0.06f * k), 0.25f);
    b.Mix(Thump(kRate, 130, 60, 0.02f, 0.09f), 0.34f, 1.0f);
    b.Mix(Clang(kRate, 410, 0.35f, 230), 0.34f, 0.7f);
    b.Mix(Burst(kRate, 200, 2500, 0.001f, 0.03f, 231), 0.34f, 0.5f);
    return Reverb(b, 0.7f, 0.45f, 0.3f, 1.5f);
}

// Power coming back to a circuit: a relay, the sparking buzz rising into a steady tone.
Buffer CircuitOn() {
    Buffer b(kRate, 1.8f);
    b.Mix(Latch(1.3f, 240), 0.0f, 0.8f);
    Buffer buzz = Buzz(1.4f, 100.0f, 241);
    Shape(buzz, [](float t) { return Smoothstep(0.0f, 0.3f, t) * AttackHoldRelease(t, 0.01f, 0.9f, 0.5f); });
    b.Mix(buzz, 0.04f, 0.3f);
    Buffer tone = SineSweep(kRate, 1.4f, [](float t) { return 200.0f + 40.0f * Smoothstep(0.0f, 0.6f, t); });
    Shape(tone, [](float t) { return Smoothstep(0.0f, 0.5f, t) * AttackHoldRelease(t, 0.01f, 0.9f, 0.5f); });
    b.Mix(tone, 0.04f, 0.15f);
    return Reverb(b, 0.5f, 0.5f, 0.2f, 1.0f);
}

// The shell maker at work: motor whine, presses, a hiss, the finished shell's ding.
Buffer ShellMaker() {
    Buffer b(kRate, 3.6f);
    Buffer motor = Saw(kRate, 2.6f, [](float t) { return 280.0f + 420.0f * Smoothstep(0.0f, 1.0f, t) - 300.0f * Smoothstep(1.8f, 2.6f, t); }, 25);
    Filter(motor, K::LowPass, 1600.0f, 1.5f);
    Shape(motor, [](float t) { return AttackHoldRelease(t, 0.2f, 1.9f, 0.5f); });
    b.Mix(motor, 0.0f, 0.3f);
    for (float t : {0.35f, 1.2f, 2.05f}) {
        b.Mix(Thump(kRate, 150, 80, 0.02f, 0.05f), t, 0.8f);
        b.Mix(Clang(kRate, 520, 0.15f, uint32_t(250 + t * 10)), t, 0.5f);
    }
    b.Mix(Burst(kRate, 2000, 8000, 0.02f, 0.15f, 260), 1.5f, 0.4f);
    b.Mix(Modes(kRate, 2.0f, 1760, {{1, 1, 0.9f}, {2.0f, 0.3f, 0.5f}, {2.76f, 0.2f, 0.3f}}, 261), 2.75f, 0.5f);
    return Reverb(b, 0.65f, 0.45f, 0.25f, 1.5f);
}

}  // namespace

std::vector<SoundRecipe> WorldSounds() {
    return {
        {"door-open", false, 0.8f, "a latch, then old hinges creaking open", DoorOpen},
        {"door-close", false, 0.9f, "a heavy door thudding shut, the latch catching", DoorClose},
        {"door-creak", false, 0.7f, "hinges groaning as a door swings shut", DoorCreak},
        {"door-stop", false, 0.6f, "a door swung wide knocking softly against its stop", DoorStop},
        {"door-locked", false, 0.8f, "the handle rattled against a locked bolt", DoorLocked},
        {"door-unlock", false, 0.8f, "a heavy lock turning and the bolt sliding free", DoorUnlock},
        {"storage-open", false, 0.7f, "a steel cabinet's catch springing and its door squealing open", StorageOpen},
        {"item-pickup", false, 0.6f, "lifting an item: a rustle and two soft chime notes", ItemPickup},
        {"key-pickup", false, 0.7f, "a ring of keys jingling", KeyPickup},
        {"bell", false, 0.85f, "a large old bell tolling once, long ring", Bell},
        {"gunshot", false, 0.95f, "a handgun shot indoors with its room echo", Gunshot},
        {"antinurse-shot", false, 0.95f, "the anti-nurse shell: a deep blast with an electric crack and a falling whine", AntiNurseShot},
        {"gun-empty", false, 0.6f, "dry fire: the hammer clicking on nothing", GunEmpty},
        {"metal-break", false, 0.9f, "a metal cage breaking apart, debris falling", MetalBreak},
        {"wood-break", false, 0.9f, "boards splintering off a passage", WoodBreak},
        {"fuse-fit", false, 0.7f, "a fuse clicked into its holder with a short buzz", FuseFit},
        {"fuel-place", false, 0.8f, "a fuel can set into its cradle, fuel sloshing", FuelPlace},
        {"generator-start", false, 0.85f, "a generator cranking, catching and running up", GeneratorStart},
        {"generator-hum", true, 0.6f, "a generator running steadily with mains hum", GeneratorHum},
        {"lever", false, 0.85f, "a breaker lever ratcheting and clanking home", Lever},
        {"circuit-on", false, 0.7f, "a relay closing and power humming into a circuit", CircuitOn},
        {"shell-maker", false, 0.8f, "the shell maker's motor, presses, hiss and ding", ShellMaker},
    };
}
