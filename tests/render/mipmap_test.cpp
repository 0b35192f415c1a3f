// Mip chains made on the CPU: each level the rounded 2x2 average of the one above, down to 1x1,
// channels kept apart, a side already 1 texel wide averaged with itself.
#include <gtest/gtest.h>

#include <vector>

#include "RenderSupport.h"
#include "runtime/render/Gl.h"

namespace {

// Uploads small images through TexImageWithMipmaps, then reads each level back from GL and
// compares it byte for byte with the expected levels in the table. The reads go to whichever
// texture is bound, so each case binds its own before uploading and deletes it at the end.
struct MipCase {
    const char* what;
    int width, height, channels;
    std::vector<uint8_t> pixels;
    std::vector<std::vector<uint8_t>> levels;  // from level 1 down
};

std::vector<uint8_t> ReadLevel(int level, int channels) {
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    std::vector<uint8_t> out(size_t(w) * h * channels);
    // The default alignment of 4 pads rows: a 2x2 one-channel level would take 6 bytes and overrun
    // its 4-byte buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, channels == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

}  // namespace

TEST(TexImageWithMipmaps, EveryLevelIsTheRoundedAverageOfTheOneAbove) {
    OffscreenRun run(64, 64);
    ASSERT_TRUE(run.display->Window().IsOpen()) << run.display->Window().Error();
    // Halves round up: 31 and 40 average 35.5, stored as 36, and 15 with 36 then gives 26. In the
    // colour case alpha is 765 / 4 = 191.25, stored as 191.
    const std::vector<MipCase> cases = {
        {"square mask", 4, 4, 1,
         {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60},
         {{10, 18, 42, 50}, {30}}},
        {"one texel high", 4, 1, 1, {10, 20, 31, 40}, {{15, 36}, {26}}},
        {"one texel wide", 1, 4, 1, {10, 20, 31, 40}, {{15, 36}, {26}}},
        {"colour with alpha", 2, 2, 4,
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0},
         {{128, 128, 128, 191}}},
    };
    for (const MipCase& c : cases) {
        SCOPED_TRACE(c.what);
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        TexImageWithMipmaps(c.channels == 1 ? GL_R8 : GL_RGBA8, c.channels == 1 ? GL_RED : GL_RGBA, c.width, c.height,
                            c.channels, c.pixels.data());
        EXPECT_EQ(ReadLevel(0, c.channels), c.pixels);
        for (size_t level = 1; level <= c.levels.size(); ++level)
            EXPECT_EQ(ReadLevel(int(level), c.channels), c.levels[level - 1]) << "level " << level;
        // Starts at -1 so that a query that writes nothing cannot pass for width 0.
        GLint past = -1;  // the chain ends at 1x1: no level beyond it
        glGetTexLevelParameteriv(GL_TEXTURE_2D, int(c.levels.size()) + 1, GL_TEXTURE_WIDTH, &past);
        EXPECT_EQ(past, 0);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        glDeleteTextures(1, &t);
    }
}
