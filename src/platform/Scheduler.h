#pragma once
// Delayed calls and running sequences of one scene, on game time.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "MethodKey.h"
#include "Sequence.h"

class Behaviour;

class Scheduler {
public:
    Scheduler() = default;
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

    // Advances to game time now: runs due calls in order of due time, then resumes due sequences.
    void Tick(double now);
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
        double wakeAt;      // game time
        bool waitFrame;     // resume at the next tick whatever the time
        bool stopped;
    };
    void Resume(Running& r);
    void Schedule(Running& r);

    double now_ = 0.0;
    uint64_t nextCallSeq_ = 0;
    std::map<std::pair<double, uint64_t>, Call> calls_;
    SequenceId nextSequenceId_ = 1;
    std::vector<Running> running_;
    bool ticking_ = false;
};
