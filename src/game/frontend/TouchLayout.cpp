/*
 * Works out where on-screen controls may go, from a list of own sizes and a list of places that
 * share their indexes. MoveToward and Resize first pull the new place onto the canvas with Inside,
 * then accept it only if Fits agrees; otherwise they return the old place or, for a move, one slid
 * along an axis. Nothing is changed in the lists, so the caller has to write the returned place
 * back.
 */
#include "game/frontend/TouchLayout.h"

#include <algorithm>

#include "platform/Ui.h"

namespace touch_layout {

Vec4 RectAt(Vec2 ownSize, const Place& p) {
    const Vec2 s = ownSize * p.size;
    return {p.centre.x - s.x * 0.5f, p.centre.y - s.y * 0.5f, s.x, s.y};
}

bool OnScreen(const Vec4& r) {
    constexpr float slack = 0.01f;  // float rounding at the edge
    return r.x >= -slack && r.y >= -slack && r.x + r.z <= kCanvasWidth + slack && r.y + r.w <= kCanvasHeight + slack;
}

bool Overlap(const Vec4& a, const Vec4& b) {
    // The comparisons are strict, so controls that only share an edge do not overlap.
    return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

Vec2 Mirror(Vec2 centre) { return {kCanvasWidth - centre.x, centre.y}; }

Vec2 Inside(Vec2 ownSize, const Place& p) {
    const Vec2 half = ownSize * p.size * 0.5f;
    // std::clamp needs its upper bound not below its lower one; max ensures that for a control
    // larger than the canvas.
    return {std::clamp(p.centre.x, half.x, std::max(half.x, kCanvasWidth - half.x)),
            std::clamp(p.centre.y, half.y, std::max(half.y, kCanvasHeight - half.y))};
}

bool Fits(const std::vector<Vec2>& ownSizes, const std::vector<Place>& layout, int i, const Place& p) {
    const Vec4 r = RectAt(ownSizes[i], p);
    if (!OnScreen(r)) return false;
    for (int k = 0; k < static_cast<int>(layout.size()); ++k)
        if (k != i && Overlap(r, RectAt(ownSizes[k], layout[k]))) return false;
    return true;
}

Place MoveToward(const std::vector<Vec2>& ownSizes, const std::vector<Place>& layout, int i, Vec2 want) {
    const Place was = layout[i];
    Place p = was;
    p.centre = want;
    p.centre = Inside(ownSizes[i], p);
    if (Fits(ownSizes, layout, i, p)) return p;
    // Blocked: slide along the obstacle on one axis.
    for (const Vec2 along : {Vec2(p.centre.x, was.centre.y), Vec2(was.centre.x, p.centre.y)}) {
        // The horizontal slide is tried before the vertical one, and both keep the old size.
        Place slid = was;
        slid.centre = along;
        if (Fits(ownSizes, layout, i, slid)) return slid;
    }
    return was;
}

Place Resize(const std::vector<Vec2>& ownSizes, const std::vector<Place>& layout, int i, float size) {
    Place p = layout[i];
    p.size = std::clamp(size, SMALLEST, LARGEST);
    p.centre = Inside(ownSizes[i], p);  // growing at an edge pushes it inwards
    return Fits(ownSizes, layout, i, p) ? p : layout[i];
}

}  // namespace touch_layout
