// The gun in a player's hands, and the whole way out of the building, as scenario scripts.
#include <gtest/gtest.h>

#include "GameWorld.h"

namespace {

TEST(WayOutScript, TheGunAimedAndFiredAtEachTarget) {
    GameWorld w(7);
    EXPECT_EQ(w.Script("game_power_aim.nws"), 0);
}

TEST(WayOutScript, FromTheFirstStoragesToTheExitDoor) {
    GameWorld w(7);
    EXPECT_EQ(w.Script("game_way_out.nws"), 0);
}

}  // namespace
