// The scenario scripts of the game scene, run headless as the command line runs them.
#include <gtest/gtest.h>

#include "GameWorld.h"

namespace {

class GameScript : public ::testing::TestWithParam<const char*> {};

TEST_P(GameScript, Passes) {
    GameWorld w(7);
    EXPECT_EQ(w.Script(GetParam()), 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(MainGame, GameScript,
                         ::testing::Values("game_new_day.nws", "game_capture.nws", "game_days_run_out.nws",
                                           "game_pause_ads.nws", "nurse_patrol.nws", "nurse_capture.nws",
                                           "nurse_ghost.nws", "nurse_stun_sight.nws", "nurse_trap.nws", "game_power_aim.nws",
                                           "game_storage_walk.nws", "game_way_out.nws"));

INSTANTIATE_TEST_SUITE_P(Building, GameScript,
                         ::testing::Values("building_ward_hiding.nws", "building_locked_door.nws",
                                           "building_tripwire.nws", "building_foot_trap.nws"));

TEST(GameScriptSteps, ExpectParentNamesWhatItFound) {
    GameWorld w;
    ASSERT_EQ(w.Load("game_look"), "");
    EXPECT_EQ(w.Script("game_parent_ok.nws"), 0);
    EXPECT_EQ(w.Script("game_parent_wrong.nws"), 1);
}

}  // namespace
