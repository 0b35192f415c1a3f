#pragma once
// SDL2_mixer voices for the audio sources. Channels are started, stopped, paused and mixed by
// the audio subsystem; each channel remembers which source it voices. The mix is summed in float
// and passes the master bus limiter before it reaches the device. A clip is kept as mono 16-bit
// at its file's rate (a quarter of the device's float stereo, an eighth for a 22.05 kHz file) and
// widened, and resampled, by the channel's first effect as it plays; the chunk SDL_mixer reads
// only gives the clip's length. A clip longer than half a second is read from its file as
// it plays, ahead of the audio thread by the stream reader's thread (the file is read ahead into
// the page cache when it loads).
#include <map>
#include <memory>
#include <set>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/Limiter.h"
#include "runtime/audio/Resample.h"
#include "runtime/audio/StreamReader.h"

struct Mix_Chunk;

class MixerAudio : public AudioMixer {
public:
    // read: how streamed clips' files are read (pread; a test's slow or failing one).
    explicit MixerAudio(MonoClip::FileRead read = {}) : read_(std::move(read)) {}
    ~MixerAudio();
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // Opens the audio device, or the dummy driver when no device opens; false when neither does.
    // notes says what happened (the device's failure before the fallback).
    bool Open(std::string& notes);
    const std::string& Driver() const override { return driver_; }

    // Decodes a clip once; false with the reason in error.
    bool Load(const std::string& name, const std::string& path, std::string& error) override;
    // Starts a clip on a free channel for owner, already at its volume (0..1) and pan (-1..1);
    // -1 when it cannot (no free channel, the file does not decode).
    int Start(const std::string& name, const std::string& path, bool loop, const void* owner, float volume, float pan) override;
    // Whether the channel still voices owner's sound (not ended, not reused).
    bool Voices(int channel, const void* owner) const override;
    void Halt(int channel) override;
    void HaltAll() override;
    void Pause(int channel, bool paused) override;
    // volume 0..1, pan -1..1.
    void SetMix(int channel, float volume, float pan) override;
    int PlayingChannels() const override;
    // The master bus limiter (runs on the audio thread; null until the device is open).
    const Limiter* MasterLimiter() const { return limiter_.get(); }
    // Reads streamed clips ahead of the audio thread (null until the device is open).
    StreamReader* Reader() { return reader_.get(); }

    // What a channel plays: the clip and how far in, in its own frames (written before it starts).
    struct Playing {
        const MonoClip* clip = nullptr;
        double at = 0.0;
        bool loop = false;
        int channels = 2;
        StreamRing* ring = nullptr;      // a streamed clip's frames around its place
        StreamReader* reader = nullptr;  // woken when the ring has room
    };

private:
    bool open_ = false;
    int deviceChannels_ = 2;
    int deviceRate_ = 44100;
    void* silence_ = nullptr;   // read-only zero pages: the chunks' bytes, never resident
    size_t silenceBytes_ = 0;
    std::map<std::string, MonoClip> clips_;
    std::vector<Playing> playing_;  // per channel
    std::string driver_;
    std::unique_ptr<Limiter> limiter_;
    MonoClip::FileRead read_;
    std::unique_ptr<StreamReader> reader_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::vector<const void*> owners_;  // per channel
    std::set<std::string> failed_;     // clips whose file did not decode, reported once
};
