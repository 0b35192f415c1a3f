#include "runtime/ui/AnimationSystem.h"

#include <algorithm>

#include "platform/Scene.h"

void AnimationSystem::SceneLoaded(Scene& scene) {
    animations_ = scene.FindAll<ClipAnimation>();
    emitters_ = scene.FindAll<ParticleEmitter>();
    playing_.clear();
    listed_ = false;
    // Before creation hooks run, so a clip that a behaviour plays in Start wins over playOnStart.
    activityMark_ = GameObject::ActivityChanges();
    for (ClipAnimation* a : animations_) a->NoteActive(a->Object().ActiveInHierarchy());
    for (ParticleEmitter* e : emitters_)
        if (e->playOnStart) e->Play();
}

void AnimationSystem::SceneUnloading(Scene&) {
    animations_.clear();
    emitters_.clear();
    playing_.clear();
    listed_ = false;
}

// Inactive objects hold their clips where they are.
void AnimationSystem::Step(ClipAnimation& a, uint64_t mark, float seconds) {
    if (!a.IsPlaying() && GameObject::ActivityChanges() == mark) return;
    const bool active = a.Object().ActiveInHierarchy();
    a.NoteActive(active);
    if (active) a.Advance(seconds);
}

void AnimationSystem::AfterUpdate(Scene&, const Time& time) {
    const uint64_t mark = activityMark_;
    activityMark_ = GameObject::ActivityChanges();
    const auto quiet = [&] { return GameObject::ActivityChanges() == mark && ClipAnimation::Starts() == startsMark_; };
    // While no clip starts and nothing is (de)activated, only the clips playing at the last pass
    // have anything to do. Once either happens, the rest of the pass goes over every clip, in
    // scene order, as a whole pass would.
    size_t from = 0;
    if (listed_ && quiet()) {
        from = animations_.size();
        for (size_t i : playing_) {
            Step(*animations_[i], mark, time.deltaTime);
            if (!quiet()) {
                from = i + 1;
                break;
            }
        }
    }
    const bool whole = from < animations_.size() || !quiet() || !listed_;
    for (size_t i = from; i < animations_.size(); ++i) Step(*animations_[i], mark, time.deltaTime);
    if (whole) {
        playing_.clear();
        for (size_t i = 0; i < animations_.size(); ++i)
            if (animations_[i]->IsPlaying()) playing_.push_back(i);
        listed_ = true;
    } else {
        std::erase_if(playing_, [&](size_t i) { return !animations_[i]->IsPlaying(); });
    }
    startsMark_ = ClipAnimation::Starts();

    for (ParticleEmitter* e : emitters_)
        if (e->Object().ActiveInHierarchy()) e->Advance(time.deltaTime);
}
