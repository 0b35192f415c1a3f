/*
 * Runs keyed jobs one at a time on a low-priority thread of its own, between a begin and an end
 * callback called on that same thread. Add queues a key once, Claim takes a key back for the
 * caller, and Finish asks the thread to stop. The state they share is guarded by mutex_, and
 * changed_ wakes whoever waits on it.
 */
#include "runtime/render/WarmUp.h"

#include <SDL2/SDL.h>

WarmUpQueue::WarmUpQueue(std::function<bool()> begin, std::function<void()> end)
    : begin_(std::move(begin)), end_(std::move(end)) {
    // An SDL thread, not a std::thread: SDL frees its own per-thread state when its thread ends.
    thread_ = SDL_CreateThread(&WarmUpQueue::Main, "shader warm-up", this);
    // Without a thread Ended is true at once and added jobs simply never run.
    if (!thread_) ended_ = true;
}

WarmUpQueue::~WarmUpQueue() {
    // A job already running is completed before the wait returns; those still queued are dropped.
    Finish();
    if (thread_) SDL_WaitThread(thread_, nullptr);
}

int WarmUpQueue::Main(void* self) {
    static_cast<WarmUpQueue*>(self)->Loop();
    return 0;
}

void WarmUpQueue::Loop() {
    // Only what the game's own threads leave: the frame's rasterising must not wait for it.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    const bool ready = begin_();
    std::unique_lock<std::mutex> lock(mutex_);
    while (ready) {
        changed_.wait(lock, [this] { return finishing_ || !pending_.empty(); });
        if (finishing_) break;
        Job job = std::move(pending_.front());
        pending_.pop_front();
        // Set under the same lock that takes the job off the queue, so Claim finds it either
        // pending or running.
        running_ = job.key;
        lock.unlock();
        job.run();
        lock.lock();
        ran_.insert(running_);
        running_.clear();
        changed_.notify_all();
    }
    pending_.clear();
    lock.unlock();
    if (ready) end_();
    lock.lock();
    ended_ = true;
}

void WarmUpQueue::Add(const std::string& key, std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finishing_ || !seen_.insert(key).second) return;
    pending_.push_back({key, std::move(job)});
    changed_.notify_all();
}

// On return the key's job has either finished or will never run.
void WarmUpQueue::Claim(const std::string& key) {
    std::unique_lock<std::mutex> lock(mutex_);
    seen_.insert(key);
    std::erase_if(pending_, [&](const Job& j) { return j.key == key; });
    changed_.wait(lock, [&] { return running_ != key; });
}

void WarmUpQueue::Finish() {
    std::lock_guard<std::mutex> lock(mutex_);
    finishing_ = true;
    changed_.notify_all();
}

bool WarmUpQueue::Ended() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
}

std::set<std::string> WarmUpQueue::Ran() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ran_;
}
