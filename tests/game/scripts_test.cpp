// The scenario scripts of the game scene, run headless as the command line runs them.
#include <gtest/gtest.h>

#include <fstream>

#include "GameWorld.h"
#include "runtime/core/Script.h"
#include "support/TestScenes.h"

namespace {

// The parameter is the script's file name, so each script below is reported as a test of its own.
class GameScript : public ::testing::TestWithParam<const char*> {};

TEST_P(GameScript, Passes) {
    // A world for each script, so none starts from what another left behind.
    GameWorld w(7);
    EXPECT_EQ(w.Script(GetParam()), 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(MainGame, GameScript,
                         ::testing::Values("game_new_day.nws", "game_capture.nws", "game_days_run_out.nws",
                                           "game_pause_ads.nws", "nurse_patrol.nws", "nurse_capture.nws",
                                           "nurse_ghost.nws", "nurse_stun_sight.nws", "nurse_trap.nws",
                                           "game_storage_walk.nws", "game_cage_shot.nws"));

INSTANTIATE_TEST_SUITE_P(Building, GameScript,
                         ::testing::Values("building_ward_hiding.nws", "building_locked_door.nws",
                                           "building_tripwire.nws", "building_foot_trap.nws"));

INSTANTIATE_TEST_SUITE_P(Hud, GameScript,
                         ::testing::Values("hud_crawl_keys.nws", "hud_breath.nws", "hud_banner.nws", "hud_map.nws"));

TEST(GameScriptSteps, ExpectParentNamesWhatItFound) {
    GameWorld w;
    ASSERT_EQ(w.Load("game_look"), "");
    // Both scripts run in the one loaded world, the passing one first; 0 means every step passed
    // and 1 that a step failed.
    EXPECT_EQ(w.Script("game_parent_ok.nws"), 0);
    EXPECT_EQ(w.Script("game_parent_wrong.nws"), 1);
}

// `use` and the exact `expect-text` fail with what they found.
TEST(GameScriptSteps, UseAndExactTextSayWhatTheyFound) {
    // With "=" the whole text must match, without it a part is enough: "It will not" fails the
    // fourth case and passes the fifth against the same tip.
    const struct {
        const char* script;
        const char* says;  // "" passes
    } cases[] = {
        {"use\n", "the interaction button 'HUD/Controls/InteractionButton' is hidden"},
        {"teleport Player -20 0 0.8 0\nframes 3\ncall Player Die\nuse\n", "is hidden"},  // the HUD's controls went
        {"teleport Player -20 0 0.8 0\nframes 3\nuse\nexpect-text HUD/Tips/FakeDoorTip = \"It will not open.\"\n", ""},
        {"teleport Player -20 0 0.8 0\nframes 3\nuse\nexpect-text HUD/Tips/FakeDoorTip = \"It will not\"\n",
         "shows \"It will not open.\", expected exactly \"It will not\""},
        {"teleport Player -20 0 0.8 0\nframes 3\nuse\nexpect-text HUD/Tips/FakeDoorTip It will not\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        GameWorld w;
        ASSERT_EQ(w.Load("game_building"), "");
        const std::string file = ScratchFile("use.nws");
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before RunScript opens it. Opening also truncates what the previous case wrote.
        std::ofstream(file) << c.script;
        ScriptContext ctx(*w.runtime->engine, w.runtime->options.frameSeconds);
        // Capturing must end before the checks below, as GetCapturedStderr both stops it and hands
        // over the text they print.
        testing::internal::CaptureStderr();
        const int rc = RunScript(file, ctx, w.runtime->steps);
        const std::string err = testing::internal::GetCapturedStderr();
        // An empty `says` starts with the terminating zero, so it reads as false and a return of 0
        // is expected.
        EXPECT_EQ(rc, *c.says ? 1 : 0) << err;
        if (*c.says) {
            EXPECT_NE(err.find(c.says), std::string::npos) << err;
        }
    }
}

// A wait of any length ends when the run is asked to stop; a length that is no number of seconds
// is refused.
TEST(GameScriptSteps, WaitUntilStopsWithTheRunAndRefusesABadLength) {
    // The first two lengths are finite, however large, and so are accepted; only the stop request
    // ends them. The other three must be refused by the parser.
    const struct {
        const char* script;
        const char* says;
    } cases[] = {
        {"wait-until 900000000000000 expect-active NoSuchThing true\n", "stopped here"},
        {"wait-until 1e9 expect-active NoSuchThing true\n", "stopped here"},
        {"wait-until nan expect-active NoSuchThing true\n", "SECONDS must be a number from 0 up, not 'nan'"},
        {"wait-until -1 expect-active NoSuchThing true\n", "SECONDS must be a number from 0 up, not '-1'"},
        {"wait-until inf expect-active NoSuchThing true\n", "SECONDS must be a number from 0 up, not 'inf'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        GameWorld w;
        ASSERT_EQ(w.Load("render_empty"), "");
        const std::string file = ScratchFile("wait.nws");
        std::ofstream(file) << c.script;
        ScriptContext ctx(*w.runtime->engine, w.runtime->options.frameSeconds);
        int frames = 0;
        // Hooked in before the run starts. The fourth frame asks for the stop; the lambda holds
        // references to `frames` and `ctx`, which both outlive RunScript.
        ctx.beforeFrame.push_back([&] {
            if (++frames > 3) ctx.stopRequested = true;
        });
        testing::internal::CaptureStderr();
        // A stopped wait and a refused one both return 1, so only the message tells them apart.
        EXPECT_EQ(RunScript(file, ctx, w.runtime->steps), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // The run may not go on past the frame that asked it to stop.
        EXPECT_LE(frames, 4);
    }
}

}  // namespace
