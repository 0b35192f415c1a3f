#pragma once
// The one mapping between screen pixels and the 1280x720 reference canvas. The canvas is scaled
// uniformly into the largest 16:9 viewport centred on the screen (letterbox or pillarbox bars);
// the renderer draws with it and the hit tests use it, so both always agree.
#include <vector>

#include "platform/Display.h"
#include "platform/Math.h"

struct ShownWidget;
class Widget;

struct CanvasMapping {
    float scale = 1.0f;   // screen pixels per reference pixel
    Vec2 origin{0.0f};    // screen position of the canvas's bottom-left corner

    static CanvasMapping For(Resolution screen);
    Vec2 ToScreen(Vec2 canvas) const { return origin + canvas * scale; }
    Vec2 ToCanvas(Vec2 screen) const { return (screen - origin) / scale; }
    // Widget rectangle in screen pixels (x, y of the bottom-left corner, w, h).
    Vec4 ScreenRect(const Widget& w) const;
    Vec2 ScreenCentre(const Widget& w) const;
};

// Whether a shown, opaque plain image (no picture, full alpha) covers the screen rectangle
// (x, y of the bottom-left corner, w, h): what is drawn under it cannot be seen.
bool CoveredByUi(const std::vector<ShownWidget>& shown, const CanvasMapping& m, Vec4 screen);

// Whether the widget takes a pointer at this screen position: active, a raycast target, and inside.
bool HitsWidget(const Widget& w, const CanvasMapping& m, Vec2 screen);
