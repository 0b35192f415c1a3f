#include "runtime/ui/AnimationSystem.h"

#include "platform/Scene.h"

void AnimationSystem::SceneLoaded(Scene& scene) {
    animations_ = scene.FindAll<ClipAnimation>();
    emitters_ = scene.FindAll<ParticleEmitter>();
    // Before creation hooks run, so a clip that a behaviour plays in Start wins over playOnStart.
    activityMark_ = GameObject::ActivityChanges();
    for (ClipAnimation* a : animations_) a->NoteActive(a->Object().ActiveInHierarchy());
    for (ParticleEmitter* e : emitters_)
        if (e->playOnStart) e->Play();
}

void AnimationSystem::SceneUnloading(Scene&) {
    animations_.clear();
    emitters_.clear();
}

void AnimationSystem::AfterUpdate(Scene&, const Time& time) {
    // Inactive objects hold their clips and particles where they are.
    const uint64_t mark = activityMark_;
    activityMark_ = GameObject::ActivityChanges();
    for (ClipAnimation* a : animations_) {
        if (!a->IsPlaying() && GameObject::ActivityChanges() == mark) continue;
        const bool active = a->Object().ActiveInHierarchy();
        a->NoteActive(active);
        if (active) a->Advance(time.deltaTime);
    }
    for (ParticleEmitter* e : emitters_)
        if (e->Object().ActiveInHierarchy()) e->Advance(time.deltaTime);
}
