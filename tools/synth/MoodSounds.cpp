// The building's drones, voices in the dark, scares and the end stings.
#include <cmath>

#include "Kit.h"
#include "Sounds.h"

namespace {

constexpr int kRate = 44100;
constexpr int kDroneRate = 22050;  // long beds: nothing up high worth the size
constexpr float kDrone = 24.0f;    // seconds of each drone loop; every LFO period divides it
using K = Biquad::Kind;

float Lfo(float t, float cycles, float phase = 0.0f) { return std::sin(2 * kPi * cycles * t / kDrone + phase); }

// A slowly beating low chord: each note a pair of sines a fraction of a hertz apart.
Buffer Chord(int rate, float seconds, const std::vector<float>& notes, float beat) {
    Buffer b(rate, seconds);
    float amp = 1.0f;
    for (float n : notes) {
        b.Mix(SineSweep(rate, seconds, [=](float) { return n; }), 0.0f, amp);
        b.Mix(SineSweep(rate, seconds, [=](float) { return n + beat; }, 1.0f), 0.0f, amp * 0.7f);
        amp *= 0.6f;
    }
    return b;
}

void Swell(Buffer& b) {
    Shape(b, [](float t) { return AttackHoldRelease(t, 4.0f, kDrone - 10.0f, 6.0f); });
}

// Finishes an ambient bed as a one-shot that swells in and dies away: the ambient player starts
// the next one only once this one has ended.
Buffer DroneSwell(Buffer b) {
    RemoveDc(b);
    Buffer out = Loop(b, 1.0f, kDrone, 0.0f);
    Swell(out);
    return out;
}

// The building's own quiet under everything: air in the rooms, a low rumble of the structure,
// a trace of mains hum. Nothing in it draws the ear, and it loops in its steady state.
Buffer RoomTone() {
    const float len = 8.0f;
    Buffer air = Steady(PinkNoise(kRate, len, 480), [](Buffer& b) {
        Filter(b, K::LowPass, 650.0f, 0.6f);
        Filter(b, K::HighPass, 70.0f, 0.7f);
    });
    Buffer rumble = Steady(BrownNoise(kRate, len, 481), [](Buffer& b) {
        Filter(b, K::LowPass, 110.0f, 0.7f);
        RemoveDc(b);
    });
    Buffer hiss = Steady(WhiteNoise(kRate, len, 482), [](Buffer& b) { Filter(b, K::BandPass, 3500.0f, 0.7f); });
    Normalize(air, 1.0f);
    Normalize(rumble, 1.0f);
    Normalize(hiss, 1.0f);
    Buffer b(kRate, len);
    b.Mix(air, 0.0f, 1.0f);
    b.Mix(rumble, 0.0f, 0.7f);
    b.Mix(hiss, 0.0f, 0.04f);
    for (auto [hz, amp] : {std::pair{50.0f, 0.02f}, {100.0f, 0.04f}, {150.0f, 0.015f}})
        b.Mix(SineSweep(kRate, len, [hz = hz](float) { return hz; }), 0.0f, amp);
    // A slow breath of the air handling, once per loop.
    Shape(b, [=](float t) { return 0.85f + 0.15f * std::sin(2 * kPi * t / len); });
    return b;
}

Buffer AmbientDeep() {
    const float len = kDrone + 3.0f;
    // E1 with its fifth and octave; beats of 1/4 Hz fit the loop exactly.
    Buffer b = Chord(kDroneRate, len, {41.2f, 61.7f, 82.4f, 123.5f}, 0.25f);
    Saturate(b, 1.5f);  // harmonics so small speakers carry the low notes
    Buffer rumble = BrownNoise(kDroneRate, len, 400);
    Filter(rumble, K::LowPass, 180.0f, 0.7f);
    b.Mix(rumble, 0.0f, 0.8f);
    Buffer air = PinkNoise(kDroneRate, len, 401);
    Filter(air, K::BandPass, [](float t) { return 900.0f + 500.0f * Lfo(t, 2); }, 0.8f);
    b.Mix(air, 0.0f, 0.06f);
    Shape(b, [](float t) { return 0.8f + 0.2f * Lfo(t, 3, 1.0f); });
    return DroneSwell(b);
}

// Wind moaning through broken windows: noise bands whose centres wander like a voice.
Buffer AmbientWind() {
    const float len = kDrone + 3.0f;
    Buffer b(kDroneRate, len);
    Buffer howl = PinkNoise(kDroneRate, len, 410);
    Filter(howl, K::BandPass, [](float t) { return 420.0f + 160.0f * Lfo(t, 2) + 90.0f * Lfo(t, 5, 2.0f) + 40.0f * Lfo(t, 11); }, 6.0f);
    Filter(howl, K::BandPass, [](float t) { return 420.0f + 160.0f * Lfo(t, 2) + 90.0f * Lfo(t, 5, 2.0f) + 40.0f * Lfo(t, 11); }, 3.0f);
    Shape(howl, [](float t) { return 0.5f + 0.5f * std::pow(0.5f + 0.5f * Lfo(t, 3, 0.5f), 2.0f); });
    b.Mix(howl, 0.0f, 3.0f);
    Buffer gust = PinkNoise(kDroneRate, len, 411);
    Filter(gust, K::LowPass, [](float t) { return 500.0f + 700.0f * (0.5f + 0.5f * Lfo(t, 4, 1.5f)); }, 0.7f);
    Shape(gust, [](float t) { return 0.3f + 0.7f * std::pow(0.5f + 0.5f * Lfo(t, 4, 1.5f), 3.0f); });
    b.Mix(gust, 0.0f, 0.8f);
    Buffer whistle = PinkNoise(kDroneRate, len, 412);
    Filter(whistle, K::BandPass, [](float t) { return 1500.0f + 200.0f * Lfo(t, 7); }, 25.0f);
    Shape(whistle, [](float t) { return std::pow(std::max(0.0f, Lfo(t, 2, 3.0f)), 4.0f); });
    b.Mix(whistle, 0.0f, 4.0f);
    return DroneSwell(b);
}

// The ventilation: mains hum, a slow fan, air in the ducts.
Buffer AmbientVent() {
    const float len = kDrone + 3.0f;
    Buffer b(kDroneRate, len);
    for (auto [hz, amp] : {std::pair{60.0f, 0.35f}, {120.0f, 0.3f}, {180.0f, 0.12f}, {240.0f, 0.06f}})
        b.Mix(SineSweep(kDroneRate, len, [hz = hz](float) { return hz; }), 0.0f, amp);
    Buffer duct = PinkNoise(kDroneRate, len, 420);
    Filter(duct, K::LowPass, 700.0f, 0.7f);
    Filter(duct, K::Peak, 240.0f, 2.0f, 6.0f);
    // Fan blades: eight a second, a soft periodic swell of the air noise.
    Shape(duct, [](float t) { return 0.75f + 0.25f * std::sin(2 * kPi * 8.0f * t); });
    b.Mix(duct, 0.0f, 1.2f);
    Buffer rattle = WhiteNoise(kDroneRate, len, 421);
    Filter(rattle, K::BandPass, 2300.0f, 3.0f);
    Shape(rattle, [](float t) { return std::pow(std::max(0.0f, Lfo(t, 3, 0.7f)), 6.0f) * (0.5f + 0.5f * std::sin(2 * kPi * 16 * t)); });
    b.Mix(rattle, 0.0f, 0.4f);
    return DroneSwell(b);
}

// The building settling: a dark bed, iron groaning, distant creaks and drips.
Buffer AmbientMetal() {
    const float len = kDrone;
    Buffer events(kDroneRate, len);
    Rng r(430);
    for (float at : {2.0f, 9.5f, 17.0f}) {
        // A groan: noise through a very narrow resonance bending down in pitch.
        const float f0 = r.Range(140, 220), bend = r.Range(0.75f, 0.9f), dur = r.Range(2.5f, 4.0f);
        Buffer groan = BrownNoise(kDroneRate, dur, uint32_t(431 + at));
        Filter(groan, K::BandPass, [=](float t) { return f0 * (1.0f - (1.0f - bend) * t / dur); }, 40.0f);
        Filter(groan, K::BandPass, [=](float t) { return f0 * (1.0f - (1.0f - bend) * t / dur); }, 20.0f);
        Buffer overtone = groan;
        Saturate(overtone, 4.0f);
        groan.Mix(overtone, 0.0f, 0.3f);
        Shape(groan, [=](float t) { return std::pow(std::sin(kPi * t / dur), 2.0f); });
        Normalize(groan, 1.0f);
        events.Mix(groan, at, 0.7f);
    }
    for (int k = 0; k < 7; ++k) {
        const float f = r.Range(900, 1800);
        Buffer drip = SineSweep(kDroneRate, 0.08f, [=](float t) { return f * (1.0f + 3.0f * t); });
        Shape(drip, [](float t) { return AttackDecay(t, 0.001f, 0.015f); });
        events.Mix(drip, r.Range(0.0f, len - 1.0f), 0.15f);
    }
    events = Reverb(events, 0.92f, 0.4f, 0.55f, 5.0f);
    Buffer b = Fold(events, len);
    Swell(b);
    Buffer bed = BrownNoise(kDroneRate, len + 3.0f, 440);
    Filter(bed, K::LowPass, 260.0f, 0.7f);
    bed.Mix(Chord(kDroneRate, len + 3.0f, {55.0f, 77.8f}, 0.125f), 0.0f, 0.3f);  // a tritone, barely there
    bed = DroneSwell(bed);
    b.Mix(bed, 0.0f, 0.35f);
    return b;
}

// One whispered syllable: breath through the formants of a random vowel, maybe a hiss before it.
Buffer Syllable(Rng& r, uint32_t seed) {
    static const float vowels[][2] = {{750, 1200}, {500, 1900}, {320, 2300}, {550, 900}, {400, 800}, {650, 1700}};
    const auto& v = vowels[size_t(r.Uniform() * 6) % 6];
    const float dur = r.Range(0.1f, 0.24f);
    Buffer air = WhiteNoise(kRate, dur, seed);
    Filter(air, K::HighPass, 250.0f, 0.7f);
    const float glide = r.Range(-0.2f, 0.2f);
    Buffer b = air;
    Filter(b, K::BandPass, [=](float t) { return v[0] * (1.0f + glide * t / dur); }, 5.0f);
    Buffer f2 = air;
    Filter(f2, K::BandPass, [=](float t) { return v[1] * (1.0f - glide * t / dur); }, 6.0f);
    b.Mix(f2, 0.0f, 0.8f);
    Shape(b, [=](float t) { return std::pow(std::sin(kPi * t / dur), 1.5f); });
    Buffer out(kRate, 0.0f);
    float at = 0.0f;
    if (r.Uniform() < 0.35f) {  // s / sh / f
        const float lo = r.Uniform() < 0.5f ? 4500.0f : 2200.0f;
        Buffer hiss = Burst(kRate, lo, lo * 2.2f, 0.03f, 0.03f, seed + 1);
        out.Mix(hiss, 0.0f, 0.25f);
        at = 0.06f;
    }
    out.Mix(b, at, 1.0f);
    return out;
}

// Words whispered by several voices, close or down the hall.
Buffer Whispers(float seconds, float wet, float cutoff, uint32_t seed) {
    Buffer b(kRate, seconds);
    Rng r(seed);
    for (int voice = 0; voice < 3; ++voice) {
        float t = r.Range(0.0f, 0.8f);
        const float level = r.Range(0.5f, 1.0f);
        while (t < seconds - 1.2f) {
            const int syllables = 2 + int(r.Uniform() * 3);
            for (int s = 0; s < syllables; ++s) {
                Buffer syl = Syllable(r, seed + uint32_t(voice * 1000 + t * 100 + s));
                b.Mix(syl, t, level * r.Range(0.6f, 1.0f));
                t += syl.seconds() * r.Range(0.8f, 1.0f);
            }
            t += r.Range(0.3f, 1.1f);
        }
    }
    Filter(b, K::LowPass, cutoff, 0.7f);
    Shape(b, [=](float t) { return AttackHoldRelease(t, 0.6f, seconds - 1.8f, 1.2f); });
    return Reverb(b, 0.85f, 0.45f, wet, 2.5f);
}

Buffer WhispersNear() { return Whispers(6.5f, 0.3f, 9000.0f, 450); }
Buffer WhispersFar() { return Whispers(7.0f, 0.6f, 3000.0f, 460); }

// Voices through a closed door: a man and a woman talking low, the words lost.
Buffer Murmur() {
    const float len = 13.0f;
    Buffer b(kRate, len);
    Rng r(470);
    float t = 0.3f;
    int speaker = 0;
    static const float vowels[][2] = {{700, 1200}, {500, 1800}, {350, 2200}, {550, 900}, {420, 850}};
    while (t < len - 1.5f) {
        const float phrase = r.Range(1.0f, 2.6f);
        const float base = speaker ? 200.0f : 105.0f;
        Buffer voice(kRate, phrase);
        float s = 0.0f;
        while (s < phrase - 0.1f) {
            const float dur = std::min(r.Range(0.12f, 0.28f), phrase - s);
            const auto& v = vowels[size_t(r.Uniform() * 5) % 5];
            const float p0 = s / phrase;
            Buffer syl = Saw(kRate, dur, [=](float x) { return base * (1.1f - 0.2f * (p0 + x / phrase)); }, 30);
            syl = Formants(syl, {v[0], v[1], 2600.0f}, 6.0f);
            Shape(syl, [=](float x) { return std::pow(std::sin(kPi * x / dur), 0.8f); });
            voice.Mix(syl, s, r.Range(0.6f, 1.0f));
            s += dur;
        }
        b.Mix(voice, t, speaker ? 0.7f : 1.0f);
        t += phrase + r.Range(0.2f, 0.9f);
        speaker = r.Uniform() < 0.6f ? 1 - speaker : speaker;
    }
    // Through the door: only the low end gets out.
    Filter(b, K::LowPass, 650.0f, 0.7f);
    Filter(b, K::LowPass, 900.0f, 0.7f);
    Shape(b, [=](float x) { return AttackHoldRelease(x, 0.5f, len - 2.0f, 1.5f); });
    return Reverb(b, 0.6f, 0.6f, 0.3f, 1.5f);
}

// A picture or screen going wrong: stuttering, bit-crushed fragments.
Buffer Glitch() {
    const float len = 0.9f;
    Buffer b(kRate, len);
    Rng r(480);
    Buffer last(kRate, 0.03f);
    for (float t = 0.0f; t < len - 0.03f;) {
        const float dur = r.Range(0.02f, 0.08f);
        Buffer seg(kRate, dur);
        const float kind = r.Uniform();
        if (kind < 0.35f) {  // held noise at a crushed rate
            const int hold = 2 + int(r.Uniform() * 20);
            float v = 0;
            for (size_t i = 0; i < seg.size(); ++i) {
                if (i % hold == 0) v = r.Bipolar();
                seg[i] = v;
            }
        } else if (kind < 0.7f) {  // a square blip
            const float f = r.Range(180, 2400);
            seg = SineSweep(kRate, dur, [=](float) { return f; });
            for (float& x : seg.s) x = x > 0 ? 0.6f : -0.6f;
        } else if (kind < 0.9f) {  // stutter the previous fragment
            seg = last;
        }  // else a gap
        // Four-bit crush.
        for (float& x : seg.s) x = std::round(x * 8.0f) / 8.0f;
        FadeIn(seg, 0.0015f);
        FadeOut(seg, 0.0015f);
        b.Mix(seg, t, r.Range(0.5f, 1.0f));
        last = seg;
        t += seg.seconds() + (r.Uniform() < 0.3f ? r.Range(0.0f, 0.04f) : 0.0f);
    }
    Buffer hum = SineSweep(kRate, len, [](float) { return 60.0f; });
    Saturate(hum, 4.0f);
    b.Mix(hum, 0.0f, 0.2f);
    return Reverb(b, 0.4f, 0.5f, 0.12f, 0.4f);
}

// Small bare feet running past, and a child's giggle that should not be there.
Buffer BabyRun() {
    const float len = 2.6f;
    Buffer steps(kRate, len);
    Rng r(490);
    for (float t = 0.05f; t < 2.1f; t += 0.14f + r.Range(-0.015f, 0.015f)) {
        Buffer s(kRate, 0.2f);
        s.Mix(Thump(kRate, 220, 130, 0.008f, 0.018f), 0.0f, 0.6f);
        s.Mix(Burst(kRate, 700, 3500, 0.001f, 0.015f, uint32_t(491 + t * 100)), 0.0f, 0.6f);
        steps.Mix(s, t, 0.4f + 0.6f * std::sin(kPi * t / 2.1f));
    }
    // Passing by: brighter when closest.
    Filter(steps, K::LowPass, [](float t) { return 1200.0f + 6000.0f * std::pow(std::sin(kPi * std::min(t / 2.1f, 1.0f)), 2.0f); }, 0.7f);
    Buffer giggle(kRate, 1.0f);
    for (int k = 0; k < 5; ++k) {
        const float f = 460.0f + 40.0f * k * (k % 2 ? -1.0f : 1.0f);
        Buffer h = Saw(kRate, 0.09f, [=](float x) { return f * (1.0f + 1.5f * x); }, 20);
        h = Formants(h, {1000, 2600, 3500}, 5.0f);
        Buffer breath = WhiteNoise(kRate, 0.09f, 495 + k);
        Filter(breath, K::BandPass, 2000.0f, 1.0f);
        h.Mix(breath, 0.0f, 0.15f);
        Shape(h, [](float x) { return std::sin(kPi * x / 0.09f); });
        giggle.Mix(h, k * 0.12f, 1.0f - 0.12f * k);
    }
    steps.Mix(giggle, 1.15f, 0.5f);
    return Reverb(steps, 0.75f, 0.45f, 0.35f, 1.6f);
}

// A pad of detuned saws, low-passed.
Buffer Pad(float seconds, const std::vector<float>& notes, float cutoff) {
    Buffer b(kRate, seconds);
    for (float n : notes)
        for (float d : {0.997f, 1.0f, 1.004f}) b.Mix(Saw(kRate, seconds, [=](float) { return n * d; }, 24), 0.0f, 0.3f);
    Filter(b, K::LowPass, cutoff, 0.7f);
    return b;
}

// Escape: a slow rising swell into an open chord, a bell's shimmer above, still uneasy.
Buffer WinSting() {
    const float len = 5.0f;
    Buffer b = Pad(len, {110.0f, 220.0f, 277.2f, 329.6f, 493.9f}, 1800.0f);
    Shape(b, [=](float t) { return Smoothstep(0.0f, 1.2f, t) * (1.0f - Smoothstep(2.8f, len, t)); });
    Buffer shimmer = Modes(kRate, 4.0f, 880.0f, {{1, 1, 1.2f}, {1.5f, 0.6f, 1.0f}, {2.0f, 0.5f, 0.8f}, {3.0f, 0.3f, 0.5f}}, 500);
    b.Mix(shimmer, 0.9f, 0.25f);
    Buffer low = SineSweep(kRate, len, [](float) { return 55.0f; });
    Shape(low, [=](float t) { return Smoothstep(0.0f, 1.5f, t) * (1.0f - Smoothstep(2.5f, len, t)); });
    b.Mix(low, 0.0f, 0.5f);
    return Reverb(b, 0.9f, 0.4f, 0.4f, 3.0f);
}

// Death: a dissonant cluster hit with a boom, sinking, a thin screech on top.
Buffer DeathSting() {
    const float len = 4.5f;
    Buffer cluster(kRate, len);
    for (float n : {65.4f, 69.3f, 92.5f, 98.0f, 138.6f})
        for (float d : {0.996f, 1.0f, 1.005f})
            cluster.Mix(Saw(kRate, len, [=](float t) { return n * d * std::pow(2.0f, -2.0f / 12.0f * Smoothstep(0.3f, len, t)); }, 30), 0.0f, 0.25f);
    Filter(cluster, K::LowPass, [](float t) { return 300.0f + 3000.0f * std::exp(-t / 0.4f); }, 0.9f);
    Shape(cluster, [=](float t) { return AttackDecay(t, 0.005f, 1.4f); });
    Buffer b = cluster;
    b.Mix(Thump(kRate, 70, 28, 0.1f, 0.6f), 0.0f, 1.2f);
    Buffer crash = WhiteNoise(kRate, 2.0f, 510);
    Filter(crash, K::LowPass, 2500.0f, 0.7f);
    Shape(crash, [](float t) { return AttackDecay(t, 0.002f, 0.25f); });
    b.Mix(crash, 0.0f, 0.5f);
    Buffer screech(kRate, len);
    for (float n : {1046.5f, 1108.7f})
        screech.Mix(Saw(kRate, len, [=](float t) { return n * (1.0f + 0.012f * std::sin(2 * kPi * 6.5f * t)) * (1.0f - 0.05f * t / len); }, 8), 0.0f, 0.5f);
    Filter(screech, K::BandPass, 2200.0f, 1.2f);
    Shape(screech, [=](float t) { return Smoothstep(0.0f, 0.4f, t) * (1.0f - Smoothstep(1.5f, len, t)) * (0.7f + 0.3f * std::sin(2 * kPi * 9 * t)); });
    b.Mix(screech, 0.0f, 0.25f);
    Saturate(b, 1.8f);
    return Reverb(b, 0.9f, 0.4f, 0.4f, 3.0f);
}

// The sixth-sense potion: a glass stopper's clink, then a sinking whoosh into her eyes.
Buffer SixthSense() {
    Buffer b(kRate, 1.6f);
    b.Mix(Clang(kRate, 2400, 0.25f, 470), 0.0f, 0.5f);
    Buffer whoosh = PinkNoise(kRate, 1.4f, 471);
    Filter(whoosh, K::BandPass, [](float t) { return 3000.0f * std::exp(-t * 2.2f) + 150.0f; }, 2.5f);
    Shape(whoosh, [](float t) { return AttackHoldRelease(t, 0.3f, 0.4f, 0.7f); });
    b.Mix(whoosh, 0.08f, 0.9f);
    Buffer tone = SineSweep(kRate, 1.4f, [](float t) { return 330.0f - 160.0f * t; });
    Shape(tone, [](float t) { return 0.3f * AttackHoldRelease(t, 0.2f, 0.5f, 0.7f); });
    b.Mix(tone, 0.1f, 1.0f);
    return Reverb(b, 0.7f, 0.4f, 0.35f, 1.0f);
}

}  // namespace

std::vector<SoundRecipe> MoodSounds() {
    return {
        {"room-tone", true, 0.3f, "the building's quiet: air, a low rumble, a trace of mains hum (8 s)", RoomTone},
        {"ambient-deep", false, 0.5f, "a deep, slowly beating low drone swelling in and away (24 s)", AmbientDeep},
        {"ambient-wind", false, 0.5f, "wind moaning through the building, swelling in and away (24 s)", AmbientWind},
        {"ambient-vent", false, 0.45f, "ventilation: mains hum, a slow fan, air in the ducts, fading in and out (24 s)", AmbientVent},
        {"ambient-metal", false, 0.5f, "iron groaning, drips and a dark bed in a large space, fading in and out (24 s)", AmbientMetal},
        {"whispers", false, 0.7f, "several voices whispering close by", WhispersNear},
        {"whispers-far", false, 0.6f, "whispering down the hall", WhispersFar},
        {"murmur", false, 0.7f, "two voices talking low behind a closed door (13 s)", Murmur},
        {"sixth-sense", false, 0.7f, "the sixth-sense potion: a glass clink, a whoosh sinking away", SixthSense},
        {"glitch", false, 0.7f, "a stuttering, bit-crushed glitch", Glitch},
        {"baby-run", false, 0.8f, "small bare feet running past and a giggle", BabyRun},
        {"win-sting", false, 0.85f, "escape: a rising swell into an open chord", WinSting},
        {"death-sting", false, 0.9f, "death: a sinking dissonant hit with a screech", DeathSting},
    };
}
