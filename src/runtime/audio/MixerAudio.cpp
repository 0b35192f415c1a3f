#include "runtime/audio/MixerAudio.h"
#include "runtime/audio/ClipLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

constexpr int kChannels = 32;
constexpr double kStreamLongerThanSeconds = 0.5;  // a blip is held whole; the ward's 57 clips are all longer
constexpr size_t kLongestClipBytes = size_t(512) << 20;  // of device float: over 25 minutes of stereo

// driver: a named one in place of SDL's choice, switched to directly rather than by a hint: this
// runs beside the main thread, and SDL's hints are not safe to change from two threads.
bool TryOpen(std::string& error, const char* driver = nullptr) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (driver && SDL_AudioInit(driver) != 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Float, and kept float whatever the device takes (SDL converts after the mix): a float sum
    // does not saturate, so the limiter sees the true peaks.
    if (Mix_OpenAudioDevice(44100, AUDIO_F32SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void Limit(int, void* stream, int bytes, void* limiter) {
    auto& l = *static_cast<Limiter*>(limiter);
    l.Process(static_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)) / l.Channels());
}

// After the mix: one wake of the stream reader for all the channels that read on.
void ReadOn(int, void*, int, void* reader) { static_cast<StreamReader*>(reader)->WakeIfWanted(); }

// A channel's first effect: its silent bytes become the clip's samples at the channel's place.
void Widen(int, void* stream, int bytes, void* playing) {
    auto& p = *static_cast<MixerAudio::Playing*>(playing);
    if (!p.clip || p.clip->Frames() == 0) return;
    auto* out = static_cast<float*>(stream);
    const int frames = bytes / static_cast<int>(sizeof(float)) / p.channels;
    p.clip->Read(p.at, p.loop, out, frames, p.channels, p.ring);
    if (p.ring && p.ring->Room()) p.reader->WantRead();
    for (int f = 0; f < frames; ++f)
        for (int c = 1; c < p.channels; ++c) out[f * p.channels + c] = out[f * p.channels];
}

}  // namespace

MixerAudio::~MixerAudio() {
    if (!open_) return;
    reader_->Stop();  // before the clips it reads go, and while the device it halts is open
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (silence_) munmap(silence_, silenceBytes_);
}

bool MixerAudio::Open(std::string& notes) {
    std::string error;
    if (!TryOpen(error)) {
        notes = "audio: no sound device (" + error + "); using the dummy driver";
        if (!TryOpen(error, "dummy")) {
            notes += "; that failed too (" + error + "): no sound";
            return false;
        }
    }
    open_ = true;
    // SDL_mixer marks a pause with the tick count, and a count of 0 reads as not paused.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    int frequency = 44100, channels = 2;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    deviceRate_ = frequency, deviceChannels_ = channels;
    void* zeros = mmap(nullptr, kLongestClipBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (zeros != MAP_FAILED) silence_ = zeros, silenceBytes_ = kLongestClipBytes;
    limiter_ = std::make_unique<Limiter>(frequency, channels);
    Mix_RegisterEffect(MIX_CHANNEL_POST, &Limit, nullptr, limiter_.get());
    driver_ = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    owners_.assign(static_cast<size_t>(Mix_AllocateChannels(kChannels)), nullptr);
    playing_.assign(owners_.size(), Playing{});
    // A channel whose file fails is halted (the reader checks under its lock that it still plays that sound).
    const auto fromFile = [](int fd, void* to, size_t bytes, off_t at, bool wait) -> ssize_t {
        if (wait) return pread(fd, to, bytes, at);
        iovec span{to, bytes};
        return preadv2(fd, &span, 1, at, RWF_NOWAIT);
    };
    reader_ = std::make_unique<StreamReader>(static_cast<int>(owners_.size()), read_ ? read_ : fromFile,
                                             [](int channel) { Mix_HaltChannel(channel); });
    Mix_RegisterEffect(MIX_CHANNEL_POST, &ReadOn, nullptr, reader_.get());
    return true;
}

bool MixerAudio::Load(const std::string& name, const std::string& path, std::string& error) {
    if (!open_) return false;
    if (chunks_.count(name)) return true;
    MonoClip clip;
    WavInfo info;
    const bool stream = ReadWavInfo(path, info, error) && info.channels == 1 && info.bitsPerSample == 16 &&
                        info.seconds > kStreamLongerThanSeconds;
    if (stream ? !clip.Stream(path, info.dataOffset, info.frames, info.sampleRate, error)
               : !DecodeMonoClip(path, 0, clip.samples, error, &clip.rate))
        return false;
    clip.ReadAt(deviceRate_);
    const size_t bytes = clip.OutFrames() * sizeof(float) * static_cast<size_t>(deviceChannels_);
    if (!silence_ || bytes > silenceBytes_ || bytes > 0xffffffffu) {
        error = path + ": too long to play";
        return false;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(static_cast<Uint8*>(silence_), static_cast<Uint32>(bytes));
    if (!chunk) {
        error = path + ": " + Mix_GetError();
        return false;
    }
    clips_[name] = std::move(clip);
    chunks_[name] = chunk;
    return true;
}

int MixerAudio::Start(const std::string& name, const std::string& path, bool loop, const void* owner, float volume,
                      float pan) {
    std::string error;
    if (!Load(name, path, error)) {
        if (!error.empty() && failed_.insert(name).second) std::fprintf(stderr, "audio: %s\n", error.c_str());
        return -1;
    }
    // Pick the free channel ourselves so its level is set before the first sample plays; only
    // this thread starts channels, so it stays free until then.
    int channel = 0;
    while (channel < static_cast<int>(owners_.size()) && Mix_Playing(channel)) ++channel;
    if (channel == static_cast<int>(owners_.size())) return -1;
    // The clip's samples first, then the pan: effects run in the order they were added.
    Mix_UnregisterAllEffects(channel);
    Playing& p = playing_[channel];
    p.clip = &clips_[name], p.at = 0.0, p.loop = loop, p.channels = deviceChannels_;
    if (p.clip->Streamed())
        p.ring = &reader_->Begin(channel, *p.clip, loop), p.reader = reader_.get();
    else
        reader_->End(channel), p.ring = nullptr;
    Mix_RegisterEffect(channel, &Widen, nullptr, &playing_[channel]);
    SetMix(channel, volume, pan);
    if (Mix_PlayChannel(channel, chunks_[name], loop ? -1 : 0) != channel) return -1;
    // A read that failed before the play began had no channel to halt yet.
    if (p.ring && p.ring->Failed()) {
        Mix_HaltChannel(channel);
        return -1;
    }
    owners_[channel] = owner;
    return channel;
}

bool MixerAudio::Voices(int channel, const void* owner) const {
    return channel >= 0 && channel < static_cast<int>(owners_.size()) && owners_[channel] == owner &&
           Mix_Playing(channel);
}

void MixerAudio::Halt(int channel) {
    if (channel < 0 || channel >= static_cast<int>(owners_.size())) return;
    Mix_HaltChannel(channel);
    reader_->End(channel);
    owners_[channel] = nullptr;
}

void MixerAudio::HaltAll() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (int channel = 0; channel < static_cast<int>(owners_.size()); ++channel) reader_->End(channel);
    std::fill(owners_.begin(), owners_.end(), nullptr);
}

void MixerAudio::Pause(int channel, bool paused) {
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void MixerAudio::SetMix(int channel, float volume, float pan) {
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    const auto side = [](float gain) { return static_cast<Uint8>(std::lround(255.0f * gain)); };
    Mix_SetPanning(channel, side(LeftGain(pan)), side(RightGain(pan)));
}

int MixerAudio::PlayingChannels() const { return open_ ? Mix_Playing(-1) : 0; }
