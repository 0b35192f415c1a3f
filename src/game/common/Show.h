#pragma once
// Showing and hiding scene items by activating their objects, and the sound helpers every
// behaviour uses; an empty reference is skipped.
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/GameObject.h"

inline void Show(GameObject* o, bool on = true) {
    if (o) o->SetActive(on);
}
inline void Show(Component* c, bool on = true) {
    if (c) c->Object().SetActive(on);
}
inline void Hide(GameObject* o) { Show(o, false); }
inline void Hide(Component* c) { Show(c, false); }

inline bool Playing(const AudioSource* s) { return s && s->IsPlaying(); }
inline void PlayUnlessPlaying(AudioSource* s) {
    if (s && !s->IsPlaying()) s->Play();
}
// Plays from the start, also when already playing.
inline void PlayFromStart(AudioSource* s) {
    if (s) s->Play();
}
inline void StopIfPlaying(AudioSource* s) {
    if (s && s->IsPlaying()) s->Stop();
}
