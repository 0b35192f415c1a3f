#pragma once
// Timed sequences: member coroutines of a behaviour that pause on game time or for one frame.
//   Sequence StartingSequence() { co_await Wait(1.5f); ...; co_await NextFrame(); }
// Start them with Behaviour::StartSequence. A stopped or discarded sequence never resumes.
#include <coroutine>
#include <exception>
#include <utility>

class Sequence {
public:
    struct promise_type {
        enum class Pause { None, Seconds, Frame };
        Pause pause = Pause::None;  // what the last co_await asked for
        float seconds = 0.0f;       // game seconds, for Pause::Seconds

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Sequence() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// co_await Wait(s): resume once s seconds of game time have passed (stands still at time scale 0).
struct Wait {
    constexpr Wait(float s) noexcept : seconds(s) {}  // Wait(1.5f) also where aggregates take no parentheses (clang)
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().pause = Sequence::promise_type::Pause::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().pause = Sequence::promise_type::Pause::Frame;
    }
    void await_resume() const noexcept {}
};

// Identifies a started sequence so that it can be stopped.
using SequenceId = unsigned long long;
