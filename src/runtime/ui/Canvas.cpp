/*
 * Fits the reference canvas to a screen, then answers in screen pixels where a widget lies,
 * whether one image hides an area, and whether a pointer lands on a widget.
 */
#include "runtime/ui/Canvas.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "runtime/ui/ShownWidgets.h"

CanvasMapping CanvasMapping::For(Resolution screen) {
    CanvasMapping m;
    // A size of 0 counts as 1, so the scale stays above 0 and ToCanvas can divide by it. A
    // 1920x1200 screen gives scale min(1.5, 1.67) = 1.5 and origin (0, 60).
    const float w = static_cast<float>(std::max(screen.width, 1));
    const float h = static_cast<float>(std::max(screen.height, 1));
    m.scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
    m.origin = Vec2((w - kCanvasWidth * m.scale) * 0.5f, (h - kCanvasHeight * m.scale) * 0.5f);
    return m;
}

Vec4 CanvasMapping::ScreenRect(const Widget& w) const {
    const Vec4 r = w.CanvasRect();
    const Vec2 corner = ToScreen(Vec2(r.x, r.y));
    return {corner.x, corner.y, r.z * scale, r.w * scale};
}

Vec2 CanvasMapping::ScreenCentre(const Widget& w) const {
    const Vec4 r = ScreenRect(w);
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

bool CoveredByUi(const std::vector<ShownWidget>& shown, const CanvasMapping& m, Vec4 screen) {
    constexpr float kSlackPixels = 0.5f;  // rounding of the canvas's scale
    // One image must cover the area alone: two that each hide half of it do not count.
    for (const ShownWidget& s : shown) {
        if (s.kind != ShownWidget::Kind::Image) continue;
        const Image& image = static_cast<const Image&>(*s.widget);
        if (!image.picture.empty() || image.color.a < 1.0f) continue;
        const Vec4 r = m.ScreenRect(image);
        if (r.x <= screen.x + kSlackPixels && r.y <= screen.y + kSlackPixels && r.x + r.z >= screen.x + screen.z - kSlackPixels &&
            r.y + r.w >= screen.y + screen.w - kSlackPixels)
            return true;
    }
    return false;
}

bool HitsWidget(const Widget& w, const CanvasMapping& m, Vec2 screen) {
    if (!w.raycastTarget || !w.Object().ActiveInHierarchy()) return false;
    const Vec2 p = m.ToCanvas(screen);
    const Vec4 r = w.CanvasRect();
    // The far edges are outside, so widgets that share an edge never both take the pointer.
    return p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w;
}
