#pragma once
// The "AudioSource" component. Its playing state is kept on the game clock: a play started at
// game time t with a clip of length L is playing until t + L (for ever when looping), so it holds
// while the time scale is 0 and headless runs answer "is it playing" exactly as windowed ones.
// The mixer (when there is one) follows this state; it never decides it.
#include <string>

#include "platform/Audio.h"
#include "runtime/audio/ClipLibrary.h"

// The scene data's names of the groups.
const char* SoundGroupName(SoundGroup group);
bool ParseSoundGroup(const std::string& name, SoundGroup& group);

class ClipSource : public AudioSource {
public:
    explicit ClipSource(const ClipLibrary& library) : library_(library) {}

    // Scene fields.
    bool loop = false;
    bool spatial = false;       // 3D: attenuated and panned by its place relative to the camera
    float minDistance = 1.0f;   // metres: full volume up to here
    float maxDistance = 30.0f;  // metres: silent beyond here
    bool playOnStart = false;   // plays when the scene starts (or the object is first activated)
    SoundGroup group = SoundGroup::EFFECTS;  // "group": effects, ambience, voices or nurse
    std::string caption;        // shown while it sounds, when captions are on

    void Bind(Binder& b) override;

    // Play on an inactive object, or with no clip, does nothing.
    void Play() override;
    void Stop() override { playing_ = false; }
    bool IsPlaying() const override;
    // A different clip stops the current sound; an unknown name leaves the source silent (reported once).
    void SetClip(const std::string& clip) override;
    const std::string& Clip() const override { return clip_; }
    void SetVolume(float volume) override;
    float Volume() const override { return volume_; }
    // Turning looping off lets the current pass finish.
    void SetLoop(bool loop) override;
    SoundGroup Group() const override { return group; }
    const std::string& Caption() const override { return caption; }
    bool Reaches(float distance) const override { return !spatial || distance <= maxDistance; }
    bool IsSpatial() const override { return spatial; }

    const ClipInfo* Info() const { return info_; }
    // Game seconds into the clip (wrapped when looping); 0 when not playing.
    double Position() const;
    // Counts plays, so the mixer can tell a restart from a sound it already voices.
    unsigned PlayCount() const { return plays_; }
    // The subsystem stops the sources of deactivated objects, and starts the playOnStart ones.
    void Latch();

    // Mixer bookkeeping (the mixer's own; -1 = no channel).
    int channel = -1;
    unsigned voicedPlay = 0;
    bool channelPaused = false;
    float mixedGain = 0.0f;  // what the channel was last given
    float mixedPan = 0.0f;

private:
    double Now() const;

    const ClipLibrary& library_;
    std::string clip_;
    const ClipInfo* info_ = nullptr;
    float volume_ = 1.0f;       // 0..1
    bool playing_ = false;
    double start_ = 0.0;        // game time of the play
    unsigned plays_ = 0;
    bool started_ = false;      // playOnStart has been honoured
};
