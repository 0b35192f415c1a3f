// The store when its storage fails: a full disk and a store on storage that is not there. A write
// that did not reach the file is never reported as saved, the message names the cause, and nothing
// the player put in the folder is removed or replaced.
#include <gtest/gtest.h>

#include <filesystem>

#include "PrefsTestSupport.h"
#include "runtime/prefs/SqlitePrefs.h"
#include "support/Programs.h"

namespace {

namespace fs = std::filesystem;

TEST(FailingStorage, PrefsSetOnAFullDiskFailsWithTheCauseWhileTheGameRuns) {
    TempDir dir;
    std::string error;
    auto game = SqlitePrefs::Open(dir.Path(), error);  // a running game: its WAL and shared memory exist
    ASSERT_TRUE(game) << error;
    game->SetInt("days", 3);

    const struct {
        long long room;  // bytes the disk still takes
        int status;
        const char* says;
    } disks[] = {
        {0, 2, "cannot save to "},            // full before the store opens: its first write fails
        {800, 1, "nothing was saved to "},  // room for the open's write, not for the value's
    };
    for (const auto& disk : disks)
        for (const std::vector<std::string>& args : {std::vector<std::string>{"prefs", "set", "days", "5"},
                                                     {"--set", "days=5", "--headless", "--seconds", "0"}}) {
            SCOPED_TRACE(args[0] + " with room for " + std::to_string(disk.room) + " bytes");
            std::vector<std::string> withDir = args;
            withDir.insert(withDir.end(), {"--data-dir", dir.Path()});
            const ProgramRun set = RunProgramFor(NightwardProgram(), withDir, FullDiskEnv(dir.Path(), disk.room));
            EXPECT_EQ(set.status, disk.status) << "reported saved: " << set.err;
            EXPECT_NE(set.err.find(disk.says + dir / "prefs.db"), std::string::npos) << set.err;
            EXPECT_NE(set.err.find("disk is full"), std::string::npos) << set.err;
            EXPECT_EQ(set.err.find("rollback"), std::string::npos) << "the wrong cause: " << set.err;
        }
    game.reset();

    const ProgramRun get = RunProgramFor(NightwardProgram(), {"prefs", "get", "days", "--data-dir", dir.Path()});
    EXPECT_EQ(get.out, "3\n") << get.err;
}

TEST(FailingStorage, ASoundStoreOnAFullDiskIsRefusedAsFullNotAsDamaged) {
    TempDir dir;
    ASSERT_EQ(RunProgramFor(NightwardProgram(), {"prefs", "set", "days", "4", "--data-dir", dir.Path()}).status, 0);
    const auto before = Snapshot(dir.Path());

    for (const std::vector<std::string>& args : {std::vector<std::string>{"prefs", "list"}, {"--headless", "--seconds", "0"}}) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> withDir = args;
        withDir.insert(withDir.end(), {"--data-dir", dir.Path()});
        const ProgramRun full = RunProgramFor(NightwardProgram(), withDir, FullDiskEnv(dir.Path()));
        EXPECT_NE(full.status, 0);
        EXPECT_NE(full.err.find(dir / "prefs.db"), std::string::npos) << full.err;
        EXPECT_NE(full.err.find("disk is full"), std::string::npos) << full.err;
        EXPECT_EQ(full.err.find("move it away"), std::string::npos) << "advice that throws a good save away: " << full.err;
        EXPECT_TRUE(Snapshot(dir.Path()) == before);
    }
    const ProgramRun freed = RunProgramFor(NightwardProgram(), {"prefs", "list", "--data-dir", dir.Path()});
    EXPECT_EQ(freed.status, 0) << freed.err;
    EXPECT_EQ(freed.out, "days = 4\n");
}

TEST(FailingStorage, AStoreLinkedToStorageThatIsNotThereIsNeverReplaced) {
    TempDir dir;
    const std::string file = dir / "prefs.db";
    const std::string target = dir / "card/nightward/prefs.db";  // the card is not mounted
    fs::create_symlink(target, file);

    std::string error;
    EXPECT_FALSE(SqlitePrefs::Open(dir.Path(), error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find(target), std::string::npos) << error;
    for (const char* verb : {"list", "reset-progress"}) {
        const ProgramRun run = RunProgramFor(NightwardProgram(), {"prefs", verb, "--data-dir", dir.Path()});
        EXPECT_NE(run.status, 0) << verb;
    }
    const ProgramRun set = RunProgramFor(NightwardProgram(), {"prefs", "set", "days", "1", "--data-dir", dir.Path()});
    EXPECT_NE(set.status, 0);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))) << "the link was removed or replaced";
    EXPECT_EQ(fs::read_symlink(file), target);
    EXPECT_FALSE(fs::exists(dir / "card"));

    // Once the card is back, the store behind the link is the one used.
    fs::create_directories(fs::path(target).parent_path());
    {
        auto store = SqlitePrefs::Open(dir.Path(), error);
        ASSERT_TRUE(store) << error;
        store->SetInt("days", 2);
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
    EXPECT_EQ(SqlitePrefs::Open(dir.Path(), error)->GetInt("days", 0), 2);
}

}  // namespace
