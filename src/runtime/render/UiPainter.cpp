/*
 * Turns the frame's UI into textured quads, gathered in memory between Begin and End and sent to
 * the GPU in one upload. Rect, Picture and Label all end in Quad, which appends vertices to batch_
 * and opens a new range when the texture or sampler changes, so calls are drawn in the order they
 * were made. DrawWidgets sits above these: it maps each widget from canvas to screen and picks the
 * calls for its kind. Init has to succeed first, and picture textures are made on demand and kept
 * by name until the painter is destroyed.
 */
#include "runtime/render/UiPainter.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>

#include <stb_truetype.h>

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "runtime/render/Gl.h"
#include "runtime/render/Shaders.h"
#include "runtime/render/Textures.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/ShownWidgets.h"
#include "runtime/ui/UiSystem.h"

namespace {

const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kFirstChar = 32, kCharCount = 224;  // Latin-1
constexpr int kPictureSize = 128;

// The caller owns the returned texture, which is left bound to GL_TEXTURE_2D.
GLuint MaskTexture(int w, int h, const uint8_t* data, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    if (mipmaps) {
        TexImageWithMipmaps(GL_R8, GL_RED, w, h, 1, data);
    } else {
        // Rows here are packed one byte per texel. Under GL's default alignment of 4, any width
        // that is no multiple of 4 would be read with padding that isn't there, so the default is
        // put back only after the upload.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, data);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    // GL's default minifying filter expects mipmaps, and a texture with only its top level would
    // be incomplete under it, so the filter has to follow the flag.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// UTF-8 to code points; anything outside Latin-1 or malformed becomes '?'.
std::vector<int> Decode(const std::string& s) {
    std::vector<int> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Starting from '?' lets the three and four byte forms set only their length: one such
        // character gives one mark, not several. Two bytes are joined: C3 A9 gives (3 << 6) | 0x29
        // = 233, an e with an acute accent.
        int cp = '?', len = 1;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F), len = 2;
        else if ((c & 0xF0) == 0xE0) len = 3;
        else if ((c & 0xF8) == 0xF0) len = 4;
        // What leaves here is a newline or 32..255, so TextWidth and Label can index glyphs_ with
        // the code point minus 32 and no further check. A tab becomes '?' too.
        if (cp != '\n' && (cp < kFirstChar || cp >= kFirstChar + kCharCount)) cp = '?';
        out.push_back(cp);
        i += len;
    }
    return out;
}

// For a picture drawn larger than it was made: the sampler reads the top level then anyway, and
// without levels to choose from a software rasteriser skips its per-pixel level choice, the
// slowest part of drawing a picture there.
GLuint MagnifiedSampler() {
    GLuint s = 0;
    glGenSamplers(1, &s);
    glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return s;
}

}  // namespace

// Needs the GL context current. Init builds the program before anything else, so without one there
// is nothing of Init's to delete; names that a half-done Init left at 0 are ignored by GL.
UiPainter::~UiPainter() {
    if (!program_) return;
    glDeleteProgram(program_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteSamplers(1, &magnified_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &font_);
    for (auto& [name, t] : pictures_)
        if (t) glDeleteTextures(1, &t);
}

// A failure after the program is built leaves the objects made so far in the members, for the
// destructor to delete.
bool UiPainter::Init(std::string& error) {
    program_ = BuildProgram(kUiVertex, kUiFragment, error);
    if (!program_) return false;
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    MakeFloatVertexArray(vao_, vbo_, {2, 2, 4});  // position, texture coordinate, colour
    magnified_ = MagnifiedSampler();

    // One texel of full coverage lets plain rectangles go through the same program and batch as
    // pictures and text.
    const uint8_t one = 255;
    white_ = MaskTexture(1, 1, &one, false);

    std::ifstream in(kFontFile, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that can't be opened gives an empty stream rather than an exception, so a missing
    // font shows up here.
    if (ttf.empty()) {
        error = std::string("font ") + kFontFile + " not found (Debian package fonts-dejavu-core)";
        return false;
    }
    std::vector<uint8_t> atlas(static_cast<size_t>(atlasSize_) * atlasSize_);
    std::vector<stbtt_bakedchar> baked(kCharCount);
    // The result is positive only when all 224 characters fitted; zero or a negative count means
    // that some were left out.
    if (stbtt_BakeFontBitmap(ttf.data(), 0, bakedSize_, atlas.data(), atlasSize_, atlasSize_, kFirstChar, kCharCount,
                             baked.data()) <= 0) {
        error = std::string("font ") + kFontFile + " does not fit its atlas";
        return false;
    }
    stbtt_fontinfo info;
    stbtt_InitFont(&info, ttf.data(), 0);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // From font units to pixels at the baked size; Label scales it once more to the size it draws
    // at.
    ascent_ = ascent * stbtt_ScaleForPixelHeight(&info, bakedSize_);
    for (const stbtt_bakedchar& b : baked)
        glyphs_.push_back({float(b.x0), float(b.y0), float(b.x1), float(b.y1), b.xoff, b.yoff, b.xadvance});
    font_ = MaskTexture(atlasSize_, atlasSize_, atlas.data(), false);
    return true;
}

// The sizes are kept at 1 or more, and the last frame's quads are dropped here rather than in End.
void UiPainter::Begin(int screenWidth, int screenHeight) {
    screenWidth_ = std::max(screenWidth, 1);
    screenHeight_ = std::max(screenHeight, 1);
    batch_.clear();
    ranges_.clear();
    // Spreads the cost of making pictures over the frames: the first frame makes none, the second
    // makes name 0, the third name 1, and so on until the list runs out. A name already shown is
    // just found in the cache.
    if (++begun_ > 1 && begun_ - 2 < PictureNames().size()) PictureTexture(PictureNames()[begun_ - 2]);
}

// Alpha has its own factors so that coverage adds up: 0.5 drawn over 0.5 leaves 0.5 + 0.5 * 0.5 =
// 0.75, where the colour factors would leave 0.5.
void UiPainter::DrawState() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Static and free of the painter's members, so it needs no UiPainter, only a current context; all
// it makes is deleted again before it returns.
void UiPainter::WarmUpPictures() {
    constexpr float kSide = 16.0f;  // pixels
    std::string why;
    const GLuint program = BuildProgram(kUiVertex, kUiFragment, why);
    if (!program) return;  // the game's own build says why
    GLuint vao = 0, vbo = 0;
    MakeFloatVertexArray(vao, vbo, {2, 2, 4});
    // Only a picture's kind of mask: a sampling compiled for a plain mask first (one level) would
    // leave the picture's compiled apart from the game's own (found so on llvmpipe).
    const std::vector<uint8_t> ones(size_t(kPictureSize) * kPictureSize, 255);
    const GLuint mask = MaskTexture(kPictureSize, kPictureSize, ones.data(), true);
    const GLuint magnified = MagnifiedSampler();
    const float quad[6][8] = {{0, 0, 0, 0, 1, 1, 1, 1},         {kSide, 0, 1, 0, 1, 1, 1, 1}, {kSide, kSide, 1, 1, 1, 1, 1, 1},
                              {0, 0, 0, 0, 1, 1, 1, 1},         {kSide, kSide, 1, 1, 1, 1, 1, 1}, {0, kSide, 0, 1, 1, 1, 1, 1}};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, int(kSide), int(kSide));
    DrawState();
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "uScreen"), kSide, kSide);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mask);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindSampler(0, magnified);  // and as a picture drawn larger than it was made
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindSampler(0, 0);
    // Waits until both draws have really been carried out, so their cost is paid by the time this
    // returns.
    glFinish();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDeleteSamplers(1, &magnified);
    glDeleteTextures(1, &mask);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
}

// With nothing batched the GL state stays untouched. Otherwise blending is switched off again at
// the end, while depth testing and culling stay off for the caller to turn on.
void UiPainter::End() {
    if (batch_.empty()) return;
    glViewport(0, 0, screenWidth_, screenHeight_);
    DrawState();
    glUseProgram(program_);
    glUniform2f(uScreen_, float(screenWidth_), float(screenHeight_));
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glActiveTexture(GL_TEXTURE0);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(float)), batch_.data(), GL_STREAM_DRAW);
    // Nothing is sorted: later ranges cover earlier ones, which is what puts later calls on top.
    for (const Range& r : ranges_) {
        glBindTexture(GL_TEXTURE_2D, r.texture);
        glBindSampler(0, r.sampler);
        glDrawArrays(GL_TRIANGLES, r.first, r.count);
    }
    // A bound sampler overrides the filtering of whatever texture is on the unit, so one left here
    // would affect drawing after the UI.
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void UiPainter::Quad(GLuint texture, const Vec4& r, const Vec4& uv, const Vec4& c, GLuint sampler) {
    if (c.a <= 0.0f) return;
    // Eight floats make a vertex, so this is the index of the quad's first one.
    const GLsizei first = static_cast<GLsizei>(batch_.size() / 8);
    // Only the last range may grow; joining an earlier one with the same texture would change what
    // covers what. Two rectangles and then a picture give the ranges 0..11 and 12..17.
    if (ranges_.empty() || ranges_.back().texture != texture || ranges_.back().sampler != sampler)
        ranges_.push_back({texture, sampler, first, 0});
    ranges_.back().count += 6;
    // Two triangles sharing a diagonal. uv.x, uv.y belong to the bottom-left corner and uv.z, uv.w
    // to the top-right.
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.z, y1 = r.y + r.w;
    const float v[6][8] = {{x0, y0, uv.x, uv.y, c.r, c.g, c.b, c.a}, {x1, y0, uv.z, uv.y, c.r, c.g, c.b, c.a},
                           {x1, y1, uv.z, uv.w, c.r, c.g, c.b, c.a}, {x0, y0, uv.x, uv.y, c.r, c.g, c.b, c.a},
                           {x1, y1, uv.z, uv.w, c.r, c.g, c.b, c.a}, {x0, y1, uv.x, uv.w, c.r, c.g, c.b, c.a}};
    batch_.insert(batch_.end(), &v[0][0], &v[0][0] + 48);
}

void UiPainter::Rect(const Vec4& rect, const Vec4& color) { Quad(white_, rect, {0, 0, 1, 1}, color); }

bool UiPainter::Picture(const std::string& name, const Vec4& rect, const Vec4& color) {
    const GLuint t = PictureTexture(name);
    if (!t) return false;
    // Both sides must be larger than the 128 pixels the picture was made at: 200 x 200 takes the
    // plain sampler, while 200 x 100 still shrinks one way and keeps its levels.
    const bool magnified = magnifiedTopLevel && rect.z > kPictureSize && rect.w > kPictureSize;
    Quad(t, rect, {0, 0, 1, 1}, color, magnified ? magnified_ : 0);
    return true;
}

// Not made at start: one a frame from the second on, or at once when shown before its turn.
GLuint UiPainter::PictureTexture(const std::string& name) {
    // Unknown names are kept as well, with 0, so a wrong name shown each frame runs the generator
    // only once.
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    std::vector<uint8_t> mask;
    const bool known = GeneratePicture(name, kPictureSize, mask);
    return pictures_[name] = known ? MaskTexture(kPictureSize, kPictureSize, mask.data(), true) : 0;  // 0: no such picture
}

// Adds up the advances of the half-open range from..to, without kerning, just as Label steps its
// pen, so measured and drawn widths agree.
float UiPainter::TextWidth(const std::vector<int>& cps, size_t from, size_t to, float scale) const {
    float w = 0.0f;
    for (size_t i = from; i < to; ++i)
        if (cps[i] != '\n') w += glyphs_[static_cast<size_t>(cps[i] - kFirstChar)].advance * scale;
    return w;
}

void UiPainter::Label(const std::string& text, const Vec4& rect, float pixelSize, const Vec4& color, int align) {
    // glyphs_ is filled near the end of Init, so without a baked font text is quietly left out.
    if (glyphs_.empty() || pixelSize <= 0.0f) return;
    const std::vector<int> cps = Decode(text);
    const float scale = pixelSize / bakedSize_;
    const float lineHeight = pixelSize * 1.2f;

    // Greedy word wrap: break at the last space that keeps the line inside the rectangle.
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    // The test is <= so that empty text, or text ending in a newline, still gets an empty last
    // line that counts in the vertical centring.
    while (start <= cps.size()) {
        size_t end = start, lastSpace = std::string::npos;
        while (end < cps.size() && cps[end] != '\n') {
            if (cps[end] == ' ') lastSpace = end;
            // The character at end is measured as part of the line; end > start lets a line take
            // its first character even when that alone is too wide.
            if (TextWidth(cps, start, end + 1, scale) > rect.z && end > start) {
                // With characters 10 wide and a width of 40, "ab cd" overflows at 'd', goes back
                // to the space at 2 and gives the lines "ab" and "cd".
                if (lastSpace != std::string::npos && lastSpace > start) end = lastSpace;
                break;
            }
            ++end;
        }
        lines.push_back({start, end});
        if (end >= cps.size()) break;
        start = end + 1;  // skip the newline or the space
    }

    // The screen is y-up, so the block starts half its height above the middle: a rectangle at y
    // 100, 40 high, with two lines of 12, starts at 120 + 12 = 132.
    float y = rect.y + rect.w * 0.5f + lines.size() * lineHeight * 0.5f;  // top of the first line
    const float invAtlas = 1.0f / atlasSize_;
    for (auto [from, to] : lines) {
        const float width = TextWidth(cps, from, to, scale);
        // Any align other than 0 and 2 centres the line.
        float x = align == 0 ? rect.x : align == 2 ? rect.x + rect.z - width : rect.x + (rect.z - width) * 0.5f;
        // Half of the line's spare height goes above the text: at size 20 a line is 24 high, so
        // the ascent is measured from 2 pixels below its top.
        const float baseline = y - (lineHeight - pixelSize) * 0.5f - ascent_ * scale;
        for (size_t i = from; i < to; ++i) {
            const Glyph& g = glyphs_[static_cast<size_t>(cps[i] - kFirstChar)];
            const float gw = (g.x1 - g.x0) * scale, gh = (g.y1 - g.y0) * scale;
            // Baked offsets are y-down from the baseline; the screen is y-up.
            const float top = baseline - g.yoff * scale;
            // The atlas has its first row at the top of the glyphs, so the lower edge of the quad
            // takes y1 and the upper one y0; unswapped, letters would stand on their heads.
            Quad(font_, {x + g.xoff * scale, top - gh, gw, gh},
                 {g.x0 * invAtlas, g.y1 * invAtlas, g.x1 * invAtlas, g.y0 * invAtlas}, color);
            x += g.advance * scale;
        }
        y -= lineHeight;
    }
}

// Floors first, walls over them (at least two pixels thick, so a phone shows them), names on top.
void UiPainter::DrawPlan(const PlanView& plan, const CanvasMapping& m) {
    // The plan's own alpha multiplies that of floors, walls and names, so the whole plan fades
    // together.
    const float alpha = plan.color.a;
    auto screen = [&](const Vec4& canvas) {
        const Vec2 at = m.ToScreen(Vec2(canvas.x, canvas.y));
        return Vec4(at.x, at.y, canvas.z * m.scale, canvas.w * m.scale);
    };
    for (const PlanView::Piece& p : plan.Pieces())
        if (!p.wall) Rect(screen(plan.CanvasArea(p.area)), plan.floorColor * Vec4(1, 1, 1, alpha));
    constexpr float kThinnest = 2.0f;
    for (const PlanView::Piece& p : plan.Pieces()) {
        if (!p.wall) continue;
        Vec4 r = screen(plan.CanvasArea(p.area));
        // Widened evenly on both sides so that the wall stays centred: one 0.5 wide moves 0.75 to
        // the left and becomes 2.
        if (r.z < kThinnest) r.x -= (kThinnest - r.z) * 0.5f, r.z = kThinnest;
        if (r.w < kThinnest) r.y -= (kThinnest - r.w) * 0.5f, r.w = kThinnest;
        Rect(r, plan.wallColor * Vec4(1, 1, 1, alpha));
    }
    const float size = plan.fontSize * m.scale;
    for (const PlanView::Label& l : plan.Labels()) {
        // The name is centred on its point both ways, in a box two text sizes high and 300 canvas
        // units wide, past which it wraps.
        const Vec2 at = m.ToScreen(plan.CanvasPoint(Vec3(l.at.x, 0.0f, l.at.y)));
        Label(l.name, {at.x - 150.0f * m.scale, at.y - size, 300.0f * m.scale, size * 2.0f}, size,
              plan.labelColor * Vec4(1, 1, 1, alpha), 1);
    }
}

// Called again in every frame the problem lasts; the set lets each key print once in the painter's
// life.
void UiPainter::Warn(const std::string& key, const std::string& message) {
    if (warned_.insert(key).second) std::cerr << message << "\n";
}

void UiPainter::DrawWidgets(const std::vector<ShownWidget>& shown, const CanvasMapping& m, float gamma, bool joysticks) {
    using Kind = ShownWidget::Kind;
    const Widget* focused = nullptr;
    for (const auto [w, kind] : shown) {
        // Only remembered here, as a frame drawn now could be covered by later widgets. If several
        // have the focus, the last one gets the frame.
        if (w->focused) focused = w;
        const Vec4 r = m.ScreenRect(*w);
        switch (kind) {
        case Kind::Button: {
            const Button& button = static_cast<const Button&>(*w);
            if (button.Image().empty()) Rect(r, w->color);
            else if (!Picture(button.Image(), r, w->color)) {
                // The picture's name is part of the key, so the same widget given another wrong
                // name warns again.
                Warn(w->Object().Path() + button.Image(), "UI: " + w->Object().Path() + ": no picture named '" +
                                                            button.Image() + "'; drawn as a plain rectangle");
                Rect(r, w->color);
            }
            break;
        }
        case Kind::Plan:
            DrawPlan(static_cast<const PlanView&>(*w), m);
            break;
        case Kind::Text: {
            const Text& text = static_cast<const Text&>(*w);
            Label(text.GetText(), r, text.fontSize * m.scale, w->color, text.align);
            break;
        }
        case Kind::Image: {
            const Image& image = static_cast<const Image&>(*w);
            Vec4 color = w->color;
            // Raised to 1 / gamma, colour only: at gamma 2 a channel of 0.25 becomes 0.5, while
            // alpha stays as it is.
            if (image.underBrightness && gamma != 1.0f) color = Vec4(glm::pow(Vec3(color), Vec3(1.0f / gamma)), color.a);
            if (image.picture.empty()) Rect(r, color);
            else if (!Picture(image.picture, r, color)) {
                Warn(w->Object().Path() + image.picture, "UI: " + w->Object().Path() + ": no picture named '" +
                                                            image.picture + "'; drawn as a plain rectangle");
                Rect(r, color);
            }
            break;
        }
        case Kind::Slider: {
            const Slider& slider = static_cast<const Slider&>(*w);
            const float range = slider.maxValue - slider.minValue;
            // Equal limits would divide by zero, so they show an empty slider. Otherwise the
            // value's share is held to 0..1: 2.5 between 0 and 10 gives 0.25.
            const float t = range != 0.0f ? std::clamp((slider.Value() - slider.minValue) / range, 0.0f, 1.0f) : 0.0f;
            const float track = r.w * 0.25f, knob = r.w;
            const Vec4 trackRect{r.x, r.y + (r.w - track) * 0.5f, r.z, track};
            Rect(trackRect, w->color * Vec4(0.35f, 0.35f, 0.35f, 0.8f));
            Rect({trackRect.x, trackRect.y, trackRect.z * t, track}, w->color);
            // The knob is centred on the end of the filled part, so at either limit half of it
            // hangs over the track.
            Picture("circle", {r.x + r.z * t - knob * 0.5f, r.y, knob, knob}, w->color);
            break;
        }
        case Kind::Joystick: {
            if (!joysticks) break;
            const Joystick& stick = static_cast<const Joystick&>(*w);
            Picture("ring", r, w->color * Vec4(1, 1, 1, 0.45f));
            const Vec2 knob{r.z * 0.45f, r.w * 0.45f};
            const Vec2 centre = JoystickPointFor(stick, m, stick.Value());  // where the finger holds it
            Picture("circle", {centre.x - knob.x * 0.5f, centre.y - knob.y * 0.5f, knob.x, knob.y},
                    w->color * Vec4(1, 1, 1, 0.7f));
            break;
        }
        // Nothing of its own to draw, but it can still be the focused widget and get the frame.
        case Kind::Plain:
            break;
        }
    }
    if (focused) FocusFrame(m.ScreenRect(*focused), m.scale);
}

// Drawn over everything, around the widget and clear of its label.
void UiPainter::FocusFrame(const Vec4& r, float scale) {
    // The line is never thinner than a pixel, so the focus still shows on a small screen. At scale
    // 1 the frame reaches 5 pixels out and its line takes the outer 3, leaving 2 clear.
    const float gap = kFocusGap * scale, t = std::max(kFocusLine * scale, 1.0f);
    const Vec4 o{r.x - gap, r.y - gap, r.z + 2.0f * gap, r.w + 2.0f * gap};
    // The bars overlap at the corners, which doesn't show because the focus colour is opaque.
    Rect({o.x, o.y, o.z, t}, kFocusColor);
    Rect({o.x, o.y + o.w - t, o.z, t}, kFocusColor);
    Rect({o.x, o.y, t, o.w}, kFocusColor);
    Rect({o.x + o.z - t, o.y, t, o.w}, kFocusColor);
}

