/*
 * Draws shapes and text into a row-major RGB byte buffer in memory and writes it out as a PNG.
 * Coordinates are pixels with y growing downward, and the centre of a pixel lies at .5. The
 * drawing methods all end in Blend, which drops pixels outside the raster, so shapes may hang over
 * the edges. There are no layers: a later shape covers or tints what is already there, so the
 * order of calls decides what stays visible.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

Canvas::Canvas(int width, int height, Rgb bg) : width_(width), height_(height), pixels_(size_t(width) * height * 3) {
    for (size_t i = 0; i < pixels_.size(); i += 3) pixels_[i] = bg.r, pixels_[i + 1] = bg.g, pixels_[i + 2] = bg.b;
}

// Moves each channel the fraction a towards the new colour and cuts off the decimals: 22 blended
// with 196 at 0.4 gives 91. With a outside 0..1 the result could leave the byte's range.
void Canvas::Blend(int x, int y, Rgb c, float a) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * width_ + x) * 3];
    p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * a);
    p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * a);
    p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * a);
}

void Canvas::FillConvex(const std::vector<Vec2>& pts, Rgb c, float alpha) {
    if (pts.size() < 3) return;
    float minY = pts[0].y, maxY = pts[0].y;
    for (const Vec2& p : pts) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    const int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
    // Scanlines through pixel centres; a convex polygon crosses each in one span.
    for (int y = y0; y <= y1; ++y) {
        const float sy = y + 0.5f;
        float lo = 1e30f, hi = -1e30f;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
            // Only edges with exactly one end at or above the scanline count. This skips
            // horizontal edges, which would divide by zero below, and treats a corner lying on the
            // scanline the same way for both its edges.
            if ((a.y <= sy) == (b.y <= sy)) continue;
            const float x = a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x);
            lo = std::min(lo, x), hi = std::max(hi, x);
        }
        // Takes the pixels whose centres lie in the span: lo 2.2 and hi 5.7 fill x 2 to 5.
        for (int x = static_cast<int>(std::ceil(lo - 0.5f)); x <= static_cast<int>(std::floor(hi - 0.5f)); ++x)
            Blend(x, y, c, alpha);
    }
}

void Canvas::Line(Vec2 a, Vec2 b, Rgb c) {
    // One step per pixel of the longer axis leaves no gaps; the extra 1 avoids dividing by zero
    // when both ends coincide.
    const int steps = static_cast<int>(std::ceil(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const Vec2 p = a + (b - a) * (static_cast<float>(i) / steps);
        Blend(static_cast<int>(p.x), static_cast<int>(p.y), c, 1.0f);
    }
}

void Canvas::Outline(const std::vector<Vec2>& pts, Rgb c) {
    for (size_t i = 0; i < pts.size(); ++i) Line(pts[i], pts[(i + 1) % pts.size()], c);
}

void Canvas::Disc(Vec2 o, float r, Rgb c, float alpha) {
    for (int y = static_cast<int>(o.y - r); y <= static_cast<int>(o.y + r) + 1; ++y)
        for (int x = static_cast<int>(o.x - r); x <= static_cast<int>(o.x + r) + 1; ++x)
            if (glm::distance(Vec2(x + 0.5f, y + 0.5f), o) <= r) Blend(x, y, c, alpha);
}

void Canvas::Text(Vec2 p, const std::string& text, Rgb c, int scale) {
    static char quads[60000];
    std::string copy = text;
    const int n = stb_easy_font_print(0, 0, copy.data(), nullptr, quads, sizeof quads);
    p.x = std::min(p.x, static_cast<float>(width_ - stb_easy_font_width(copy.data()) * scale - 1));  // keep it on the map
    for (int q = 0; q < n; ++q) {
        // A corner takes 16 bytes, so floats 8 and 9 are x and y of the third one, opposite the
        // first.
        const float* v = reinterpret_cast<const float*>(quads + q * 64);  // 4 corners of x, y, z, rgba
        const int x0 = static_cast<int>(v[0]), y0 = static_cast<int>(v[1]);
        const int x1 = static_cast<int>(v[8]), y1 = static_cast<int>(v[9]);
        for (int y = y0 * scale; y < y1 * scale; ++y)
            for (int x = x0 * scale; x < x1 * scale; ++x) Blend(static_cast<int>(p.x) + x, static_cast<int>(p.y) + y, c, 1.0f);
    }
}

bool Canvas::WritePng(const std::string& file) const {
    return stbi_write_png(file.c_str(), width_, height_, 3, pixels_.data(), width_ * 3) != 0;
}
