// `nightward prefs set` through the real executable: a typo or a value the game never writes is
// refused with the reason, the nearest key suggested, nothing stored; --force stores it anyway.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Programs.h"
#include "support/TestScenes.h"

namespace {

ProgramRun Prefs(const std::string& saves, std::vector<std::string> args) {
    args.insert(args.begin(), "prefs");
    args.insert(args.end(), {"--data-dir", saves});
    return RunProgramFor(NightwardProgram(), args, {}, 30);
}

TEST(PrefsCommand, SetRefusesAnUnknownKeyOrAnOutOfRangeValue) {
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"set", "sensitvity", "0.5"}, "did you mean 'sensitivity'"},
        {{"set", "qualty", "2"}, "did you mean 'quality'"},
        {{"set", "zzzzzz", "1"}, "not a key the game uses"},
        {{"set", "quality", "99"}, "'quality' takes 1 to 3"},
        {{"set", "quality", "0"}, "'quality' takes 1 to 3"},
        {{"set", "difficulty", "1.5"}, "whole number"},
        {{"set", "brightness", "2"}, "'brightness' takes 0 to 1"},
        {{"set", "shellcount", "-1"}, "'shellcount' takes 0 to 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const std::string saves = ScratchFile("saves");
        const ProgramRun run = Prefs(saves, c.args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(Prefs(saves, {"get", c.args[1]}).status, 1) << "nothing stored";
    }
}

TEST(PrefsCommand, SetStoresKnownValuesAndForcedOnes) {
    const std::string saves = ScratchFile("saves");
    EXPECT_EQ(Prefs(saves, {"set", "quality", "2"}).status, 0);
    EXPECT_EQ(Prefs(saves, {"get", "quality"}).out, "2\n");
    // A float key given a whole number is still a float, so the game reads it.
    EXPECT_EQ(Prefs(saves, {"set", "brightness", "1"}).status, 0);
    EXPECT_EQ(Prefs(saves, {"get", "brightness"}).out, "1.0\n");
    const ProgramRun forced = Prefs(saves, {"set", "quality", "99", "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(Prefs(saves, {"get", "quality"}).out, "99\n");
    EXPECT_EQ(Prefs(saves, {"set", "mykey", "7", "--force"}).status, 0);
    EXPECT_EQ(Prefs(saves, {"get", "mykey"}).out, "7\n");
}

}  // namespace
