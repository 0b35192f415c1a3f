// Where a program finds its assets, and the log that keeps the drivers' chatter.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "runtime/core/AssetDirs.h"
#include "runtime/core/Log.h"
#include "support/TestScenes.h"

namespace fs = std::filesystem;

TEST(AssetDirs, AnInstallIsAProgramWithItsSharedScenesBesideIt) {
    const fs::path root = ScratchDir() / "prefix";
    // Only the bin folder is made, never the program itself: the answer is worked out from the
    // path, going from prefix/bin/nightward to prefix/share/nightward.
    const fs::path exe = root / "bin" / "nightward";
    const fs::path share = root / "share" / "nightward";
    struct Case {
        const char* what;
        bool withScenes;
        std::string want;
    };
    const Case cases[] = {
        {"no share folder", false, ""},
        {"a share folder with scenes", true, share.string()},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty prefix, so no folder from an earlier run or case can
        // decide the answer.
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        if (c.withScenes) fs::create_directories(share / "scenes");
        EXPECT_EQ(InstalledAssetsDirFor(exe.string()), c.want) << c.what;
    }
}

TEST(AssetDirs, ABuildTreeProgramReadsTheSourceAssetsAndTheBuildsSounds) {
    // These look at the real folders on disk, so the build must have made the sounds before this
    // test runs.
    EXPECT_TRUE(fs::exists(fs::path(SourceAssetsDir()) / "scenes" / "MainGame.json")) << SourceAssetsDir();
    EXPECT_TRUE(fs::exists(fs::path(GeneratedAssetsDir()) / "sounds")) << GeneratedAssetsDir();
}

TEST(Log, TakesWhatGoesToStderrAndKeepsLibraryChatterOffTheTerminal) {
    const std::string file = ScratchFile("run.log");
    std::string error;
    ASSERT_TRUE(OpenLog(file, error)) << error;
    // Capture starts after the log is open, so the terminal text holds only what still passes
    // through to stderr.
    testing::internal::CaptureStderr();
    std::cerr << "scene 'X' not found\n";
    LogOnly("started");
    {
        // Sends stderr to the log alone until the end of this block. The line inside goes through
        // C stdio, as a C library's messages do, not through std::cerr.
        StderrToLog quiet;
        std::fprintf(stderr, "ALSA lib pcm.c: Unknown PCM default\n");
    }
    std::fprintf(stderr, "after\n");
    const std::string terminal = testing::internal::GetCapturedStderr();
    // Nothing closes the log first, so the lines must already have reached the file.
    std::ifstream in(file);
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_NE(log.str().find("scene 'X' not found"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("started"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("ALSA lib"), std::string::npos) << log.str();
    EXPECT_EQ(terminal.find("ALSA lib"), std::string::npos) << terminal;
    EXPECT_EQ(terminal.find("started"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("after"), std::string::npos) << terminal;
}
