// `nightward prefs` and the game's refusal of a bad store, through the real executable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "PrefsTestSupport.h"

namespace {

std::string Nightward() {
    // When NW_NIGHTWARD is set it replaces the path under the build folder for every test here.
    const char* override = std::getenv("NW_NIGHTWARD");  // to try another build of the game
    return override ? override : NW_BINARY_DIR "/nightward";
}

// GoogleTest builds a new fixture for each test, so each starts with its own empty folder and no
// stored keys.
class PrefsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so a missing executable gives this one
        // message.
        ASSERT_TRUE(std::filesystem::exists(Nightward())) << Nightward() << " is not built; build the nightward target";
    }
    // Wraps the arguments for this test's folder: {"get", "days"} runs as prefs get days
    // --data-dir <folder>. Being a by-value copy, args can be extended freely.
    Finished Prefs(std::vector<std::string> args) {
        args.insert(args.begin(), "prefs");
        args.insert(args.end(), {"--data-dir", dir.Path()});
        return RunProgram(Nightward(), args);
    }
    TempDir dir;
};

TEST_F(PrefsCommand, SetThenGetWithTheDataDirBeforeOrAfter) {
    // Each RunProgram is a separate process, so the 3 read back below must have come from the
    // store on disk.
    Finished set = RunProgram(Nightward(), {"prefs", "set", "days", "3", "--data-dir", dir.Path()});
    ASSERT_EQ(set.status, 0) << set.err;
    Finished get = RunProgram(Nightward(), {"--data-dir", dir.Path(), "prefs", "get", "days"});
    EXPECT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "3\n");
    Finished between = RunProgram(Nightward(), {"prefs", "--data-dir", dir.Path(), "get", "days"});
    EXPECT_EQ(between.out, "3\n") << between.err;
}

TEST_F(PrefsCommand, ListShowsEveryKeySortedWithItsType) {
    // Order matters for sensitivity: 0.5 is set first to make it a float, and the later 2 must
    // then list as 2.0. The keys are deliberately not in alphabetical order, so the listing has to
    // sort them.
    for (auto [key, value] : {std::pair{"shellcount", "2"}, {"sensitivity", "0.5"}, {"adcounter", "-1"},
                              {"resolution", "+1"}, {"quality", "2.0"}, {"sensitivity", "2"}}) {
        Finished f = Prefs({"set", key, value, "--force"});  // -1 and 2.0 are outside what the game writes
        ASSERT_EQ(f.status, 0) << key << ": " << f.err;
    }
    // "2.0" stores a float; "2" for a key already stored as a float keeps it a float.
    Finished list = Prefs({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "adcounter = -1\nquality = 2.0\nresolution = 1\nsensitivity = 2.0\nshellcount = 2\n");
}

// Status 1 means a well-formed request for a key that isn't there; status 2 means the arguments
// themselves were refused. 1e99 is beyond the range of a float, and 99999999999 is above the
// 32-bit maximum of 2147483647.
TEST_F(PrefsCommand, BadArgumentsAreRefusedWithTheReason) {
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"get", "days"}, 1, "'days' is not stored"},
        {{"set", "days", "three"}, 2, "'three' is not a number"},
        {{"set", "days", "nan"}, 2, "is not a number"},
        {{"set", "days", "1e99"}, 2, "is not a number"},
        {{"set", "days", "99999999999"}, 2, "outside the 32-bit integer range"},
        {{"set", "d\xc3\xa4ys", "1"}, 2, "printable ASCII"},
        {{"set", "days"}, 2, "usage: nightward prefs"},
        {{"wipe"}, 2, "unknown prefs command 'wipe'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        Finished f = Prefs(c.args);
        EXPECT_EQ(f.status, c.status) << f.err;
        EXPECT_NE(f.err.find(c.message), std::string::npos) << f.err;
    }
    // All cases share one folder, so an empty list here covers every refused set above.
    EXPECT_EQ(Prefs({"list"}).out, "") << "a refused set stored something";
}

TEST_F(PrefsCommand, ResetProgressClearsOnlyTheProgressKeys) {
    const std::vector<std::string> progress = {
        "nursekeycollected", "mainkey", "fusescollected", "sixthsensecount", "shellcount",
        "crowbarcollected", "guncollected", "fuelcollected", "antinurseshellcollected", "generatorup",
        "fuelplaced", "placedfuses", "mainhallfuse", "bulletgenerationallowed", "days"};
    // Starting from 2 makes the 0 expected after the reset a visible change.
    for (const auto& key : progress) ASSERT_EQ(Prefs({"set", key, "2", "--force"}).status, 0);  // flags too
    // These go in without --force, so the values must pass the command's ordinary check. They are
    // the control group that the reset must leave alone.
    for (auto [key, value] : {std::pair{"firsttime", "1"}, {"difficulty", "2"}, {"sensitivity", "0.5"},
                              {"quality", "1"}, {"crowbarrandom", "3"}})
        ASSERT_EQ(Prefs({"set", key, value}).status, 0);

    Finished reset = Prefs({"reset-progress"});
    ASSERT_EQ(reset.status, 0) << reset.err;
    // A reset key reads back as a stored 0. Were it deleted instead, get would report it as not
    // stored, as in the test above.
    for (const auto& key : progress) EXPECT_EQ(Prefs({"get", key}).out, "0\n") << key;
    EXPECT_EQ(Prefs({"get", "firsttime"}).out, "1\n");
    EXPECT_EQ(Prefs({"get", "difficulty"}).out, "2\n");
    EXPECT_EQ(Prefs({"get", "sensitivity"}).out, "0.5\n");
    EXPECT_EQ(Prefs({"get", "quality"}).out, "1\n");
    EXPECT_EQ(Prefs({"get", "crowbarrandom"}).out, "3\n");
}

TEST_F(PrefsCommand, AGarbageStoreStopsTheGameAndTheCommandUntouched) {
    const std::string file = dir / "prefs.db";
    // 4110 bytes that do not begin with the header every SQLite database file starts with.
    WriteBytes(file, std::string(4096, '\x5a') + "not a database");
    // Taken once before the loop, so every run is compared with the original folder. Because the
    // snapshot holds names as well as bytes, a leftover journal or WAL file counts as a change
    // too.
    const auto before = Snapshot(dir.Path());
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--seconds", "0", "--data-dir", dir.Path()},
        {"prefs", "list", "--data-dir", dir.Path()},
        {"prefs", "set", "days", "1", "--data-dir", dir.Path()},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        Finished f = RunProgram(Nightward(), args);
        EXPECT_NE(f.status, 0);
        // The error must name the offending file as well as the reason, for the game and the prefs
        // command alike.
        EXPECT_NE(f.err.find(file), std::string::npos) << f.err;
        EXPECT_NE(f.err.find("not a SQLite database"), std::string::npos) << f.err;
        EXPECT_TRUE(Snapshot(dir.Path()) == before) << "the folder changed";
    }
}

}  // namespace
