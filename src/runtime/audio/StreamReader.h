#pragma once
// Keeps the frames of streamed clips read ahead of the audio thread, so the audio thread never
// waits on a file. Each channel has a small ring: this thread fills it from the clip's file, the
// audio thread reads it and says how far it got. Between the two there are only atomics; the
// audio thread takes no lock and allocates nothing. Frames the reader has not brought in time
// play as silence (counted, and said once); a read that fails stops the channel and names the file.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "runtime/audio/Resample.h"

// A channel's ring of frames, indexed by the clip's frame counted on over loops (a loop's second
// pass starts at its length, not 0).
class StreamRing {
public:
    static constexpr int64_t FRAMES = 4096;  // ~90 ms at 44.1 kHz: a read may take milliseconds

    // The audio thread's side.
    // count frames from frame first on, or nullptr when the reader has not brought them (yet).
    const int16_t* Span(int64_t first, int count) const {
        if (first < needed_.load(std::memory_order_relaxed) ||
            first + count > filled_.load(std::memory_order_acquire))
            return nullptr;
        return &frames_[static_cast<size_t>(first & (FRAMES - 1))];
    }
    // Frames before first are not needed any more.
    void Release(int64_t first) {
        if (first > needed_.load(std::memory_order_relaxed)) needed_.store(first, std::memory_order_release);
    }
    // Whether half the ring is free to read into (worth waking the reader for).
    bool Room() const {
        return needed_.load(std::memory_order_relaxed) + FRAMES - filled_.load(std::memory_order_relaxed) >= FRAMES / 2;
    }
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    void Missed(int frames) { missed_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed); }
    // Where the current pass of a loop starts, and whether a frame has played yet (audio thread only).
    int64_t passStart = 0;
    bool started = false;

private:
    friend class StreamReader;
    // The first TAPS frames are kept again past the end, so a span never wraps.
    std::array<int16_t, FRAMES + MonoClip::TAPS> frames_{};
    std::atomic<int64_t> filled_{FRAMES};  // frames before this are held (from needed_ on); idle: full
    std::atomic<int64_t> needed_{0};  // frames before this are not needed
    std::atomic<bool> failed_{false};
    std::atomic<uint64_t> missed_{0};  // frames that played silent for want of data
    // The reader's bookkeeping, under its lock.
    const MonoClip* clip_ = nullptr;
    bool loop_ = false;
    uint64_t play_ = 0;  // which play the ring serves: a read for an earlier one is thrown away
};

class StreamReader {
public:
    // onFailed(ring) runs on the reader thread when a ring's file read fails.
    StreamReader(int rings, MonoClip::FileRead read, std::function<void(int)> onFailed);
    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;

    // Readies ring for a play of clip from its first frame: what of it is in memory already is
    // taken at once, and the reader is woken for what is not. The channel must not be playing
    // (the audio thread does not touch the ring meanwhile).
    StreamRing& Begin(int ring, const MonoClip& clip, bool loop);
    // Stops filling the ring (its channel is not playing).
    void End(int ring);
    // Asks the reader to read on: an atomic flag and a semaphore, safe on the audio thread.
    void Wake();
    // On the audio thread: a ring wants reading, and the wake once the mix is done.
    void WantRead() { wanted_.store(true, std::memory_order_relaxed); }
    void WakeIfWanted() {
        if (wanted_.exchange(false, std::memory_order_relaxed)) Wake();
    }
    // Waits until the reader has made a pass that began after this call.
    void Settle();
    // Frames played silent because they were not read in time, over all channels.
    uint64_t MissedFrames() const;
    // Joins the thread; nothing is read after it returns.
    void Stop();

private:
    void Run();
    void Pass();
    void Commit(StreamRing& r, int64_t from, int64_t count, const int16_t* frames);

    MonoClip::FileRead read_;
    std::function<void(int)> onFailed_;
    std::vector<std::unique_ptr<StreamRing>> rings_;
    std::vector<int16_t> scratch_;  // read into outside the lock
    std::vector<int16_t> start_;    // a play's first frames, read by Begin
    std::mutex lock_;               // the rings' bookkeeping; never taken by the audio thread
    uint64_t plays_ = 0;
    bool saidMissed_ = false;
    std::atomic<bool> pending_{false}, stopping_{false}, wanted_{false};
    std::counting_semaphore<1> wake_{0};
    std::mutex passLock_;
    std::condition_variable passDone_;
    uint64_t passesBegun_ = 0, passesDone_ = 0;
    std::thread thread_;
};
