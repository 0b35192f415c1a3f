#pragma once
// Shader work done ahead on a thread of its own, while the main thread loads the scene.
// A software rasteriser compiles a program for each way it is drawn, at the draw; the driver's
// shader cache keeps what it compiled, so the same draw in the game's own context is then a cache
// hit. Each job is a draw like one the game is about to make, keyed by what it warms. Before the
// main thread makes such a draw itself it claims the key: a job not started is dropped (the main
// thread compiles it), one running is waited for, so the same program is never compiled twice.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>

struct SDL_Thread;

class WarmUpQueue {
public:
    // begin runs first on the thread (makes its context current; false: no jobs run), end last.
    WarmUpQueue(std::function<bool()> begin, std::function<void()> end);
    ~WarmUpQueue();  // drops what has not started and waits for the job running
    WarmUpQueue(const WarmUpQueue&) = delete;
    WarmUpQueue& operator=(const WarmUpQueue&) = delete;

    // Jobs run in the order added; a key already added, run or claimed is not added again.
    void Add(const std::string& key, std::function<void()> job);
    // Before the main thread does key's work itself.
    void Claim(const std::string& key);
    // No more jobs: the thread ends after the one it runs. Returns at once.
    void Finish();
    // The thread has ended (after Finish, or when begin failed).
    bool Ended();
    // Keys whose jobs ran to the end.
    std::set<std::string> Ran();

private:
    static int Main(void* self);
    void Loop();

    struct Job {
        std::string key;
        std::function<void()> run;
    };
    std::function<bool()> begin_;
    std::function<void()> end_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> pending_;
    std::set<std::string> seen_, ran_;
    std::string running_;
    bool finishing_ = false, ended_ = false;
    SDL_Thread* thread_ = nullptr;
};
