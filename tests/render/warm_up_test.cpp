// The shader warm-up: its queue's promises (a claimed job never runs twice, a running one is
// waited for) and, in a real window, a first view drawn with it is the same picture.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "RenderSupport.h"
#include "runtime/render/WarmUp.h"

namespace {

// Opens once; everyone waiting then goes on.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    void Open() { open.set_value(); }
    void Wait() const { opened.wait(); }
};

}  // namespace

TEST(WarmUpQueue, JobsNotStartedAreDroppedByAClaimOrTheFinish) {
    struct Case {
        const char* what;
        bool claim;   // the main thread claims "a" before the thread starts
        bool finish;  // Finish before the thread starts
        bool ranA, ranB;
    };
    const Case cases[] = {
        {"both run, in order", false, false, true, true},
        {"a claimed: only b runs", true, false, false, true},
        {"finished first: none runs", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Gate start;
        std::vector<std::string> order;
        std::promise<void> bDone;
        bool ended = false;
        {
            WarmUpQueue queue([&] { return start.Wait(), true; }, [&] { ended = true; });
            queue.Add("a", [&] { order.push_back("a"); });
            queue.Add("b", [&] { order.push_back("b"), bDone.set_value(); });
            queue.Add("a", [&] { order.push_back("a again"); });  // a key is added once
            if (c.claim) queue.Claim("a");
            if (c.finish) queue.Finish();
            start.Open();
            if (c.ranB) bDone.get_future().wait();
            queue.Finish();
        }  // joined here
        std::vector<std::string> expected;
        if (c.ranA) expected.push_back("a");
        if (c.ranB) expected.push_back("b");
        EXPECT_EQ(order, expected);
        EXPECT_TRUE(ended) << "the thread's context is released in every case";
    }
}

TEST(WarmUpQueue, AClaimWaitsForTheJobRunningAndABeginThatFailsRunsNothing) {
    {
        Gate started, release;
        std::atomic<bool> done{false};
        WarmUpQueue queue([] { return true; }, [] {});
        queue.Add("a", [&] { started.Open(), release.Wait(), done = true; });
        started.Wait();
        std::thread opener([&] { release.Open(); });
        queue.Claim("a");  // returns only once the job has ended
        EXPECT_TRUE(done) << "the claim came back while the job still ran";
        opener.join();
        EXPECT_EQ(queue.Ran(), std::set<std::string>{"a"});
    }
    {
        bool ran = false, ended = false;
        {
            WarmUpQueue queue([] { return false; }, [&] { ended = true; });
            queue.Add("a", [&] { ran = true; });
            queue.Claim("b");  // nothing runs: a claim never waits on a thread that has none
        }
        EXPECT_FALSE(ran);
        EXPECT_FALSE(ended) << "end is for a context that was made current";
    }
}

// The room has draws lit by different numbers of lights, so its first view uses several lit
// programs; built ahead or not, the frames are the same, and the warm-up ends after that view.
TEST(OffscreenRender, AFirstViewWithTheWarmUpIsTheSamePictureAndTheWarmUpEnds) {
    constexpr int kFrames = 2;
    const std::string room = std::string(NW_FIXTURES) + "/render_room.json";
    // Full size (smoothed into the window), and below it (smoothed, then scaled up).
    for (const int quality : {3, 0}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        std::string error;
        std::vector<Image8> expected;
        {
            OffscreenRun plain;
            plain.GetRenderer().SetQualityLevel(quality, true);
            ASSERT_TRUE(plain.Load(room, error)) << error;
            for (int i = 0; i < kFrames; ++i) expected.push_back(plain.Render(1));
        }
        OffscreenRun warmed(1280, 720, true);
        warmed.GetRenderer().SetQualityLevel(quality, true);
        ASSERT_TRUE(warmed.display->Window().HasSecondContext()) << "no second context on the offscreen driver";
        ASSERT_TRUE(warmed.GetRenderer().WarmingUp());
        ASSERT_TRUE(warmed.Load(room, error)) << error;
        for (int i = 0; i < kFrames; ++i) EXPECT_TRUE(warmed.Render(1).rgba == expected[i].rgba) << "frame " << i + 1 << " differs";
        // It ends with the job it runs; the frames go on meanwhile.
        for (int i = 0; i < 1000 && warmed.GetRenderer().WarmingUp(); ++i) warmed.Render(1);
        EXPECT_FALSE(warmed.GetRenderer().WarmingUp());
        EXPECT_FALSE(warmed.display->Window().HasSecondContext()) << "its context and window are closed once it has ended";
    }
}
