// The game's command line through the real executable: what it refuses, with which exit code and
// message, and how a run ends when its disk fills or it is asked to stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Programs.h"
#include "support/TestScenes.h"

namespace {

// Starts the built game as a child process for each case and judges it by exit status and by text
// on stderr: 2 for refused arguments, 1 for a run that failed, 0 for one that ended well. Cases
// that can share a plain headless run go through Headless; those needing a window or another scene
// spell out their whole command line. The disk tests pass an environment from FullDiskEnv and look
// for both the path and the system's own error text. The last test interrupts a running script
// instead.
const std::string kEmptyScene = NW_FIXTURES "/render_empty.json";

// The common options go in front, so {"--seed", "-1"} ends the command line after --data-dir. args
// is a copy, which leaves the caller's table unchanged.
std::vector<std::string> Headless(std::vector<std::string> args) {
    args.insert(args.begin(), {"--headless", "--scene", kEmptyScene, "--data-dir", ScratchFile("saves")});
    return args;
}

TEST(CommandLine, ABadOptionValueExitsTwoNamingTheOption) {
    // Headless adds --scene to the --bot rows too, so a row such as --bot --difficulty 4 breaks
    // two rules at once. Its stderr must still name the bad value; only the bare --bot row looks
    // for --scene.
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--seconds", "-1"}, "--seconds"},  // ran on the real clock until killed
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "inf"}, "--seconds"},  // ran no frame and exited 0
        {{"--seconds", "1e30"}, "--seconds"},
        {{"--seconds", "36000000"}, "--seconds"},
        {{"--seconds", "3s"}, "--seconds"},
        {{"--size", "1280x720junk"}, "--size"},
        {{"--size", "0x720"}, "--size"},
        {{"--size", "99999x720"}, "--size"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},  // one past 64 bits
        {{"--seed", "12abc"}, "--seed"},
        {{"--no-such-option"}, "--no-such-option"},
        {{"--bot", "--difficulty", "4"}, "--difficulty"},
        {{"--bot", "--difficulty", "-1"}, "--difficulty"},
        {{"--bot", "--difficulty", "ghost"}, "--difficulty"},
        {{"--bot", "--days", "0"}, "--days"},
        {{"--bot", "--days", "2.5"}, "--days"},
        {{"--difficulty", "3"}, "--bot"},  // a bot option without the bot
        {{"--bot"}, "--scene"},            // the bot starts from the launch scene, not the given one
    };
    for (const auto& c : cases) {
        // Some rows hold a single argument, so the second is read only when there is one.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const ProgramRun run = RunProgramFor(NightwardProgram(), Headless(c.args), {}, 30);
        // ASSERT ends the whole test here, since a killed run has no exit status worth comparing;
        // a wrong status or message lets the remaining rows run.
        ASSERT_FALSE(run.timedOut) << "still running after 30 s";
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    }
}

TEST(CommandLine, GoodValuesAtTheLimitsRun) {
    // The seed is 2^64 - 1, the largest 64-bit value and one less than the seed refused in the
    // table above.
    const ProgramRun run = RunProgramFor(
        NightwardProgram(), Headless({"--seconds", "0.5", "--seed", "18446744073709551615", "--size", "640x480"}), {}, 60);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(RunProgramFor(NightwardProgram(), {"--version"}).status, 0);
}

TEST(CommandLine, ASceneNameTooLongForAPathIsNotFound) {
    // Common Linux file systems allow 255 bytes in one path component, so looking up 300 letters
    // gives an error instead of a plain "no such file". The expected status is 1 and not 2: the
    // option is well formed, but its scene cannot be loaded.
    const ProgramRun run = RunProgramFor(
        NightwardProgram(), {"--headless", "--scene", std::string(300, 'a'), "--seconds", "0", "--data-dir", ScratchFile("saves")});
    EXPECT_EQ(run.status, 1) << run.err;  // was an abort (134)
    EXPECT_NE(run.err.find("not found"), std::string::npos) << run.err;
}

TEST(CommandLine, ARecordingCutShortByAFullDiskFailsTheRun) {
    const std::string folder = ScratchFile("full");
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/run.tape";
    // Room for a few hundred of the 600 frames.
    const ProgramRun run = RunProgramFor(NightwardProgram(), Headless({"--seconds", "10", "--record", file}),
                                         FullDiskEnv(folder, 10000), 60);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;

    // The counter-check: the same file without the full-disk environment records well, so the
    // failure above came from the lack of space and not from the path or the options.
    const ProgramRun roomy = RunProgramFor(NightwardProgram(), Headless({"--seconds", "1", "--record", file}), {}, 60);
    EXPECT_EQ(roomy.status, 0) << roomy.err;
}

TEST(CommandLine, AScreenshotOnAFullDiskFailsTheRunNamingTheFile) {
    const std::string folder = ScratchFile("full-shots");
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/shot.png";
    std::vector<std::string> env = FullDiskEnv(folder);
    // SDL's offscreen and dummy drivers let a windowed run work without a display or sound card.
    // They join the disk settings because the run takes one list of variables.
    env.insert(env.end(), {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    const ProgramRun run = RunProgramFor(
        NightwardProgram(),
        {"--windowed", "--size", "320x200", "--scene", kEmptyScene, "--data-dir", ScratchFile("saves"), "--seconds", "0.1",
         "--screenshot", file},
        env, 120);
    EXPECT_EQ(run.status, 1) << "reported written: " << run.out << run.err;
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
}

TEST(CommandLine, ANavmeshCacheThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    const std::string saves = ScratchFile("nav-saves");
    // Only the navcache folder inside the saves is named to FullDiskEnv. The scene is not the
    // empty one, because the run has to get as far as writing a navmesh for the message below to
    // appear.
    const ProgramRun run = RunProgramFor(
        NightwardProgram(), {"--headless", "--scene", NW_FIXTURES "/nav_walls.json", "--data-dir", saves, "--seconds", "0.1"},
        FullDiskEnv(saves + "/navcache"), 60);
    EXPECT_EQ(run.status, 0) << run.err;  // a cache is only a cache
    EXPECT_NE(run.err.find(saves + "/navcache"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
}

TEST(CommandLine, AWindowedScriptRunEndsOnSigterm) {
    const std::string ready = ScratchFile("ready.png");
    const std::string script = ScratchFile("long.nws");
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the game starts. Its first line leaves a file that shows the game is running;
    // its second keeps the script busy until the signal.
    std::ofstream(script) << "screenshot " << ready << "\nwait 600\n";
    const ProgramRun run = RunProgramFor(
        NightwardProgram(),
        {"--windowed", "--size", "320x200", "--scene", kEmptyScene, "--data-dir", ScratchFile("saves"), "--script", script},
        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}, 120, ready, SIGTERM);
    // Without the picture the script never reached its wait, and the checks below would say
    // nothing about the signal.
    ASSERT_TRUE(std::filesystem::exists(ready)) << run.err;
    EXPECT_FALSE(run.timedOut) << "SIGTERM was ignored: still running until killed";
    EXPECT_EQ(run.status, 1) << run.err;  // the script did not run to its end
    EXPECT_NE(run.err.find("long.nws:2"), std::string::npos) << run.err;
}

}  // namespace
