/*
 * Works out from the game clock whether a clip is sounding and where in it, without touching a
 * mixer. Play records a start time, and IsPlaying and Position derive the rest from it on each
 * call, so a sound that runs out needs no event to end it. Bind and SetClip look the clip's name
 * up in the library; while that finds nothing, Play has no effect.
 */
#include "runtime/audio/ClipSource.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"

const char* SoundGroupName(SoundGroup group) {
    switch (group) {
        case SoundGroup::AMBIENCE: return "ambience";
        case SoundGroup::VOICES: return "voices";
        case SoundGroup::NURSE: return "nurse";
        case SoundGroup::EFFECTS: break;
    }
    return "effects";
}

bool ParseSoundGroup(const std::string& name, SoundGroup& group) {
    for (SoundGroup g : {SoundGroup::EFFECTS, SoundGroup::AMBIENCE, SoundGroup::VOICES, SoundGroup::NURSE})
        if (name == SoundGroupName(g)) {
            group = g;
            return true;
        }
    return false;
}

void ClipSource::Bind(Binder& b) {
    b("clip", clip_);
    b("loop", loop);
    b("volume", volume_);
    b("spatial", spatial);
    b("minDistance", minDistance);
    b("maxDistance", maxDistance);
    b("playOnStart", playOnStart);
    std::string groupName = SoundGroupName(group);
    b("group", groupName);
    if (!ParseSoundGroup(groupName, group)) b.Error("group", "unknown group '" + groupName + "' (effects, ambience, voices or nurse)");
    b("caption", caption);
    if (!clip_.empty()) {
        info_ = library_.Find(clip_);
        if (!info_) b.Error("clip", "unknown clip '" + clip_ + "' (no " + clip_ + ".wav in " + library_.Folder() + ")");
    }
    if (volume_ < 0.0f || volume_ > 1.0f) b.Error("volume", "must lie in 0..1");
    if (minDistance <= 0.0f) b.Error("minDistance", "must be above 0 metres");
    if (maxDistance <= minDistance) b.Error("maxDistance", "must be above minDistance");
}

double ClipSource::Now() const {
    const Time* t = GetScene().GetServices().time;
    return t ? t->time : 0.0;
}

void ClipSource::Play() {
    if (!info_ || !Object().ActiveInHierarchy()) return;
    playing_ = true;
    start_ = Now();
    ++plays_;
}

bool ClipSource::IsPlaying() const {
    if (!playing_ || !info_ || !Object().ActiveInHierarchy()) return false;
    return loop || Now() - start_ < info_->seconds;
}

double ClipSource::Position() const {
    if (!IsPlaying()) return 0.0;
    const double at = Now() - start_;
    // A looping 2 s clip started at 10 is 1 s in when the clock reads 15. A length of 0 skips
    // fmod, which would give NaN.
    return loop && info_->seconds > 0.0 ? std::fmod(at, info_->seconds) : at;
}

void ClipSource::SetClip(const std::string& clip) {
    if (clip == clip_) return;
    playing_ = false;
    clip_ = clip;
    info_ = clip.empty() ? nullptr : library_.Find(clip);
    if (!info_ && !clip.empty()) library_.ReportUnknown(clip, Object().Path());
}

void ClipSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void ClipSource::SetLoop(bool on) {
    if (on == loop) return;
    // Moves the start to that of the current pass, while loop still makes Position wrap: a 2 s
    // clip started at 10 is 1 s in at 15, so start_ becomes 14 and the sound ends at 16. Left at
    // 10, it would count as over at once.
    if (!on && IsPlaying()) start_ = Now() - Position();  // this pass ends at the clip's end
    loop = on;
}

void ClipSource::Latch() {
    if (!Object().ActiveInHierarchy()) {
        playing_ = false;
        return;
    }
    if (playOnStart && !started_) {
        // Nothing clears this again, so an object switched off and back on does not repeat its
        // start sound.
        started_ = true;
        Play();
    }
}
