// Knocks, gas, traps and the scare props: what the building does to the player.
#include <cmath>

#include "Kit.h"
#include "Sounds.h"

namespace {

constexpr int kRate = 44100;
using K = Biquad::Kind;

// Three slow knocks on a wooden door somewhere down the corridor.
Buffer Knock() {
    Buffer b(kRate, 1.0f);
    const float times[] = {0.0f, 0.33f, 0.62f};
    const float force[] = {1.0f, 0.85f, 1.1f};
    for (int k = 0; k < 3; ++k) {
        b.Mix(Wood(Burst(kRate, 60, 1200, 0.001f, 0.025f, 270 + k)), times[k], 2.2f * force[k]);
        b.Mix(Thump(kRate, 150, 95, 0.015f, 0.05f), times[k], 0.7f * force[k]);
    }
    Filter(b, K::LowPass, 2800.0f, 0.7f);
    return Reverb(b, 0.85f, 0.5f, 0.45f, 2.2f);
}

// Pressurised gas escaping: a valve's burst, then a steady, fluttering hiss.
Buffer GasHiss() {
    const float len = 3.6f;
    Buffer b = WhiteNoise(kRate, len, 280);
    Filter(b, K::HighPass, 2200.0f, 0.7f);
    Filter(b, K::Peak, 5500.0f, 1.0f, 6.0f);
    Rng r(281);
    const float p = r.Range(0.0f, 6.0f);
    Shape(b, [=](float t) {
        return AttackHoldRelease(t, 0.05f, 2.0f, 1.5f) * (0.85f + 0.1f * std::sin(2 * kPi * 7.3f * t + p) + 0.05f * std::sin(2 * kPi * 13 * t)) *
               (1.0f + 0.8f * std::exp(-t / 0.15f));
    });
    b.Mix(Clang(kRate, 700, 0.05f, 282), 0.0f, 0.3f);
    return Reverb(b, 0.5f, 0.6f, 0.15f, 0.8f);
}

// A tripwire snapping: the wire's twang and its whipping recoil.
Buffer WireSnap() {
    Buffer b(kRate, 1.2f);
    b.Mix(Burst(kRate, 3000, 12000, 0.0003f, 0.003f, 290), 0.0f, 0.35f);
    Buffer twang = Pluck(kRate, 196.0f, 1.0f, 0.7f, 291);
    Filter(twang, K::HighPass, 150.0f, 0.7f);
    Saturate(twang, 2.0f);  // a steel wire's buzz
    b.Mix(twang, 0.0f, 0.8f);
    b.Mix(Pluck(kRate, 293.0f, 0.8f, 0.4f, 292), 0.002f, 0.4f);
    Buffer whip = WhiteNoise(kRate, 0.22f, 293);
    Filter(whip, K::BandPass, [](float t) { return 4000.0f - 14000.0f * t; }, 2.0f);
    Shape(whip, [](float t) { return std::sin(kPi * t / 0.22f); });
    b.Mix(whip, 0.01f, 0.35f);
    return Reverb(b, 0.5f, 0.5f, 0.18f, 0.8f);
}

// A spear shooting out of the wall: the whoosh and the shaft juddering in the wood.
Buffer Spear() {
    Buffer b(kRate, 1.3f);
    Buffer whoosh = PinkNoise(kRate, 0.36f, 300);
    Filter(whoosh, K::BandPass, [](float t) { return 500.0f + 2600.0f * std::sin(kPi * t / 0.36f); }, 1.6f);
    Shape(whoosh, [](float t) { return std::pow(std::sin(kPi * t / 0.36f), 2.0f); });
    b.Mix(whoosh, 0.0f, 0.8f);
    b.Mix(Thump(kRate, 170, 80, 0.015f, 0.05f), 0.3f, 1.0f);
    b.Mix(Wood(Burst(kRate, 100, 2000, 0.001f, 0.03f, 301)), 0.3f, 1.5f);
    b.Mix(Clang(kRate, 900, 0.1f, 302), 0.3f, 0.3f);
    Buffer judder = SineSweep(kRate, 0.7f, [](float) { return 95.0f; });
    Shape(judder, [](float t) { return std::exp(-t / 0.18f) * (0.5f + 0.5f * std::sin(2 * kPi * 22 * t)); });
    Saturate(judder, 2.0f);
    b.Mix(judder, 0.3f, 0.45f);
    return Reverb(b, 0.55f, 0.5f, 0.2f, 1.0f);
}

// A spinning blade: the motor's buzz, the teeth's whine and grit, steady enough to loop.
Buffer SawLoop() {
    const float len = 3.0f;
    Buffer motor = Saw(kRate, len + 1.0f, [](float t) { return 150.0f * (1.0f + 0.01f * std::sin(2 * kPi * t / 1.0f)); }, 40);
    Filter(motor, K::BandPass, 1100.0f, 0.9f);
    Buffer whine = SineSweep(kRate, len + 1.0f, [](float t) { return 3150.0f * (1.0f + 0.01f * std::sin(2 * kPi * t / 1.0f)); });
    motor.Mix(whine, 0.0f, 0.05f);
    Buffer grit = WhiteNoise(kRate, len + 1.0f, 310);
    Filter(grit, K::BandPass, 4200.0f, 1.2f);
    Shape(grit, [](float t) { return 0.4f + 0.6f * std::pow(0.5f + 0.5f * std::sin(2 * kPi * 40 * t), 3.0f); });
    motor.Mix(grit, 0.0f, 0.35f);
    Saturate(motor, 1.8f);
    RemoveDc(motor);
    return Loop(motor, 0.5f, len, 0.3f);
}

// A foothold trap springing shut: trigger click, steel jaws, the chain jumping.
Buffer FootTrap() {
    Buffer b(kRate, 1.2f);
    b.Mix(Tick(kRate, 4800, 0.004f, 320), 0.0f, 0.6f);
    b.Mix(Clang(kRate, 640, 0.3f, 321), 0.025f, 1.0f);
    b.Mix(Clang(kRate, 890, 0.2f, 322), 0.03f, 0.6f);
    b.Mix(Thump(kRate, 200, 90, 0.01f, 0.05f), 0.025f, 0.9f);
    Rng r(323);
    for (int k = 0; k < 8; ++k) b.Mix(Clang(kRate, r.Range(1800, 3000), 0.02f, 330 + k), 0.1f + k * r.Range(0.03f, 0.06f), r.Range(0.1f, 0.25f));
    Saturate(b, 1.5f);
    return Reverb(b, 0.55f, 0.45f, 0.22f, 1.0f);
}

// Hitting the trap's jaws trying to break free.
Buffer TrapHit() {
    Buffer b(kRate, 0.6f);
    b.Mix(Clang(kRate, 720, 0.12f, 340), 0.0f, 0.8f);
    b.Mix(Thump(kRate, 160, 90, 0.01f, 0.04f), 0.0f, 0.6f);
    b.Mix(Clang(kRate, 2500, 0.02f, 341), 0.05f, 0.2f);
    return Reverb(b, 0.45f, 0.5f, 0.18f, 0.7f);
}

// The jaws prised open and dropped.
Buffer TrapRelease() {
    Buffer b(kRate, 1.4f);
    Buffer strain = Creak(kRate, 0.4f, 120, 400, 350);
    b.Mix(strain, 0.0f, 0.5f);
    b.Mix(Clang(kRate, 590, 0.3f, 351), 0.42f, 0.9f);
    b.Mix(Thump(kRate, 150, 70, 0.02f, 0.06f), 0.42f, 0.8f);
    b.Mix(Clang(kRate, 610, 0.2f, 352), 0.6f, 0.35f);
    return Reverb(b, 0.55f, 0.45f, 0.22f, 1.0f);
}

// A steel locker door flung open from inside: the catch bursting, the thin door slamming into
// the next locker and its sheet metal wobbling, the whole row rattling after.
Buffer LockerBang() {
    Buffer b(kRate, 1.6f);
    b.Mix(Tick(kRate, 3600, 0.005f, 360), 0.0f, 0.7f);
    b.Mix(Clang(kRate, 1500, 0.03f, 361), 0.004f, 0.35f);
    b.Mix(Thump(kRate, 130, 60, 0.02f, 0.07f), 0.07f, 1.0f);
    Buffer sheet = Clang(kRate, 310, 0.5f, 362);
    Shape(sheet, [](float t) { return 0.6f + 0.4f * std::sin(2 * kPi * 9.0f * t); });  // the panel wobbling
    b.Mix(sheet, 0.07f, 0.9f);
    b.Mix(Clang(kRate, 470, 0.25f, 363), 0.075f, 0.5f);
    Rng r(364);
    for (int k = 0; k < 6; ++k) b.Mix(Clang(kRate, r.Range(900, 2200), 0.03f, 370 + k), 0.2f + k * r.Range(0.04f, 0.08f), r.Range(0.08f, 0.2f));
    Saturate(b, 1.6f);
    return Reverb(b, 0.6f, 0.45f, 0.25f, 1.2f);
}

}  // namespace

std::vector<SoundRecipe> HazardSounds() {
    return {
        {"knock", false, 0.85f, "three slow knocks on a door down the corridor", Knock},
        {"gas-hiss", false, 0.5f, "a valve bursting and gas hissing out", GasHiss},
        {"wire-snap", false, 0.85f, "a tripwire snapping and whipping back", WireSnap},
        {"spear", false, 0.9f, "a spear shooting out and juddering in the wood", Spear},
        {"saw", true, 0.6f, "a spinning saw blade, steady", SawLoop},
        {"foot-trap", false, 0.9f, "a foothold trap snapping shut, its chain jumping", FootTrap},
        {"trap-hit", false, 0.75f, "striking the trap's jaws to break free", TrapHit},
        {"trap-release", false, 0.8f, "the trap's jaws prised open and dropped", TrapRelease},
        {"locker-bang", false, 0.9f, "a steel locker door flung open from inside, slamming and rattling", LockerBang},
    };
}
