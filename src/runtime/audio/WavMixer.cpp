/*
 * Mixes voices in software and writes them to a stereo 16-bit WAV file, with time moved on by
 * Advance rather than by a device. Start loads the clip and takes a free voice; Advance turns
 * seconds into whole frames, and Mix sums the voices, limits the sum and appends it. The length is
 * known only at the end, so Close goes back and writes the header again. The first failure is kept
 * and handed out by Close.
 */
#include "runtime/audio/WavMixer.h"
#include "runtime/audio/ClipLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kChannels = 32;   // as many as the device mixer allocates
constexpr int kOutChannels = 2;
constexpr int kHeaderBytes = 44;
// Bounds the buffers Mix allocates, however long the step is.
constexpr int64_t kMaxChunk = 4096;  // sample frames mixed at a time

void Put16(std::string& s, uint16_t v) { s.push_back(char(v & 0xff)), s.push_back(char(v >> 8)); }
void Put32(std::string& s, uint32_t v) { Put16(s, uint16_t(v & 0xffff)), Put16(s, uint16_t(v >> 16)); }

// The 36 counts the header bytes after the RIFF size field: 1000 frames give 4000 bytes of data
// and a RIFF size of 4036.
std::string Header(int64_t frames) {
    const uint32_t data = static_cast<uint32_t>(frames * kOutChannels * 2);
    std::string h = "RIFF";
    Put32(h, 36 + data);
    h += "WAVEfmt ";
    Put32(h, 16);
    Put16(h, 1);  // PCM
    Put16(h, kOutChannels);
    Put32(h, WavMixer::SAMPLE_RATE);
    Put32(h, WavMixer::SAMPLE_RATE * kOutChannels * 2);
    Put16(h, kOutChannels * 2);
    Put16(h, 16);
    h += "data";
    Put32(h, data);
    return h;
}

}  // namespace

std::unique_ptr<WavMixer> WavMixer::Create(const std::string& file, std::string& error) {
    auto m = std::unique_ptr<WavMixer>(new WavMixer());
    m->file_ = file;
    m->out_.open(file, std::ios::binary | std::ios::trunc);
    if (!m->out_) {
        error = "cannot write the film's sound '" + file + "': " + std::strerror(errno);
        return nullptr;
    }
    // Holds the header's place; Close overwrites it with one of the same length.
    m->out_ << Header(0);
    m->voices_.resize(kChannels);
    return m;
}

// Finishes the file if nobody has, but the reason for a failure is lost here; call Close first to
// get it.
WavMixer::~WavMixer() {
    std::string ignored;
    Close(ignored);
}

void WavMixer::Fail(const std::string& why) {
    if (error_.empty()) error_ = "the film's sound '" + file_ + "' " + why;
}

bool WavMixer::Load(const std::string& name, const std::string& path, std::string& error) {
    if (clips_.count(name)) return true;
    // One format to mix: mono 16-bit at the film's rate.
    std::vector<int16_t> clip;
    if (!DecodeMonoClip(path, SAMPLE_RATE, clip, error)) return false;
    // Voices point at this entry while they play, and a name already loaded is never decoded over
    // it.
    clips_[name] = std::move(clip);
    return true;
}

int WavMixer::Start(const std::string& name, const std::string& path, bool loop, const void* owner, float volume,
                    float pan) {
    std::string error;
    if (!Load(name, path, error)) {
        // The message is printed once per name, but each later Start tries to decode the file
        // again.
        if (failed_.insert(name).second) std::fprintf(stderr, "audio: %s\n", error.c_str());
        return -1;
    }
    for (int c = 0; c < static_cast<int>(voices_.size()); ++c) {
        Voice& v = voices_[c];
        // A null clip marks a free voice; a paused one keeps its clip and so its place.
        if (v.clip) continue;
        v = Voice{&clips_[name], 0, loop, false, 0.0f, 0.0f, owner};
        SetMix(c, volume, pan);
        return c;
    }
    return -1;
}

bool WavMixer::Voices(int channel, const void* owner) const {
    return channel >= 0 && channel < static_cast<int>(voices_.size()) && voices_[channel].clip &&
           voices_[channel].owner == owner;
}

void WavMixer::Halt(int channel) {
    if (channel >= 0 && channel < static_cast<int>(voices_.size())) voices_[channel] = Voice{};
}

void WavMixer::HaltAll() {
    for (Voice& v : voices_) v = Voice{};
}

void WavMixer::Pause(int channel, bool paused) {
    if (channel >= 0 && channel < static_cast<int>(voices_.size())) voices_[channel].paused = paused;
}

void WavMixer::SetMix(int channel, float volume, float pan) {
    if (channel < 0 || channel >= static_cast<int>(voices_.size())) return;
    const float v = std::clamp(volume, 0.0f, 1.0f);
    voices_[channel].left = v * LeftGain(pan);
    voices_[channel].right = v * RightGain(pan);
}

int WavMixer::PlayingChannels() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.clip != nullptr;
    return n;
}

void WavMixer::Advance(double seconds) {
    // Written this way round, the test turns away NaN as well as zero and negative steps.
    if (closed_ || !(seconds > 0.0)) return;
    due_ += seconds * SAMPLE_RATE;
    // The fraction is carried over: at 44100 Hz, steps of 1/24 s are 1837.5 frames and give 1837,
    // then 1838. The small addend keeps a sum just under a whole number from losing a frame.
    const auto frames = static_cast<int64_t>(std::floor(due_ + 1e-6));
    due_ -= static_cast<double>(frames);
    for (int64_t left = frames; left > 0; left -= kMaxChunk) Mix(std::min(left, kMaxChunk));
}

void WavMixer::Mix(int64_t frames) {
    std::vector<float> sum(static_cast<size_t>(frames) * kOutChannels, 0.0f);
    for (Voice& v : voices_) {
        if (!v.clip || v.paused) continue;
        const std::vector<int16_t>& clip = *v.clip;
        for (int64_t i = 0; i < frames; ++i) {
            // Tested before the read, so a voice that ends exactly with a block still counts as
            // playing until the next one. An empty loop ends here too, as it has no frame to go
            // back to.
            if (v.at >= clip.size()) {
                if (!v.loop || clip.empty()) {
                    v = Voice{};  // ended by itself, as a device's channel does
                    break;
                }
                v.at = 0;
            }
            const float s = clip[v.at++] * (1.0f / 32768.0f);  // full scale 1, as the device's float mix
            sum[static_cast<size_t>(i) * 2] += s * v.left;
            sum[static_cast<size_t>(i) * 2 + 1] += s * v.right;
        }
    }
    // Runs with no voice playing too: silence is written, so the file's length keeps up with the
    // time advanced.
    limiter_.Process(sum.data(), static_cast<int>(frames));
    std::vector<int16_t> pcm(sum.size());
    for (size_t i = 0; i < sum.size(); ++i) {
        // Clamped before the cast because 1.0 scales to 32768, one more than 16 bits hold.
        const int16_t s = static_cast<int16_t>(std::lround(std::clamp(sum[i] * 32768.0f, -32768.0f, 32767.0f)));
        const uint16_t u = static_cast<uint16_t>(s);
        pcm[i] = static_cast<int16_t>(SDL_SwapLE16(u));
    }
    out_.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    // A failed stream stays failed, so written_ stops at the last block it accepted.
    if (!out_) Fail(std::string("stopped short: ") + (errno ? std::strerror(errno) : "write failed"));
    else written_ += frames;
}

// May be called again: later calls only repeat the first result. After a failure the header is not
// rewritten.
bool WavMixer::Close(std::string& error) {
    if (!closed_) {
        closed_ = true;
        if (error_.empty()) {
            out_.seekp(0);
            out_ << Header(written_);
            out_.close();
            // Checked after close, because closing flushes what is still buffered and may be where
            // the write fails.
            if (out_.fail()) Fail(std::string("cannot be finished: ") + (errno ? std::strerror(errno) : "write failed"));
        }
    }
    error = error_;
    return error_.empty();
}
