// A write that has returned survives the process being killed at any moment.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <random>
#include <thread>

#include "PrefsTestSupport.h"
#include "runtime/prefs/SqlitePrefs.h"

namespace {

// The last complete line of the writer's acknowledgements, 0 when there is none.
long LastAck(const std::string& out) {
    const size_t end = out.rfind('\n');
    if (end == std::string::npos) return 0;
    const size_t start = out.rfind('\n', end - 1);
    return std::stol(out.substr(start == std::string::npos ? 0 : start + 1, end));
}

TEST(SqlitePrefsDurability, EveryAcknowledgedWriteSurvivesSigkill) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    TempDir dir;
    long acked = 0;  // the writer's last acknowledged round over all runs
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Most runs are killed between their first microseconds (still opening) and well into a flood
        // of writes; every fourth lives past one second, so the kill can land in a checkpoint.
        const bool longRun = round % 4 == 3;
        Helper h = StartHelper(longRun ? "paced-writer" : "writer", dir.Path());
        const int killAfterUs = longRun ? std::uniform_int_distribution<int>(950000, 1200000)(rng)
                                        : std::uniform_int_distribution<int>(0, 60000)(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
        kill(h.pid, SIGKILL);
        const std::string out = ReadAll(h.out);
        const std::string err = ReadAll(h.err);
        ASSERT_EQ(Wait(h), 128 + SIGKILL) << err;
        acked = std::max(acked, LastAck(out));

        std::string error;
        auto store = SqlitePrefs::Open(dir.Path(), error);
        ASSERT_TRUE(store) << error;
        // Round i writes k(i % 7), half = i / 2, counter = i, then acknowledges: everything up to
        // `acked` is there, and nothing beyond the one round that may have been cut short.
        const int counter = store->GetInt("counter", 0);
        EXPECT_GE(counter, acked);
        EXPECT_LE(counter, acked + 1);
        EXPECT_GE(store->GetFloat("half", 0.0f), counter * 0.5f);
        EXPECT_LE(store->GetFloat("half", 0.0f), (counter + 1) * 0.5f);
        for (long i = std::max(1L, counter - 6L); i <= counter; ++i) {
            const int k = store->GetInt("k" + std::to_string(i % 7), 0);
            EXPECT_TRUE(k == i || k == counter + 1) << "k" << i % 7 << " = " << k << ", counter " << counter;
        }
        acked = counter;  // the next run continues from what is stored
    }
    EXPECT_GT(acked, 0) << "no run got as far as a write";
}

}  // namespace
