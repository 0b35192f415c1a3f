// The navmesh cache: a reload never rebakes; a damaged file is ignored, rebaked and replaced.
#include <filesystem>
#include <fstream>

#include "nav_support.h"
#include "runtime/nav/NavCache.h"

namespace {

namespace fs = std::filesystem;

// A missing folder gives an empty list instead of the exception directory_iterator would throw.
// The iteration order is unspecified, so element 0 is meaningful only where a single file is
// expected.
std::vector<fs::path> CacheFiles(const std::string& dir) {
    std::vector<fs::path> out;
    if (fs::exists(dir))
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
    return out;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a comparison with known bytes
    // fails rather than throws.
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& p, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the whole content is written
    // out before the next NavRun opens the folder.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(NavCache, ReloadAndRestartDoNotRebake) {
    const std::string dir = FreshNavCacheDir();
    {
        NavRun first(dir);
        EXPECT_EQ(first.nav->BakeCount(), 1);
        ASSERT_EQ(CacheFiles(dir).size(), 1u);
        // The next day: the same scene again in the same run.
        std::string error;
        ASSERT_TRUE(first.runtime->engine->LoadNow("nav_walls", error)) << error;
        EXPECT_EQ(first.nav->BakeCount(), 1);
        EXPECT_FALSE(first.nav->DebugTriangles().empty());
        // Another scene bakes its own; coming back finds the first on disk.
        ASSERT_TRUE(first.runtime->engine->LoadNow("nav_stopping", error)) << error;
        // The count runs over the life of one DetourNav: 1 after the walls, 2 after this scene,
        // and still 2 on the way back because that load is served from disk.
        EXPECT_EQ(first.nav->BakeCount(), 2);
        ASSERT_TRUE(first.runtime->engine->LoadNow("nav_walls", error)) << error;
        EXPECT_EQ(first.nav->BakeCount(), 2);
        EXPECT_EQ(CacheFiles(dir).size(), 2u);
    }
    // The first runtime died with its scope, and this one counts from zero, so a count of 0 means
    // the mesh came from the folder.
    NavRun restarted(dir);
    EXPECT_EQ(restarted.nav->BakeCount(), 0);
    EXPECT_EQ(restarted.errors, "");
    // The cached mesh works: the agent gets round the wall.
    restarted.Agent().SetDestination(restarted.Where("Goal"));
    restarted.Run(10.0f);
    EXPECT_LT(Flat(restarted.Where("Nurse"), restarted.Where("Goal")), 0.1f);
}

TEST(NavCache, DamagedFileIsIgnoredRebakedAndReplaced) {
    const std::string dir = FreshNavCacheDir();
    { NavRun bake(dir); }
    const auto files = CacheFiles(dir);
    ASSERT_EQ(files.size(), 1u);
    const std::string good = ReadAll(files[0]);
    // With more than 200 bytes the middle one lies past offset 100, clear of offsets 8 and 23
    // edited below, and cutting 10 bytes leaves plenty.
    ASSERT_GT(good.size(), 200u);

    struct Case {
        const char* what;
        std::string bytes;
        const char* problem;
    };
    std::string flipped = good;
    // XOR with a non-zero mask changes the byte whatever it held; assigning a fixed value might
    // leave it as it was.
    flipped[good.size() / 2] ^= 0x40;
    std::string otherHash = good;
    otherHash[8] ^= 1;
    std::string badLength = good;
    // Offset 23 is the last of the eight bytes from 16. In a little-endian 64-bit number that is
    // the top byte, so 0x7f makes the value enormous.
    badLength[16 + 7] = 0x7f;
    const Case cases[] = {
        {"empty", "", "too short"},
        {"cut short", good.substr(0, good.size() - 10), "shorter"},
        {"a byte flipped", flipped, "checksum"},
        {"trailing bytes", good + "xx", "longer"},
        {"not ours", std::string(good.size(), 'z'), "not a navmesh"},
        {"another geometry's", otherHash, "other geometry"},
        {"absurd length", badLength, "length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(files[0], c.bytes);
        NavRun run(dir);
        EXPECT_EQ(run.nav->BakeCount(), 1);
        EXPECT_NE(run.errors.find("ignoring navmesh cache"), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.problem), std::string::npos) << run.errors;
        EXPECT_FALSE(run.nav->DebugTriangles().empty());
        // Comparing whole files relies on the bake being deterministic: the same scene must give
        // the same bytes in a new runtime.
        EXPECT_EQ(ReadAll(files[0]), good) << "replaced by a fresh bake";
    }
}

TEST(NavCache, DataDetourRefusesIsRebaked) {
    // A file whose own checks pass but whose content is not Detour's: written by our writer.
    const std::string dir = FreshNavCacheDir();
    uint64_t hash = 0;
    {
        NavRun bake(dir);
        // The file's stem is its hash in hexadecimal. Writing the bogus data under the same hash
        // makes the next run pick it up as this scene's cache.
        hash = std::stoull(CacheFiles(dir)[0].stem().string(), nullptr, 16);
    }
    std::string error;
    ASSERT_TRUE(WriteNavCache(dir, hash, std::vector<uint8_t>(4096, 0x11), error)) << error;
    NavRun run(dir);
    EXPECT_EQ(run.nav->BakeCount(), 1);
    EXPECT_NE(run.errors.find("magic"), std::string::npos) << run.errors;
}

TEST(NavCache, UnwritableFolderStillRuns) {
    const std::string dir = FreshNavCacheDir();
    // The fresh folder is only named, not created, and ofstream makes no folders, so the parent
    // must exist before a plain file can take the folder's place.
    fs::create_directories(fs::path(dir).parent_path());
    WriteAll(dir, "a file where the folder should be");
    NavRun run(dir);
    EXPECT_EQ(run.nav->BakeCount(), 1);
    EXPECT_NE(run.errors.find("cannot create navmesh cache folder"), std::string::npos) << run.errors;
    EXPECT_FALSE(run.nav->DebugTriangles().empty());
    fs::remove(dir);
}

TEST(NavCache, DefaultFolderSitsBesideTheSaves) {
    RunOptions withSaves;
    withSaves.dataDir = "/tmp/saves";
    EXPECT_EQ(DefaultNavCacheDir(withSaves), "/tmp/saves/navcache");
}

}  // namespace
