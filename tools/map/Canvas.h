#pragma once
// A small RGB raster for the map: filled convex polygons, lines, discs and text.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

struct Rgb {
    uint8_t r, g, b;
};

class Canvas {
public:
    Canvas(int width, int height, Rgb background);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // alpha 0..1 blends over what is there.
    void FillConvex(const std::vector<Vec2>& points, Rgb c, float alpha = 1.0f);
    void Line(Vec2 a, Vec2 b, Rgb c);
    void Outline(const std::vector<Vec2>& points, Rgb c);
    void Disc(Vec2 centre, float radius, Rgb c, float alpha = 1.0f);
    // Text with its top-left corner at p, in pixels of `scale`.
    void Text(Vec2 p, const std::string& text, Rgb c, int scale);
    bool WritePng(const std::string& file) const;

private:
    void Blend(int x, int y, Rgb c, float alpha);

    int width_, height_;
    std::vector<uint8_t> pixels_;
};
