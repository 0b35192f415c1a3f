#include "runtime/audio/StreamReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <pthread.h>

StreamReader::StreamReader(int rings, MonoClip::FileRead read, std::function<void(int)> onFailed)
    : read_(std::move(read)), onFailed_(std::move(onFailed)), scratch_(StreamRing::FRAMES), start_(StreamRing::FRAMES) {
    for (int i = 0; i < rings; ++i) rings_.push_back(std::make_unique<StreamRing>());
    thread_ = std::thread([this] { Run(); });
}

StreamReader::~StreamReader() { Stop(); }

void StreamReader::Stop() {
    if (!thread_.joinable()) return;
    stopping_.store(true);
    Wake();
    thread_.join();
}

StreamRing& StreamReader::Begin(int ring, const MonoClip& clip, bool loop) {
    StreamRing& r = *rings_[static_cast<size_t>(ring)];
    {
        std::lock_guard lock(lock_);
        r.clip_ = &clip, r.loop_ = loop, r.play_ = ++plays_;
        // Before the first frame any read of the clip can want (a resampling kernel's taps).
        r.filled_.store(-MonoClip::TAPS), r.needed_.store(-MonoClip::TAPS);
        r.failed_.store(false);
        r.passStart = 0, r.started = false;
        // The file was read ahead at load: its start is most often in memory, and taken from there
        // the first frames are ready before the device asks. Whatever would wait is the reader's.
        int error = 0;
        if (clip.ReadFile(-MonoClip::TAPS, StreamRing::FRAMES, loop, start_.data(), read_, error, false))
            Commit(r, -MonoClip::TAPS, StreamRing::FRAMES, start_.data());
    }
    if (r.Room()) Wake();
    return r;
}

void StreamReader::End(int ring) {
    StreamRing& r = *rings_[static_cast<size_t>(ring)];
    std::lock_guard lock(lock_);
    r.clip_ = nullptr, r.play_ = ++plays_;
    r.filled_.store(r.needed_.load() + StreamRing::FRAMES);  // nothing to read: the reader passes it by
}

void StreamReader::Wake() {
    // One release per wake-up: the semaphore never counts past one.
    if (!pending_.exchange(true)) wake_.release();
}

void StreamReader::Settle() {
    uint64_t after;
    {
        std::lock_guard lock(passLock_);
        after = passesBegun_ + 1;
    }
    Wake();
    std::unique_lock lock(passLock_);
    passDone_.wait(lock, [&] { return passesDone_ >= after; });
}

uint64_t StreamReader::MissedFrames() const {
    uint64_t sum = 0;
    for (const auto& r : rings_) sum += r->missed_.load(std::memory_order_relaxed);
    return sum;
}

void StreamReader::Run() {
    // At the normal priority: a lower one falls behind on a busy core (tried: nice 5 and 10,
    // SCHED_BATCH, SCHED_IDLE), and the audio thread gains little from it.
    pthread_setname_np(pthread_self(), "nw-audio-read");
    for (;;) {
        wake_.acquire();
        pending_.exchange(false);  // wakes asked for from here on get a pass of their own
        if (stopping_.load()) break;
        {
            std::lock_guard lock(passLock_);
            ++passesBegun_;
        }
        Pass();
        {
            std::lock_guard lock(passLock_);
            ++passesDone_;
        }
        passDone_.notify_all();
    }
    std::lock_guard lock(passLock_);
    passesDone_ = ~uint64_t(0);  // no Settle waits on a stopped reader
    passDone_.notify_all();
}

void StreamReader::Commit(StreamRing& r, int64_t from, int64_t count, const int16_t* frames) {
    // Up to the ring's end, then on from its start; what lands in the first TAPS slots is kept
    // again past the end.
    const auto copy = [&](size_t at, const int16_t* src, size_t n) {
        std::memcpy(&r.frames_[at], src, n * 2);
        if (at < static_cast<size_t>(MonoClip::TAPS))
            std::memcpy(&r.frames_[StreamRing::FRAMES + at], src, (std::min<size_t>(at + n, MonoClip::TAPS) - at) * 2);
    };
    const auto at = static_cast<size_t>(from & (StreamRing::FRAMES - 1));
    const size_t n = static_cast<size_t>(count), first = std::min(n, static_cast<size_t>(StreamRing::FRAMES) - at);
    copy(at, frames, first);
    if (n > first) copy(0, frames + first, n - first);
    r.filled_.store(from + count, std::memory_order_release);
}

void StreamReader::Pass() {
    for (size_t i = 0; i < rings_.size(); ++i) {
        StreamRing& r = *rings_[i];
        if (r.needed_.load(std::memory_order_relaxed) + StreamRing::FRAMES <= r.filled_.load(std::memory_order_relaxed))
            continue;  // full (or idle): not worth the lock
        std::unique_lock lock(lock_);
        if (!r.clip_ || r.failed_.load()) continue;
        const MonoClip& clip = *r.clip_;
        const bool loop = r.loop_;
        const uint64_t play = r.play_;
        const int64_t needed = r.needed_.load(std::memory_order_acquire);
        // Frames the audio thread has gone past already are not read at all.
        const int64_t from = std::max(r.filled_.load(std::memory_order_relaxed), needed);
        const int64_t count = needed + StreamRing::FRAMES - from;
        if (count <= 0) continue;
        // The read happens outside the lock: a slow file holds up no new play.
        lock.unlock();
        int error = 0;
        const bool read = clip.ReadFile(from, count, loop, scratch_.data(), read_, error);
        lock.lock();
        if (r.play_ != play) continue;  // the channel was given another play meanwhile
        if (!read) {
            r.failed_.store(true, std::memory_order_release);
            std::fprintf(stderr, "audio: %s: reading the sound failed (%s); its channel stops\n", clip.Path().c_str(),
                         std::strerror(error));
            if (onFailed_) onFailed_(static_cast<int>(i));
            continue;
        }
        Commit(r, from, count, scratch_.data());
    }
    if (saidMissed_) return;
    for (const auto& r : rings_) {
        const uint64_t missed = r->missed_.load(std::memory_order_relaxed);
        if (!missed) continue;
        std::lock_guard lock(lock_);
        std::fprintf(stderr, "audio: %s: %llu frames played silent, not read from the file in time (said once)\n",
                     r->clip_ ? r->clip_->Path().c_str() : "a sound", static_cast<unsigned long long>(missed));
        saidMissed_ = true;
        return;
    }
}
