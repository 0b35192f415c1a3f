#pragma once
// Comfort switches that the behaviours they govern read as they act, so a change in the settings
// applies at once, and a scene without a settings panel still keeps to them.
#include "platform/Prefs.h"

inline constexpr const char* CAMERA_SHAKE = "camerashake";        // 1 shakes (the default), 0 holds the view still
inline constexpr const char* FLASH_REDUCTION = "flashreduction";  // 1 dims and slows glitches and flashes
inline constexpr const char* FRAME_CAP = "framecap";              // frames a second at most, 0 unlimited

inline bool CameraShakeOn(const Prefs& prefs) { return prefs.GetInt(CAMERA_SHAKE, 1) != 0; }
inline bool FlashReduced(const Prefs& prefs) { return prefs.GetInt(FLASH_REDUCTION, 0) != 0; }
