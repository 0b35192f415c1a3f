#pragma once
// Where the player put the on-screen controls: a centre on the 1280x720 canvas and a size factor
// per control, stored under keys of their own, and the rules a placement keeps: inside the
// screen, clear of every other control. The left-handed layout is the mirror image of the
// placement, so the stored places are always the right-handed ones.
#include <vector>

#include "platform/Math.h"

struct TouchControlKeys {
    const char* object;  // the control's object name in the HUD and in the editor
    const char* x;       // stored centre, canvas pixels
    const char* y;
    const char* size;    // factor on the control's own size
};

inline constexpr TouchControlKeys TOUCH_CONTROLS[] = {
    {"Joystick", "touchjoystickx", "touchjoysticky", "touchjoysticksize"},
    {"CrawlButton", "touchcrawlx", "touchcrawly", "touchcrawlsize"},
    {"InteractionButton", "touchusex", "touchusey", "touchusesize"},
    {"NormalFireButton", "touchfirex", "touchfirey", "touchfiresize"},
    {"AntiNurseFireButton", "touchspecialx", "touchspecialy", "touchspecialsize"},
    {"SixthSenseButton", "touchsixthsensex", "touchsixthsensey", "touchsixthsensesize"},
    {"MapButton", "touchmapx", "touchmapy", "touchmapsize"},
    {"PauseButton", "touchpausex", "touchpausey", "touchpausesize"},
    {"EscapeTrapButton", "touchtrapx", "touchtrapy", "touchtrapsize"},
};

namespace touch_layout {

inline constexpr const char* CUSTOM = "touchlayout";  // 1 while the stored places are in use
inline constexpr const char* LEFT_HANDED = "touchlefthanded";
inline constexpr float SMALLEST = 0.6f;
inline constexpr float LARGEST = 1.6f;
inline constexpr float SIZE_STEP = 0.1f;

struct Place {
    Vec2 centre{0.0f};
    float size = 1.0f;
};

// The control's rectangle (x, y of the bottom-left corner, w, h) at a place, for its own size.
Vec4 RectAt(Vec2 ownSize, const Place& p);
bool OnScreen(const Vec4& r);
bool Overlap(const Vec4& a, const Vec4& b);
Vec2 Mirror(Vec2 centre);
// The centre moved the least to bring the rectangle inside the screen.
Vec2 Inside(Vec2 ownSize, const Place& p);

// Moves control i of the layout toward `want`: kept inside the screen, and where the way is
// blocked by another control, slid along it on one axis or left where it was.
Place MoveToward(const std::vector<Vec2>& ownSizes, const std::vector<Place>& layout, int i, Vec2 want);
// Resizes control i; the old place stays when the new size would not fit.
Place Resize(const std::vector<Vec2>& ownSizes, const std::vector<Place>& layout, int i, float size);
// Whether control i at place p fits: inside the screen, over no other control.
bool Fits(const std::vector<Vec2>& ownSizes, const std::vector<Place>& layout, int i, const Place& p);

}  // namespace touch_layout
