// The bot plays through the player's inputs only: a recording of its run, replayed on a fresh
// save with the same seed, ends the same way (the escape, the same store, the same place).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "support/Programs.h"
#include "support/TestScenes.h"

namespace {

TEST(BotReplay, ARecordedGhostRunReplaysToTheSameEscape) {
    const std::string recording = ScratchFile("bot_replay.input"), played = ScratchFile("bot_played"),
                      replayed = ScratchFile("bot_replayed"), check = ScratchFile("bot_replay_check.nws");
    const ProgramRun bot = RunProgramFor(NightwardProgram(), {"--bot", "--headless", "--difficulty", "3", "--seed", "7",
                                                              "--days", "3", "--data-dir", played, "--record", recording});
    ASSERT_EQ(bot.status, 0) << bot.out << bot.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(bot.out, m, std::regex(R"(summary: ghost  victory .* frames (\d+)  at (\S+))"))) << bot.out;
    const std::string frames = m[1], at = m[2];

    // As many frames as the bot played, then where it stood and that it got out.
    std::ofstream(check) << "frames " << frames << "\n"
                         << "expect-field @PlayerControl PlayerControl.Won = true\n"
                         << "expect-field Player Transform.position ~ " << at << " 0.05\n";
    const ProgramRun replay = RunProgramFor(NightwardProgram(), {"--headless", "--seed", "7", "--data-dir", replayed,
                                                                 "--replay", recording, "--script", check});
    EXPECT_EQ(replay.status, 0) << replay.out << replay.err;

    // Every step of the way out and the day count, as stored.
    const ProgramRun before = RunProgramFor(NightwardProgram(), {"prefs", "list", "--data-dir", played});
    const ProgramRun after = RunProgramFor(NightwardProgram(), {"prefs", "list", "--data-dir", replayed});
    EXPECT_NE(before.out.find("mainkey = 1"), std::string::npos) << before.out;
    EXPECT_EQ(after.out, before.out);
}

}  // namespace
