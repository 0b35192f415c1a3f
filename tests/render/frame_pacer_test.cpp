// The live loop's frame cap: a frame waits out its slot; a late frame does not start a burst.
#include <gtest/gtest.h>

#include "runtime/render/FramePacer.h"

namespace {

// Frames that each take `work` seconds, paced: the time the n-th frame ends.
double EndOfFrames(int cap, double work, int frames) {
    FramePacer pacer;
    double now = 0.0;
    for (int i = 0; i < frames; ++i) {
        now += work;
        now += pacer.WaitAfterFrame(now, cap);
    }
    return now;
}

TEST(FramePacer, HoldsAQuickLoopToItsCapAndLeavesASlowOneAlone) {
    struct Case {
        int cap;
        double work;
        double secondsFor120;
    };
    for (const Case& c : {Case{30, 0.005, 119 / 30.0 + 0.005}, Case{60, 0.002, 119 / 60.0 + 0.002},
                          Case{60, 0.05, 120 * 0.05}, Case{0, 0.002, 120 * 0.002}})
        EXPECT_NEAR(EndOfFrames(c.cap, c.work, 120), c.secondsFor120, 1e-6) << c.cap << " fps, " << c.work << " s a frame";
}

TEST(FramePacer, AStallIsNotMadeUpByABurst) {
    FramePacer pacer;
    const double slot = 1.0 / 30;
    EXPECT_EQ(pacer.WaitAfterFrame(0.0, 30), 0.0);
    EXPECT_NEAR(pacer.WaitAfterFrame(0.01, 30), slot - 0.01, 1e-9);
    // A half-second stall: the next frame goes at once, the one after waits a whole slot again.
    EXPECT_EQ(pacer.WaitAfterFrame(0.6, 30), 0.0);
    EXPECT_NEAR(pacer.WaitAfterFrame(0.6, 30), slot, 1e-9);
    // Switching to unlimited and back starts afresh too.
    EXPECT_EQ(pacer.WaitAfterFrame(0.7, 0), 0.0);
    EXPECT_EQ(pacer.WaitAfterFrame(0.7, 60), 0.0);
    EXPECT_NEAR(pacer.WaitAfterFrame(0.7, 60), 1.0 / 60, 1e-9);
}

}  // namespace
