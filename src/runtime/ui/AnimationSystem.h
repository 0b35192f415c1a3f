#pragma once
// Advances the scene's clip animations and particle emitters on game time, after Update.
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/ui/ClipAnimation.h"
#include "runtime/ui/ParticleEmitter.h"

class AnimationSystem : public Subsystem {
public:
    void SceneLoaded(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;
    void AfterUpdate(Scene& scene, const Time& time) override;

private:
    static void Step(ClipAnimation& a, uint64_t mark, float seconds);

    std::vector<ClipAnimation*> animations_;
    // Indices of the clips playing after the last pass, in scene order; listed_ once made.
    std::vector<size_t> playing_;
    bool listed_ = false;
    uint64_t startsMark_ = 0;  // ClipAnimation::Starts() after the last pass
    std::vector<ParticleEmitter*> emitters_;
    // GameObject::ActivityChanges() as the last pass over the clips began: while it holds, every
    // clip has seen its object's state, and only the playing ones have anything to do.
    uint64_t activityMark_ = 0;
};
