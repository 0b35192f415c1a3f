#pragma once
// Draws the UI canvas and 2D overlays in screen pixels: coloured rectangles, generated pictures
// and DejaVu Sans text, batched by texture.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/Math.h"

class PlanView;
struct CanvasMapping;
struct ShownWidget;
struct Particle;

class UiPainter {
public:
    ~UiPainter();
    // Builds the program, the font atlas and the pictures; false with the reason.
    bool Init(std::string& error);

    // Starts the frame's UI over the whole screen (pixels, origin bottom-left); End draws it.
    void Begin(int screenWidth, int screenHeight);
    // rect: x, y of the bottom-left corner, w, h in screen pixels.
    void Rect(const Vec4& rect, const Vec4& color);
    // A named picture; false when there is no such picture.
    bool Picture(const std::string& name, const Vec4& rect, const Vec4& color);
    // Text wrapped to the rectangle's width and centred vertically; align 0 left, 1 centre, 2 right.
    void Label(const std::string& text, const Vec4& rect, float pixelSize, const Vec4& color, int align);
    void End();
    bool magnifiedTopLevel = true;  // off: every picture through its levels, as the sampler chooses
    // Draws a picture as End does, with a program, buffer and texture of its own, into the current
    // context's window: for a context that compiles ahead (see WarmUp.h).
    static void WarmUpPictures();

    // The shown widgets (ShownWidgets), in their order (later ones on top).
    // gamma: the final pass's, for the images drawn under the brightness; joysticks: whether the
    // on-screen sticks show.
    void DrawWidgets(const std::vector<ShownWidget>& shown, const CanvasMapping& mapping, float gamma = 1.0f,
                     bool joysticks = true);

private:
    static void DrawState();
    struct Glyph {
        float x0, y0, x1, y1;  // atlas pixels
        float xoff, yoff, advance;
    };
    // sampler 0: the texture's own.
    void Quad(GLuint texture, const Vec4& rect, const Vec4& uv, const Vec4& color, GLuint sampler = 0);
    float TextWidth(const std::vector<int>& codepoints, size_t from, size_t to, float scale) const;
    void Warn(const std::string& key, const std::string& message);
    void DrawPlan(const PlanView& plan, const CanvasMapping& m);
    void FocusFrame(const Vec4& rect, float scale);

    static constexpr float kFocusGap = 5.0f;   // reference pixels between the widget and its frame
    static constexpr float kFocusLine = 3.0f;  // reference pixels
    static constexpr Vec4 kFocusColor{0.95f, 0.85f, 0.6f, 1.0f};

    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uScreen_ = -1;
    GLuint white_ = 0, font_ = 0, magnified_ = 0;
    std::map<std::string, GLuint> pictures_;
    size_t begun_ = 0;  // frames
    GLuint PictureTexture(const std::string& name);
    std::vector<Glyph> glyphs_;       // codepoints 32..255
    float bakedSize_ = 48.0f;         // pixel height the atlas was baked at
    float ascent_ = 0.0f;             // at the baked size
    int atlasSize_ = 512;
    // The frame's quads go up in one upload at End: rewriting a buffer the GPU still reads from
    // makes a software rasteriser finish everything queued first.
    struct Range {
        GLuint texture, sampler;
        GLsizei first, count;  // vertices
    };
    std::vector<Range> ranges_;
    std::vector<float> batch_;
    int screenWidth_ = 1, screenHeight_ = 1;
    std::set<std::string> warned_;
};
