// The same seed and the same input give the same day, frame for frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameWorld.h"

namespace {

// What two runs are compared by: the whole store, and where the player stands and faces at the
// end.
struct Outcome {
    std::vector<Prefs::Entry> store;
    Vec3 player;
    Vec3 look;
};

// Plays one scripted walk in a world of its own, so runs share no objects and differ only by the
// seed.
Outcome Play(uint64_t seed) {
    GameWorld w(seed);
    EXPECT_EQ(w.Load("MainGame"), "");
    const auto file = std::filesystem::path(w.dir) / "walk.nws";
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before RunScript opens it.
    std::ofstream(file) << "set difficulty 0\nload MainGame\nwait 1\nstick 0.3 0.9 3\ndrag 120 -40\nstick -0.8 0.2 2\nclick @MovementControls.CrawlButton\n"
                           "stick 0 1 2\nwait 2\n";
    // A fixed step of 1/60 s keeps the machine's speed out of the result.
    ScriptContext ctx(*w.runtime->engine, 1.0f / 60.0f);
    EXPECT_EQ(RunScript(file.string(), ctx, w.runtime->steps), 0);
    GameObject* player = w.Find("Player");
    Outcome o;
    o.store = w.prefs().All();
    // A missing player gives zeros, which the length check in the test rejects.
    o.player = player ? player->GetTransform().Position() : Vec3(0);
    o.look = player ? player->GetTransform().Euler() : Vec3(0);
    return o;
}

TEST(Determinism, SameSeedAndScriptGiveTheSameRun) {
    const Outcome a = Play(7), b = Play(7), c = Play(8);
    // Asserted before the loop, because it indexes both stores by a's size.
    ASSERT_EQ(a.store.size(), b.store.size());
    for (size_t i = 0; i < a.store.size(); ++i) {
        EXPECT_EQ(a.store[i].key, b.store[i].key);
        EXPECT_EQ(a.store[i].intValue, b.store[i].intValue) << a.store[i].key;
        EXPECT_EQ(a.store[i].floatValue, b.store[i].floatValue) << a.store[i].key;
    }
    EXPECT_EQ(a.player, b.player);
    EXPECT_EQ(a.look, b.look);
    EXPECT_GT(glm::length(a.player - Vec3(0)), 0.0f);
    // Another seed draws other storages for the day (and may put the player elsewhere).
    bool differs = a.player != c.player;
    // The stores may differ in length here, so the loop stops at the shorter one; one differing
    // integer is enough.
    for (size_t i = 0; i < a.store.size() && i < c.store.size(); ++i) differs |= a.store[i].intValue != c.store[i].intValue;
    EXPECT_TRUE(differs);
}

}  // namespace
