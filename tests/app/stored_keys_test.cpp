// The table of stored keys keeps up with the game: every key the game's code names for the store
// is in it, so `nightward prefs set` never refuses a key the game uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/KnownKeys.h"

namespace fs = std::filesystem;

TEST(StoredKeys, EveryKeyTheGameNamesIsInTheTable) {
    const fs::path game = fs::path(NW_SOURCE_ASSETS).parent_path() / "src" / "game";
    // A key constant ("static constexpr const char* INVERT_Y = "inverty";") or a literal key in a
    // store call; keys are lower-case letters, which tells them from tags, clips and paths.
    const std::regex constant(R"re(constexpr const char\* [A-Z_]+ = "([a-z]+)")re");
    const std::regex literal(R"re((?:Get|Set)(?:Int|Float)\("([a-z]+)")re");
    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(game)) {
        if (e.path().extension() != ".h" && e.path().extension() != ".cpp") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        for (const std::regex* r : {&constant, &literal})
            for (std::sregex_iterator m(s.begin(), s.end(), *r), end; m != end; ++m) found.insert((*m)[1]);
    }
    ASSERT_GE(found.size(), 20u) << "the scan of " << game << " found too few keys to mean anything";
    for (const std::string& key : found) EXPECT_NE(FindKnownKey(key), nullptr) << "'" << key << "' is missing from STORED_KEYS";
}
