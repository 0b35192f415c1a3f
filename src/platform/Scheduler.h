#pragma once
// Delayed calls and running sequences of one scene, on game time.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "MethodKey.h"
#include "Sequence.h"

class Behaviour;
struct Time;

class Scheduler {
public:
    // Counts the game time of this clock.
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls fn after delay seconds of game time; then every period seconds when period > 0.
    void Invoke(Behaviour* owner, MethodKey key, std::function<void()> fn, float delay, float period);
    void CancelInvoke(Behaviour* owner, const MethodKey& key);
    void CancelAllInvokes(Behaviour* owner);
    bool IsInvoking(const Behaviour* owner, const MethodKey& key) const;
    size_t PendingInvokes() const { return calls_.size(); }

    // Runs the sequence up to its first pause, then keeps it until it ends or is stopped.
    SequenceId Start(Behaviour* owner, Sequence sequence);
    void Stop(SequenceId id);
    void StopAll(Behaviour* owner);
    bool IsRunning(SequenceId id) const;
    size_t RunningSequences() const;

    // Runs the calls that are due, in order of due time, then resumes the sequences that are due.
    void Tick();
    // Drops every call and sequence (scene discard).
    void Clear();

private:
    struct Call {
        Behaviour* owner;
        MethodKey key;
        std::function<void()> fn;
        double period;
    };
    struct Running {
        SequenceId id;
        Behaviour* owner;
        Sequence::Handle handle;
        double wakeAt = 0.0;     // game time
        bool waitFrame = false;  // resume at the first tick after yieldTick
        long long yieldTick = 0;
        bool executing = false;
        bool stopped = false;
    };
    void Resume(Running& r);
    void Drop(Running& r);

    const Time& time_;
    long long tick_ = 0;
    uint64_t nextCallSeq_ = 0;
    std::map<std::pair<double, uint64_t>, Call> calls_;
    SequenceId nextSequenceId_ = 1;
    std::vector<std::unique_ptr<Running>> running_;
};
