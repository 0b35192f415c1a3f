#pragma once
// The audio subsystem and the listener service. It knows the clip set, starts the playOnStart
// sources, stops the sources of deactivated objects, and (with a mixer) voices every playing
// source on a channel, mixed by its volume, the listener volume, the player's master and group
// volumes and its place relative to the active camera.
//
// Time scale 0 (pause, freeze): a source's position on the game clock holds, so the mixer pauses
// the channels of one-shot sounds and resumes them where they were when time runs again. Loops
// keep sounding (pausing does not silence the building); the listener volume is what silences.
#include <array>
#include <condition_variable>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/Audio.h"
#include "runtime/audio/ClipLibrary.h"
#include "runtime/audio/MixerAudio.h"
#include "runtime/core/Engine.h"

class Camera;
class ClipSource;
struct SDL_Thread;

class AudioSystem : public Subsystem, public AudioListener {
public:
    explicit AudioSystem(const std::string& soundsFolder) { library_.Scan(soundsFolder); }
    ~AudioSystem() override;

    // Opens SDL2_mixer (falling back to the dummy driver; without it only the state is kept) on a
    // thread of its own, which also decodes the clips of a scene loaded meanwhile. In the
    // background, a player's first frame does not wait for the sound driver: sources sound from
    // the frame the mixer is ready. What the opening had to say goes to the log (verbose: printed).
    void OpenMixer(bool verbose, bool inBackground);
    // Voices the sources on this mixer instead (the film's); before the first scene loads.
    void UseMixer(std::unique_ptr<AudioMixer> mixer) { mixer_ = std::move(mixer); }
    const ClipLibrary& Library() const { return library_; }
    // The device mixer (waiting for one still opening); null when silent or filming.
    MixerAudio* Mixer();

    // AudioListener
    void SetVolume(float volume) override;
    float Volume() const override { return volume_; }
    void SetMasterVolume(float volume) override;
    float MasterVolume() const override { return master_; }
    void SetGroupVolume(SoundGroup group, float volume) override;
    float GroupVolume(SoundGroup group) const override { return groups_[static_cast<size_t>(group)]; }

    // Subsystem
    void SceneLoaded(Scene& scene) override;
    void SceneUnloading(Scene& scene) override;
    void AfterUpdate(Scene& scene, const Time& time) override;

private:
    struct Opened {
        std::unique_ptr<MixerAudio> mixer;
        std::string notes;   // the driver's story
        std::string errors;  // clips that did not decode
    };
    void Voice(ClipSource& s, const Camera* camera, const Time& time);
    void LoadClips();
    void OpenOnThread();
    bool Opening() const { return openAsked_ && !adopted_; }
    // Takes the mixer opened in the background, waiting for it.
    void Adopt();

    ClipLibrary library_;
    std::unique_ptr<AudioMixer> mixer_;
    float volume_ = 1.0f;
    float master_ = 1.0f;
    std::array<float, SOUND_GROUP_COUNT> groups_{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<ClipSource*> sources_;  // of the current scene
    uint64_t latchedAt_ = 0;            // GameObject::ActivityChanges() when the sources were last latched

    // Opening in the background: the thread waits for the first scene's clips, or word that
    // none come, before it decodes.
    SDL_Thread* opening_ = nullptr;
    Opened opened_;                      // the thread's, until openDone_
    std::atomic<bool> openDone_{false};
    bool openAsked_ = false, adopted_ = false;
    bool verbose_ = false;
    bool inBackground_ = false;
    std::mutex wantedLock_;
    std::condition_variable wantedSet_;
    bool listed_ = false;  // wanted_ is set (or nothing will be)
    bool taken_ = false;   // the thread took it; later scenes decode as they load
    std::vector<std::pair<std::string, std::string>> wanted_;  // clip name, file
};
