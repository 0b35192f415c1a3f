#include "runtime/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/Render.h"
#include "platform/Scene.h"
#include "runtime/audio/ClipSource.h"
#include "runtime/audio/Spatial.h"

bool AudioSystem::OpenMixer(std::string& notes) {
    auto mixer = std::make_unique<MixerAudio>();
    if (!mixer->Open(notes)) return false;
    mixer_ = std::move(mixer);
    return true;
}

namespace {
float Level(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }
}  // namespace

void AudioSystem::SetVolume(float volume) { volume_ = Level(volume); }
void AudioSystem::SetMasterVolume(float volume) { master_ = Level(volume); }
void AudioSystem::SetGroupVolume(SoundGroup group, float volume) { groups_[static_cast<size_t>(group)] = Level(volume); }

void AudioSystem::SceneLoaded(Scene& scene) {
    sources_ = scene.FindAll<ClipSource>();
    for (ClipSource* s : sources_) {
        // Decode the scene's clips now rather than on the frame they first play.
        if (mixer_ && s->Info()) {
            std::string error;
            if (!mixer_->Load(s->Clip(), s->Info()->path, error)) std::cerr << "audio: " << error << "\n";
        }
        if (s->Object().ActiveInHierarchy()) s->Latch();
    }
    latchedAt_ = GameObject::ActivityChanges();
}

void AudioSystem::SceneUnloading(Scene&) {
    if (mixer_) mixer_->HaltAll();
    sources_.clear();
}

void AudioSystem::AfterUpdate(Scene& scene, const Time& time) {
    // A latch only acts on a source whose object was activated or deactivated since the last.
    const bool latch = latchedAt_ != GameObject::ActivityChanges();
    latchedAt_ = GameObject::ActivityChanges();
    if (!latch && !mixer_) return;
    const Camera* camera = mixer_ ? scene.MainCamera() : nullptr;  // once a frame: it walks the scene
    for (ClipSource* s : sources_) {
        if (latch) s->Latch();
        if (mixer_) Voice(*s, camera, time);
    }
}

void AudioSystem::Voice(ClipSource& s, const Camera* camera, const Time& time) {
    AudioMixer& m = *mixer_;
    if (s.channel >= 0 && !m.Voices(s.channel, &s)) s.channel = -1;  // ended by itself or reused
    if (!s.IsPlaying()) {
        if (s.channel >= 0) m.Halt(s.channel);
        s.channel = -1;
        return;
    }
    float gain = s.Volume() * volume_ * master_ * GroupVolume(s.group);
    float pan = 0.0f;
    if (s.spatial) {
        if (camera) {
            const Transform& t = camera->Object().GetTransform();
            const SpatialMix mix = ComputeSpatial(t.Position(), t.Rotation(), s.GetTransform().Position(),
                                                  s.minDistance, s.maxDistance);
            gain *= mix.gain;
            pan = mix.pan;
        }
    }
    if (s.voicedPlay != s.PlayCount()) {  // a new play, or a restart
        if (s.channel >= 0) m.Halt(s.channel);
        s.channel = m.Start(s.Clip(), s.Info()->path, s.loop, &s, gain, pan);
        s.voicedPlay = s.PlayCount();
        s.channelPaused = false;
        s.mixedGain = gain;
        s.mixedPan = pan;
    }
    if (s.channel < 0) return;  // a one-shot the device finished before the game clock did

    const bool hold = time.timeScale == 0.0f && !s.loop;
    if (hold != s.channelPaused) {
        m.Pause(s.channel, hold);
        s.channelPaused = hold;
    }
    // Only changes reach the mixer: each call takes the audio lock.
    if (std::abs(gain - s.mixedGain) > 0.002f || std::abs(pan - s.mixedPan) > 0.004f) {
        m.SetMix(s.channel, gain, pan);
        s.mixedGain = gain;
        s.mixedPan = pan;
    }
}
