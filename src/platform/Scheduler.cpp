/*
 * Runs delayed calls and coroutines against one game clock. Calls sit in a map keyed by due time
 * and then by a running number, so those due at the same moment run in the order they were queued.
 * Start runs a sequence up to its first pause, and Tick resumes it from there. An ended or stopped
 * sequence leaves an entry with an empty handle, which Tick sweeps out once its loop is over.
 */
#include "Scheduler.h"

#include <algorithm>
#include <cassert>

#include "Time.h"

namespace {
// Frames of 1/60 s do not add up exactly; a due time this close counts as reached.
constexpr double kEpsilon = 1e-6;
// A repeating call moves on by at least this much, so the loop in Tick ends even for a tiny
// period.
constexpr double kMinPeriod = 1e-4;
}  // namespace

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Invoke(Behaviour* owner, MethodKey key, std::function<void()> fn, float delay, float period) {
    const double due = time_.time + std::max(0.0f, delay);
    calls_.emplace(std::make_pair(due, nextCallSeq_++), Call{owner, std::move(key), std::move(fn), period});
}

void Scheduler::CancelInvoke(Behaviour* owner, const MethodKey& key) {
    std::erase_if(calls_, [&](const auto& e) { return e.second.owner == owner && e.second.key == key; });
}

void Scheduler::CancelAllInvokes(Behaviour* owner) {
    std::erase_if(calls_, [&](const auto& e) { return e.second.owner == owner; });
}

bool Scheduler::IsInvoking(const Behaviour* owner, const MethodKey& key) const {
    for (const auto& [when, call] : calls_)
        if (call.owner == owner && call.key == key) return true;
    return false;
}

SequenceId Scheduler::Start(Behaviour* owner, Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h) return 0;
    auto r = std::make_unique<Running>();
    r->id = nextSequenceId_++;
    r->owner = owner;
    r->handle = h;
    // The entry lives on the heap, so this reference holds even if the sequence starts others and
    // running_ grows.
    Running& ref = *r;
    running_.push_back(std::move(r));
    Resume(ref);  // runs up to its first pause now
    return ref.id;
}

void Scheduler::Resume(Running& r) {
    r.executing = true;
    r.handle.promise().pause = Sequence::promise_type::Pause::None;
    r.handle.resume();
    r.executing = false;
    if (r.stopped || r.handle.done()) {
        Drop(r);
        return;
    }
    const auto& p = r.handle.promise();
    // A pause on anything but seconds counts as a frame wait; wakeAt is then not looked at.
    r.waitFrame = p.pause != Sequence::promise_type::Pause::Seconds;
    r.wakeAt = time_.time + std::max(0.0f, p.seconds);
    r.yieldTick = tick_;
}

void Scheduler::Drop(Running& r) {
    if (r.handle) r.handle.destroy();
    r.handle = {};
    r.stopped = true;
}

void Scheduler::Stop(SequenceId id) {
    for (auto& r : running_)
        if (r->id == id && r->handle) {
            // A sequence that stops itself is only marked, because its frame must not be destroyed
            // while it runs; Resume drops it at its next pause.
            r->stopped = true;
            if (!r->executing) Drop(*r);
        }
}

void Scheduler::StopAll(Behaviour* owner) {
    for (auto& r : running_)
        if (r->owner == owner && r->handle) {
            r->stopped = true;
            if (!r->executing) Drop(*r);
        }
}

bool Scheduler::IsRunning(SequenceId id) const {
    for (const auto& r : running_)
        if (r->id == id) return r->handle && !r->stopped;
    return false;
}

size_t Scheduler::RunningSequences() const {
    size_t n = 0;
    for (const auto& r : running_) n += (r->handle && !r->stopped) ? 1 : 0;
    return n;
}

void Scheduler::Tick() {
    const double now = time_.time;
    // Delayed calls, in order of due time; a repeating one is re-queued before it runs so that
    // cancelling it from inside its own call works.
    while (!calls_.empty() && calls_.begin()->first.first <= now + kEpsilon) {
        auto node = calls_.extract(calls_.begin());
        Call& call = node.mapped();
        // A copy, since the call may cancel itself and so erase the queued entry that holds the
        // original.
        std::function<void()> fn = call.fn;
        if (call.period > 0.0) {
            // Counted from the due time, not from now, so lateness does not add up: due at 1.0
            // with period 0.5 and now 2.1, it runs for 1.0, 1.5 and 2.0 in this tick and is next
            // due at 2.5.
            const double next = node.key().first + std::max(call.period, kMinPeriod);
            node.key() = {next, nextCallSeq_++};
            calls_.insert(std::move(node));
        }
        fn();
    }
    // Sequences: each at most once per tick; ones started during this tick wait for the next.
    const size_t count = running_.size();
    for (size_t i = 0; i < count; ++i) {
        Running& r = *running_[i];
        if (!r.handle || r.stopped) continue;
        // A frame pause taken while tick_ is 7 sits out that tick and resumes when tick_ is 8.
        const bool due = r.waitFrame ? r.yieldTick < tick_ : r.wakeAt <= now + kEpsilon;
        if (due) Resume(r);
    }
    std::erase_if(running_, [](const auto& r) { return !r->handle; });
    ++tick_;
}

// Must not be called from inside a running sequence, whose frame would be destroyed under it.
void Scheduler::Clear() {
    calls_.clear();
    for (auto& r : running_) {
        assert(!r->executing);
        Drop(*r);
    }
    running_.clear();
}
