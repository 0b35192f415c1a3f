// Footsteps, breathing, heartbeat, the Nurse's voice and wounds.
#include <cmath>

#include "Kit.h"
#include "Sounds.h"

namespace {

constexpr int kRate = 44100;
using K = Biquad::Kind;

// One footfall on a hard hospital floor: heel thump, then the sole rolling onto the toe, and
// sometimes grit scuffed under it. Every part is drawn anew so no two steps sound alike.
Buffer Step(float force, uint32_t seed) {
    Rng r(seed);
    Buffer b(kRate, 0.45f);
    const float heel = 95.0f * r.Range(0.8f, 1.25f);
    b.Mix(Thump(kRate, heel, heel * 0.5f, 0.012f, r.Range(0.025f, 0.045f)), 0.0f, 0.8f * force);
    b.Mix(Burst(kRate, r.Range(200, 380), r.Range(1100, 2200), 0.001f, r.Range(0.018f, 0.035f) + 0.01f * force, seed + 1),
          0.0f, 0.65f * force);
    // The toe lands 25 to 75 ms after the heel, softer and brighter.
    const float toe = r.Range(0.025f, 0.075f);
    b.Mix(Burst(kRate, r.Range(500, 900), r.Range(2500, 4500), 0.001f, r.Range(0.01f, 0.022f), seed + 2), toe,
          force * r.Range(0.2f, 0.45f));
    if (r.Uniform() < 0.45f)
        b.Mix(Burst(kRate, 1800, 7000, 0.01f, r.Range(0.03f, 0.08f), seed + 3), toe + r.Range(0.0f, 0.03f),
              0.12f + 0.12f * r.Uniform());
    // A sole squeak now and then on the polished floor.
    if (r.Uniform() < 0.15f) {
        const float f0 = r.Range(1400, 2200);
        Buffer squeak = SineSweep(kRate, 0.06f, [=](float t) { return f0 + 2500.0f * t; });
        Shape(squeak, [](float t) { return AttackHoldRelease(t, 0.01f, 0.02f, 0.03f); });
        b.Mix(squeak, toe, 0.05f);
    }
    return b;
}

// Steps every `period` seconds around a loop of `count` steps, each one different: the feet
// alternate, and level, timing and tone wander from step to step.
Buffer Steps(float period, int count, float force, float roomWet, uint32_t seed) {
    const float length = period * count;
    Buffer b(kRate, length);
    Rng r(seed);
    for (int k = 0; k < count; ++k) {
        const float f = force * (k % 2 ? 0.82f : 1.0f) * r.Range(0.75f, 1.08f);
        b.Mix(Step(f, seed + 10 * k), k * period + r.Range(-0.025f, 0.025f) + 0.03f, 1.0f);
    }
    b = Reverb(b, 0.45f, 0.5f, roomWet, 0.8f);
    RemoveDc(b);
    return Fold(b, length);
}

Buffer FootstepsWalk() { return Steps(0.45f, 16, 0.8f, 0.25f, 11); }
Buffer FootstepsRun() { return Steps(0.3f, 16, 1.0f, 0.22f, 23); }
// The Nurse's: heavier and more echoing than the player's own, so the two are told apart.
Buffer NurseSteps() { return Steps(0.4f, 16, 1.15f, 0.4f, 41); }

// Dragging along the floor on hands and knees: cloth swish, a palm, a knee.
Buffer FootstepsCrawl() {
    const float period = 0.95f, length = period * 4;
    Buffer b(kRate, length);
    Rng r(5);
    for (int k = 0; k < 4; ++k) {
        const float t = k * period;
        Buffer swish = PinkNoise(kRate, 0.6f, 40 + k);
        Filter(swish, K::BandPass, [](float x) { return 900.0f + 1400.0f * std::sin(kPi * x / 0.6f); }, 0.9f);
        Shape(swish, [](float x) { return std::pow(std::sin(kPi * std::min(x / 0.6f, 1.0f)), 2.0f); });
        b.Mix(swish, t, 0.5f);
        b.Mix(Burst(kRate, 200, 1200, 0.004f, 0.03f, 60 + k), t + 0.45f + r.Range(0.0f, 0.04f), 0.5f);
        b.Mix(Thump(kRate, 90, 55, 0.02f, 0.05f), t + 0.52f, 0.45f);
    }
    b = Reverb(b, 0.4f, 0.6f, 0.2f, 0.8f);
    RemoveDc(b);
    return Fold(b, length);
}

// One breath: noise through mouth formants, optionally with a voiced rasp.
Buffer Breath(float seconds, std::vector<float> formants, float q, float voice, float pitch, float rasp, uint32_t seed) {
    Buffer air = PinkNoise(kRate, seconds, seed);
    Buffer b = Formants(air, formants, q);
    if (voice > 0) {
        Rng r(seed);
        const float drift = r.Range(-0.05f, 0.05f);
        Buffer v = Saw(kRate, seconds, [=](float t) { return pitch * (1.0f + drift - 0.12f * t / seconds); });
        Filter(v, K::LowPass, 1200.0f, 0.7f);
        // Creak: the vocal folds flutter, an uneven amplitude wobble.
        Shape(v, [=](float t) { return 1.0f - rasp + rasp * std::pow(0.5f + 0.5f * std::sin(2 * kPi * 27.0f * t + std::sin(2 * kPi * 3.1f * t) * 2.0f), 3.0f); });
        v = Formants(v, formants, 4.0f);
        b.Mix(v, 0.0f, voice);
    }
    Shape(b, [=](float t) { return std::pow(std::sin(kPi * t / seconds), 1.6f); });
    return b;
}

// A breathing loop of inhale/exhale pairs.
Buffer Breathing(int cycles, float inhale, float exhale, float gap, std::vector<float> in, std::vector<float> out,
                 float voice, float pitch, float rasp, float wet, uint32_t seed) {
    const float period = inhale + exhale + gap * 2;
    const float length = period * cycles;
    Buffer b(kRate, length);
    Rng r(seed);
    for (int k = 0; k < cycles; ++k) {
        const float t = k * period;
        const float var = r.Range(0.9f, 1.05f);
        b.Mix(Breath(inhale * var, in, 1.6f, voice * 0.4f, pitch * 1.15f, rasp, seed + 3 * k), t, 0.55f);
        b.Mix(Breath(exhale * var, out, 1.3f, voice, pitch, rasp, seed + 3 * k + 1), t + inhale + gap, 1.0f);
    }
    b = Reverb(b, 0.5f, 0.5f, wet, 1.0f);
    RemoveDc(b);
    return Fold(b, length);
}

Buffer BreathingHeavy() {
    return Breathing(5, 0.5f, 0.62f, 0.08f, {1900, 3100, 900}, {700, 1300, 2600}, 0.12f, 140.0f, 0.3f, 0.18f, 100);
}

Buffer NurseBreath() {
    Buffer b = Breathing(4, 1.3f, 1.7f, 0.35f, {1100, 2300, 600}, {450, 1000, 2200}, 0.55f, 72.0f, 0.8f, 0.3f, 200);
    Filter(b, K::Peak, 300.0f, 1.0f, 4.0f);
    return b;
}

Buffer NurseBreathMad() {
    Buffer b = Breathing(6, 0.45f, 0.6f, 0.06f, {1300, 2600, 700}, {550, 1200, 2500}, 1.0f, 95.0f, 0.9f, 0.28f, 300);
    Saturate(b, 2.5f);
    return b;
}

// Lub-dub at 78 beats a minute, felt more than heard. The thumps alone sit below 150 Hz, where
// a phone speaker gives nothing back, so each sound also carries its valve snap (harmonics of
// the thump and a short band of noise at 300 to 900 Hz): the ear hears the low beat from those.
Buffer Beat(float pitch, float decay, uint32_t seed) {
    Buffer b(kRate, 0.35f);
    b.Mix(Thump(kRate, pitch, pitch * 0.56f, 0.03f, decay), 0.0f, 1.0f);
    b.Mix(Burst(kRate, 30, 160, 0.005f, 0.05f, seed), 0.0f, 0.5f);
    b.Mix(Modes(kRate, 0.3f, pitch, {{2.0f, 0.5f, 0.045f}, {3.0f, 0.4f, 0.035f}, {4.1f, 0.3f, 0.028f}, {5.2f, 0.22f, 0.022f},
                                     {6.9f, 0.14f, 0.018f}}, seed + 1),
          0.002f, 1.6f);
    b.Mix(Burst(kRate, 300, 900, 0.002f, 0.025f, seed + 2), 0.004f, 1.0f);
    return b;
}

Buffer Heartbeat() {
    const float period = 60.0f / 78.0f, length = period * 4;
    Buffer b(kRate, length);
    for (int k = 0; k < 4; ++k) {
        const float t = k * period + 0.01f;
        b.Mix(Beat(75, 0.07f, 10 + 3 * k), t, 1.0f);
        b.Mix(Beat(88, 0.055f, 40 + 3 * k), t + 0.26f, 0.7f);
    }
    Filter(b, K::LowPass, 1400.0f, 0.7f);
    Saturate(b, 2.0f);
    RemoveDc(b);
    return Fold(Reverb(b, 0.2f, 0.7f, 0.08f, 0.3f), length);
}

// A voice through a shrieking "ah-ee" mouth: two detuned throats, rough and saturated.
Buffer Shriek(float seconds, const std::function<float(float)>& pitch, float drive, uint32_t seed) {
    Buffer b(kRate, seconds);
    Rng r(seed);
    for (float detune : {1.0f, 1.07f, 0.51f}) {
        const float wob = r.Range(5.5f, 7.5f);
        Buffer v = Saw(kRate, seconds, [=](float t) {
            return pitch(t) * detune * (1.0f + 0.035f * std::sin(2 * kPi * wob * t) + 0.01f * std::sin(2 * kPi * 31 * t));
        });
        b.Mix(v, 0.0f, detune < 1 ? 0.5f : 1.0f);
    }
    Buffer noise = WhiteNoise(kRate, seconds, seed + 1);
    Filter(noise, K::BandPass, 3000.0f, 0.8f);
    b.Mix(noise, 0.0f, 0.35f);
    Buffer out = Formants(b, {950, 1500, 2900, 3800}, 5.0f);
    Filter(out, K::Peak, 2900.0f, 2.0f, 6.0f);
    Saturate(out, drive);
    return out;
}

Buffer NurseScream() {
    const float len = 2.4f;
    Buffer b = Shriek(len, [](float t) { return 480.0f + 420.0f * Smoothstep(0.0f, 0.3f, t) - 260.0f * Smoothstep(0.9f, 2.4f, t); },
                      3.0f, 400);
    Shape(b, [=](float t) { return AttackHoldRelease(t, 0.06f, 1.2f, len - 1.26f); });
    return Reverb(b, 0.85f, 0.35f, 0.4f, 2.5f);
}

// The snarl as she seizes the player: short, close, ugly.
Buffer NurseAttack() {
    const float len = 1.1f;
    Buffer b = Shriek(len, [](float t) { return 260.0f + 380.0f * Smoothstep(0.0f, 0.12f, t) - 120.0f * t; }, 5.0f, 410);
    Shape(b, [=](float t) { return AttackHoldRelease(t, 0.02f, 0.5f, len - 0.52f) * (0.75f + 0.25f * std::sin(2 * kPi * 19 * t)); });
    b.Mix(Thump(kRate, 110, 50, 0.03f, 0.12f), 0.0f, 0.8f);
    return Reverb(b, 0.5f, 0.5f, 0.2f, 1.2f);
}

// A shell striking the Nurse: a hard wet impact, then her short pained cry falling away.
Buffer NurseHit() {
    Buffer b(kRate, 1.3f);
    b.Mix(Thump(kRate, 150, 48, 0.025f, 0.09f), 0.0f, 1.0f);
    b.Mix(Burst(kRate, 300, 3000, 0.002f, 0.05f, 520), 0.0f, 0.7f);
    Buffer splat = WhiteNoise(kRate, 0.3f, 521);
    Filter(splat, K::BandPass, [](float t) { return 900.0f * std::exp(-t / 0.1f) + 200.0f; }, 3.0f);
    Shape(splat, [](float t) { return AttackDecay(t, 0.003f, 0.08f); });
    b.Mix(splat, 0.02f, 1.1f);
    const float cry = 0.7f;
    Buffer yelp = Shriek(cry, [](float t) { return 520.0f - 260.0f * t; }, 6.0f, 522);
    Shape(yelp, [=](float t) { return AttackHoldRelease(t, 0.03f, 0.15f, cry - 0.18f); });
    b.Mix(yelp, 0.12f, 0.6f);
    Saturate(b, 1.5f);
    return Reverb(b, 0.5f, 0.5f, 0.2f, 0.8f);
}

// A blade into flesh: quick swish, dull impact, a wet squelch falling in pitch.
Buffer Stab() {
    Buffer b(kRate, 0.8f);
    Buffer swish = WhiteNoise(kRate, 0.09f, 500);
    Filter(swish, K::BandPass, [](float t) { return 2200.0f - 15000.0f * t; }, 1.5f);
    Shape(swish, [](float t) { return std::sin(kPi * t / 0.09f); });
    b.Mix(swish, 0.0f, 0.35f);
    b.Mix(Thump(kRate, 130, 55, 0.02f, 0.06f), 0.08f, 1.0f);
    Buffer squelch = WhiteNoise(kRate, 0.45f, 501);
    Filter(squelch, K::BandPass, [](float t) { return 1300.0f * std::exp(-t / 0.12f) + 250.0f; }, 3.5f);
    Rng r(502);
    std::vector<float> gurgle(64);
    for (float& g : gurgle) g = r.Range(0.3f, 1.0f);
    Shape(squelch, [&](float t) { return AttackDecay(t, 0.004f, 0.11f) * gurgle[size_t(t * 140) % gurgle.size()]; });
    Smooth(squelch, 3000.0f);
    b.Mix(squelch, 0.085f, 1.4f);
    b.Mix(Burst(kRate, 60, 400, 0.003f, 0.08f, 503), 0.08f, 0.8f);
    Saturate(b, 1.8f);
    return Reverb(b, 0.3f, 0.6f, 0.12f, 0.5f);
}

// A body falling from the ceiling onto the floor: a heavy thud and a limp second bump.
Buffer BodyDrop() {
    Buffer b(kRate, 1.2f);
    Buffer rush = PinkNoise(kRate, 0.3f, 600);
    Filter(rush, K::BandPass, [](float t) { return 500.0f + 3000.0f * t; }, 1.0f);
    Shape(rush, [](float t) { return t / 0.3f * t / 0.3f; });
    b.Mix(rush, 0.0f, 0.25f);
    b.Mix(Thump(kRate, 90, 38, 0.04f, 0.13f), 0.3f, 1.0f);
    b.Mix(Burst(kRate, 80, 900, 0.003f, 0.09f, 601), 0.3f, 1.0f);
    b.Mix(Thump(kRate, 110, 50, 0.03f, 0.07f), 0.62f, 0.45f);
    b.Mix(Burst(kRate, 150, 1500, 0.004f, 0.05f, 602), 0.62f, 0.4f);
    Saturate(b, 1.6f);
    return Reverb(b, 0.6f, 0.5f, 0.25f, 1.3f);
}

}  // namespace

std::vector<SoundRecipe> BodySounds() {
    return {
        {"footsteps-walk", true, 0.7f, "walking on a hard floor, a step every 0.45 s", FootstepsWalk},
        {"footsteps-run", true, 0.8f, "running, harder steps every 0.3 s", FootstepsRun},
        {"footsteps-crawl", true, 0.6f, "crawling: cloth dragging, palm and knee every 0.95 s", FootstepsCrawl},
        {"breathing-heavy", true, 0.6f, "the player out of breath, quick panting", BreathingHeavy},
        {"heartbeat", true, 0.85f, "a fast heartbeat, lub-dub at 78 beats a minute", Heartbeat},
        {"nurse-breath", true, 0.6f, "the Nurse's slow, rattling breathing", NurseBreath},
        {"nurse-breath-mad", true, 0.7f, "the Nurse enraged: fast, growling breaths", NurseBreathMad},
        {"nurse-steps", true, 0.8f, "the Nurse walking: heavy steps every 0.4 s in an echoing hall", NurseSteps},
        {"nurse-scream", false, 0.9f, "the Nurse's shriek, rising then dropping, in a long hall", NurseScream},
        {"nurse-attack", false, 0.9f, "the Nurse's snarl as she seizes the player", NurseAttack},
        {"nurse-hit", false, 0.9f, "a shell striking the Nurse and her short pained cry", NurseHit},
        {"stab", false, 0.9f, "a blade striking flesh: swish, thud, wet squelch", Stab},
        {"body-drop", false, 0.9f, "a body falling onto the floor", BodyDrop},
    };
}
