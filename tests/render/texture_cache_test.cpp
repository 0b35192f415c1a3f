// The generated textures' cache: a round trip, every kind of bad file read as a miss with its
// reason and made again, and a cache that cannot be written losing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "runtime/render/TextureCache.h"
#include "runtime/render/Textures.h"
#include "support/TestScenes.h"

namespace {

// Checks the texture cache by comparing pixel bytes with a fresh MakeSurfaceTextures at the same
// size, which works only because making them gives the same bytes each time. ReadTextureCache is
// the strict probe, failing with a reason, while LoadSurfaceTextures must return textures whatever
// state the file is in. Files go through ScratchFile paths, and the raw byte helpers damage them
// between a write and a read.
constexpr int kSize = 32;  // small: the recipes work at any size

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
// The temporary stream closes at the end of the statement, so the bytes are on file before the
// next read.
void WriteAll(const std::string& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

TEST(TextureCache, AStartMakesAndWritesItTheNextReadsTheSame) {
    const std::string file = ScratchFile("made/textures.cache");  // in a folder still to be made
    const SurfaceTextures made = MakeSurfaceTextures(kSize);
    ASSERT_EQ(made.rgba.size(), TextureNames().size());
    std::string problem;
    EXPECT_EQ(LoadSurfaceTextures(file, kSize, problem).rgba, made.rgba);
    EXPECT_EQ(problem, "");
    SurfaceTextures read;
    ASSERT_TRUE(ReadTextureCache(file, kSize, read, problem)) << problem;
    EXPECT_EQ(read.rgba, made.rgba);
    // A file made at 32 and asked for at 64 must miss, not hand back smaller textures.
    EXPECT_FALSE(ReadTextureCache(file, kSize * 2, read, problem)) << "made at another size";
    EXPECT_NE(problem.find("other sizes"), std::string::npos) << problem;
}

TEST(TextureCache, ABadFileIsAMissThatSaysWhyAndIsMadeAgain) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
        const char* reason;
    };
    // Each edit must reach its own check: flipping a bit at the middle keeps the length, so only
    // the checksum can notice it, and byte 8 leaves the start of the file intact.
    const Case cases[] = {
        {"cut in the header", [](std::string& b) { b.resize(10); }, "too short for its header"},
        {"another file", [](std::string& b) { b[0] = 'X'; }, "not a texture cache file"},
        {"cut in the data", [](std::string& b) { b.resize(b.size() - 100); }, "shorter than its header"},
        {"longer", [](std::string& b) { b += 'x'; }, "longer than its header"},
        {"a changed pixel", [](std::string& b) { b[b.size() / 2] ^= 0x10; }, "checksum mismatch"},
        {"another build", [](std::string& b) { b[8] ^= 1; }, "another build"},
    };
    const SurfaceTextures made = MakeSurfaceTextures(kSize);
    for (const Case& c : cases) {
        const std::string file = ScratchFile("spoilt.cache");
        std::string error, problem;
        // A good file is written anew for each case, so damage never adds up.
        ASSERT_TRUE(WriteTextureCache(file, made, error)) << error;
        std::string bytes = ReadAll(file);
        c.spoil(bytes);
        WriteAll(file, bytes);
        SurfaceTextures read;
        EXPECT_FALSE(ReadTextureCache(file, kSize, read, problem)) << c.what;
        EXPECT_NE(problem.find(file), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
        // This must follow the strict read, because loading replaces the spoilt file; the last
        // read proves it did.
        EXPECT_EQ(LoadSurfaceTextures(file, kSize, problem).rgba, made.rgba) << c.what;
        EXPECT_NE(problem.find("made again"), std::string::npos) << problem;
        EXPECT_TRUE(ReadTextureCache(file, kSize, read, problem)) << c.what << ": rewritten, " << problem;
    }
}

TEST(TextureCache, OneThatCannotBeWrittenStillGivesTheTextures) {
    // A plain file stands where the folder would go, so creating the folder fails whatever the
    // user's permissions.
    const std::string blocker = ScratchFile("not-a-folder");
    WriteAll(blocker, "x");
    std::string problem;
    const SurfaceTextures got = LoadSurfaceTextures(blocker + "/textures.cache", kSize, problem);
    EXPECT_EQ(got.rgba, MakeSurfaceTextures(kSize).rgba);
    EXPECT_NE(problem.find("cannot create texture cache folder"), std::string::npos) << problem;
}

}  // namespace
