#include "runtime/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

#include <SDL.h>

#include "platform/Render.h"
#include "platform/Scene.h"
#include "runtime/audio/ClipSource.h"
#include "runtime/audio/Spatial.h"
#include "runtime/core/Log.h"

AudioSystem::~AudioSystem() {
    if (!opening_) return;
    {
        std::lock_guard lock(wantedLock_);
        listed_ = true;
    }
    wantedSet_.notify_one();
    SDL_WaitThread(opening_, nullptr);
}

void AudioSystem::OpenMixer(bool verbose, bool inBackground) {
    verbose_ = verbose;
    inBackground_ = inBackground;
    openAsked_ = true;
    // An SDL thread: SDL frees what it keeps per thread when it ends (a std::thread's would leak).
    const auto run = [](void* self) {
        static_cast<AudioSystem*>(self)->OpenOnThread();
        return 0;
    };
    opening_ = SDL_CreateThread(run, "nw-audio-open", this);
    if (!opening_) {
        opened_.notes = std::string("audio: no thread to open the sound device on (") + SDL_GetError() + "): no sound";
        openDone_ = true;
    }
    if (!inBackground) Adopt();
}

void AudioSystem::OpenOnThread() {
    auto mixer = std::make_unique<MixerAudio>();
    {
        // Sound drivers talk on stderr while they probe; that belongs in the log. Without a
        // log only a waiting game can silence it (the game's own lines meanwhile would be lost).
        std::optional<StderrToLog> quiet;
        if (!verbose_ && (LogIsOpen() || !inBackground_)) quiet.emplace();
        if (!mixer->Open(opened_.notes)) {
            openDone_ = true;
            return;
        }
    }
    std::unique_lock lock(wantedLock_);
    wantedSet_.wait(lock, [this] { return listed_; });
    taken_ = true;
    const auto wanted = std::move(wanted_);
    lock.unlock();
    for (const auto& [name, file] : wanted) {
        std::string error;
        if (!mixer->Load(name, file, error)) opened_.errors += "audio: " + error + "\n";
    }
    opened_.mixer = std::move(mixer);
    openDone_ = true;
}

void AudioSystem::Adopt() {
    {
        std::lock_guard lock(wantedLock_);
        listed_ = true;  // no scene's clips to wait for any more
    }
    wantedSet_.notify_one();
    if (opening_) SDL_WaitThread(opening_, nullptr);
    opening_ = nullptr;
    adopted_ = true;
    Opened opened = std::move(opened_);
    if (!opened.notes.empty() && verbose_) std::cerr << opened.notes << "\n";
    else if (!opened.notes.empty()) LogOnly(opened.notes);
    std::cerr << opened.errors;
    if (!opened.mixer) return;
    mixer_ = std::move(opened.mixer);
    LoadClips();  // a scene loaded after the thread took its list
}

MixerAudio* AudioSystem::Mixer() {
    if (Opening()) Adopt();
    return dynamic_cast<MixerAudio*>(mixer_.get());
}

void AudioSystem::LoadClips() {
    for (ClipSource* s : sources_) {
        // Decode the scene's clips now rather than on the frame they first play.
        if (!mixer_ || !s->Info()) continue;
        std::string error;
        if (!mixer_->Load(s->Clip(), s->Info()->path, error)) std::cerr << "audio: " << error << "\n";
    }
}

namespace {
float Level(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }
}  // namespace

void AudioSystem::SetVolume(float volume) { volume_ = Level(volume); }
void AudioSystem::SetMasterVolume(float volume) { master_ = Level(volume); }
void AudioSystem::SetGroupVolume(SoundGroup group, float volume) { groups_[static_cast<size_t>(group)] = Level(volume); }

void AudioSystem::SceneLoaded(Scene& scene) {
    sources_ = scene.FindAll<ClipSource>();
    if (Opening()) {
        std::lock_guard lock(wantedLock_);
        if (!taken_) {
            wanted_.clear();
            for (ClipSource* s : sources_)
                if (s->Info()) wanted_.emplace_back(s->Clip(), s->Info()->path);
            listed_ = true;
            wantedSet_.notify_one();
        }
    }
    LoadClips();
    for (ClipSource* s : sources_)
        if (s->Object().ActiveInHierarchy()) s->Latch();
    latchedAt_ = GameObject::ActivityChanges();
}

void AudioSystem::SceneUnloading(Scene&) {
    if (mixer_) mixer_->HaltAll();
    sources_.clear();
}

void AudioSystem::AfterUpdate(Scene& scene, const Time& time) {
    if (Opening() && openDone_) Adopt();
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
