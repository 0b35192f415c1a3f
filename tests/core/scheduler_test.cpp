// Delayed calls and sequences on game time: pausing, stopping, periods, scene changes.
#include <gtest/gtest.h>

#include "CoreTestSupport.h"

namespace {

// The scene that replaces the Counter one in the scene-change test; it has no Counter, so nothing
// in it writes to that test's log.
const char* kOneProbe = R"({"objects": [ {"name": "A", "components": [ {"type": "Probe", "label": "a"} ]} ]})";

// Held by a sequence's frame to show when the frame is destroyed: the count is 1 while the frame
// exists and 0 once it is gone. The int must outlive the frame, because the destructor writes to
// it.
struct Tracker {
    int* alive;
    explicit Tracker(int* a) : alive(a) { ++*alive; }
    ~Tracker() { --*alive; }
};

// The log is taken by reference and written after each wait, so it must outlive the running
// sequence. The tracker is a local of the coroutine, so it lives across the waits and goes when
// the body ends or the suspended frame is destroyed.
Sequence Steps(Probe& p, std::vector<std::string>& log, int* alive = nullptr) {
    std::unique_ptr<Tracker> t;
    if (alive) t = std::make_unique<Tracker>(alive);
    log.push_back("begin");
    co_await Wait(1.5f);
    log.push_back("after 1.5");
    co_await NextFrame();
    log.push_back("next frame");
    co_await Wait(2.5f);
    log.push_back("end");
    (void)p;
}

class Counter : public Probe {
public:
    void Tick() { times.push_back(GetTime().time); }
    void Once() { ++once; }
    // Counts before cancelling, so a second run after the cancel would show as 2.
    void CancelSelf() {
        ++cancelled;
        CancelInvoke(&Counter::CancelSelf);
    }
    std::vector<double> times;
    int once = 0;
    int cancelled = 0;
};

struct SchedulerTest : ::testing::Test {
    CoreWorld world;
    Counter* counter = nullptr;
    // Counter is registered before the load because the scene text names that type.
    void SetUp() override {
        world.runtime->registry.Add<Counter>("Counter");
        ASSERT_EQ(world.LoadText(R"({"objects": [ {"name": "C", "components": [ {"type": "Counter"} ]} ]})"), "");
        counter = world.scene().Find("C")->GetComponent<Counter>();
    }
};

TEST_F(SchedulerTest, SequenceRunsToFirstWaitAtOnceAndFollowsGameTime) {
    std::vector<std::string> log;
    counter->StartSequence(Steps(*counter, log));
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    // At 60 frames a second this stops at frame 89 (1.483 s), one short of the 1.5 s wait.
    world.Seconds(1.49f);
    EXPECT_EQ(log.size(), 1u);
    world.Frames(1);  // 1.5 s
    EXPECT_EQ(log.back(), "after 1.5");
    world.Frames(1);
    EXPECT_EQ(log.back(), "next frame");
    // This wait counts from the frame that logged "next frame", about 1.517 s, so it ends near
    // 4.017 s.
    world.Seconds(2.5f);
    EXPECT_EQ(log.back(), "end");
}

TEST_F(SchedulerTest, TimeScaleZeroFreezesWaitsAndCallsButNotFrames) {
    std::vector<std::string> log;
    counter->StartSequence(Steps(*counter, log));
    counter->Invoke(&Counter::Once, 1.0f);
    world.Seconds(0.5f);
    world.engine().GetTime().timeScale = 0.0f;
    const long long frames = world.engine().GetTime().frameCount;
    // Seconds counts frames here, not scaled time: 30 s is 1800 frames although game time stands
    // at 0.5 s.
    world.Seconds(30.0f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(counter->once, 0);
    EXPECT_EQ(world.engine().GetTime().frameCount, frames + 1800);
    world.engine().GetTime().timeScale = 1.0f;
    // 0.5 s before the freeze and 0.51 s after it make 1.01 s of game time, just past the call's 1
    // s.
    world.Seconds(0.51f);
    EXPECT_EQ(counter->once, 1);
    world.Seconds(0.47f);  // 1.483 s of game time
    EXPECT_EQ(log.size(), 1u);
    world.Frames(1);  // 1.5 s
    EXPECT_EQ(log.back(), "after 1.5");
}

TEST_F(SchedulerTest, StoppedSequenceNeverResumesAndFreesItsFrame) {
    std::vector<std::string> log;
    int alive = 0;
    SequenceId id = counter->StartSequence(Steps(*counter, log, &alive));
    EXPECT_EQ(alive, 1);
    counter->StopSequence(id);
    // Checked before any further frame runs, so stopping must destroy the frame itself rather than
    // leave it to a later update.
    EXPECT_EQ(alive, 0);
    world.Seconds(10.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
}

TEST_F(SchedulerTest, OverlappingSequencesOfOneObjectBothRun) {
    std::vector<std::string> a, b;
    counter->StartSequence(Steps(*counter, a));
    world.Seconds(1.0f);
    counter->StartSequence(Steps(*counter, b));
    // The second sequence starts 1 s into the first one's 1.5 s wait. They end near 4.02 s and
    // 5.02 s, both inside the 6 s run.
    world.Seconds(5.0f);
    EXPECT_EQ(a.back(), "end");
    EXPECT_EQ(b.back(), "end");
}

TEST_F(SchedulerTest, RepeatingCallKeepsItsPeriodAndCancels) {
    counter->InvokeRepeating(&Counter::Tick, 2.0f, 0.75f);
    world.Seconds(10.0f);
    ASSERT_EQ(counter->times.size(), 11u);  // 2.0, 2.75, ... 9.5
    // A call runs in the first frame at or after its due time, so it may be up to 1/60 s late. The
    // bound stays the same for every i, so a delay that adds up over the periods fails here.
    for (size_t i = 0; i < counter->times.size(); ++i)
        EXPECT_NEAR(counter->times[i], 2.0 + 0.75 * i, 1.0 / 60.0 + 1e-6) << i;
    EXPECT_TRUE(counter->IsInvoking(&Counter::Tick));
    counter->CancelInvoke(&Counter::Tick);
    world.Seconds(5.0f);
    EXPECT_EQ(counter->times.size(), 11u);
    EXPECT_FALSE(counter->IsInvoking(&Counter::Tick));
}

TEST_F(SchedulerTest, RepeatingCallCanCancelItselfFromInside) {
    counter->InvokeRepeating(&Counter::CancelSelf, 0.1f, 0.1f);
    // Without the cancel, a 0.1 s period would give about twenty runs in 2 s.
    world.Seconds(2.0f);
    EXPECT_EQ(counter->cancelled, 1);
}

TEST_F(SchedulerTest, DeactivationStopsSequencesButNotDelayedCalls) {
    std::vector<std::string> log;
    counter->StartSequence(Steps(*counter, log));
    counter->Invoke(&Counter::Once, 1.0f);
    counter->Object().SetActive(false);
    // Long enough for both: the call is due at 1 s and the sequence would have logged again at 1.5
    // s.
    world.Seconds(3.0f);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(counter->once, 1);
}

TEST_F(SchedulerTest, SceneChangeDiscardsCallsAndSequences) {
    std::vector<std::string> log;
    int alive = 0;
    counter->StartSequence(Steps(*counter, log, &alive));
    counter->Invoke(&Counter::Once, 1.0f);
    // The load destroys the Counter, so the fixture's counter pointer must not be used after this
    // line.
    ASSERT_EQ(world.LoadText(kOneProbe, "other"), "");
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(world.scene().GetScheduler().PendingInvokes(), 0u);
    EXPECT_EQ(world.scene().GetScheduler().RunningSequences(), 0u);
    world.Seconds(5.0f);  // the old objects are gone; nothing of theirs may run
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SchedulerTest, ARepeatingCallKeepsToItsDueTimesNotToTheFramesItRanIn) {
    // 0.025 s is one and a half frames: re-queued from the frame it ran in, it would run every
    // second frame (30 times a second) instead of 40.
    counter->InvokeRepeating(&Counter::Tick, 0.025f, 0.025f);
    world.Seconds(1.0f);
    // 1 s holds 40 periods of 0.025 s, the last due right at the end, so rounding may move it in
    // or out.
    EXPECT_NEAR(static_cast<int>(counter->times.size()), 40, 1);
}

}  // namespace
