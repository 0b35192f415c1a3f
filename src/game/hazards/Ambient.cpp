/*
 * Two independent timers play the background sound. Start queues the first call, and each call
 * queues the next whether or not it played, so a busy or missing source costs one turn and doesn't
 * end the chain.
 */
#include "game/hazards/Ambient.h"

#include "game/common/Show.h"
#include "platform/Audio.h"
#include "platform/Binder.h"
#include "platform/Random.h"

void AmbientScript::Bind(Binder& b) {
    b("AmbientSource", AmbientSource);
    b("Clips", Clips, AtLeast{1});
}

void AmbientScript::Start() {
    Invoke(&AmbientScript::PlayAmbient, static_cast<float>(GetRandom().Range(FIRST_MIN, FIRST_END)));
}

void AmbientScript::PlayAmbient() {
    if (AmbientSource && !AmbientSource->IsPlaying() && !Clips.empty()) {
        const int count = static_cast<int>(Clips.size());
        rand = GetRandom().Range(0, count);
        // With 4 clips a repeated 3 wraps to 0 and a repeated 1 becomes 2. prev starts at 0, so a
        // first draw of 0 also moves on; a lone clip stays at 0.
        if (rand == prev) rand = GetNewNumber(rand, count);
        prev = rand;
        AmbientSource->SetClip(Clips[rand]);
        AmbientSource->Play();
    }
    Invoke(&AmbientScript::PlayAmbient, static_cast<float>(GetRandom().Range(NEXT_MIN, NEXT_END)));
}

void SurroundAmbientScript::Bind(Binder& b) {
    b("Locations", Locations, AtLeast{2});  // entries 0 and 1 are played
    b("Clips", Clips, AtLeast{1});
}

void SurroundAmbientScript::Start() {
    Invoke(&SurroundAmbientScript::PlaySound, static_cast<float>(GetRandom().Range(DELAY_MIN, DELAY_END)));
}

void SurroundAmbientScript::PlaySound() {
    rand = GetRandom().Range(0, 100);
    // Draws 0 to 49 pick the first source and 50 to 99 the second.
    AudioSource* source = Locations.size() >= 2 ? Locations[rand < FIRST_SOURCE_BELOW ? 0 : 1] : nullptr;
    if (source && !Clips.empty()) {
        source->SetClip(Clips[GetRandom().Range(0, static_cast<int>(Clips.size()))]);
        PlayUnlessPlaying(source);
    }
    Invoke(&SurroundAmbientScript::PlaySound, static_cast<float>(GetRandom().Range(DELAY_MIN, DELAY_END)));
}
