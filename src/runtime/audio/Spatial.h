#pragma once
// How a 3D source sounds from the listener's place: gain by distance and left/right pan.
#include "platform/Math.h"

struct SpatialMix {
    float gain = 1.0f;  // 0..1
    float pan = 0.0f;   // -1 full left .. 1 full right
};

// Full gain up to minDistance, then falling as minDistance / distance, silent beyond
// maxDistance. Pan follows the source's sideways offset in the listener's frame.
SpatialMix ComputeSpatial(const Vec3& listenerPosition, const Quat& listenerRotation, const Vec3& source,
                          float minDistance, float maxDistance);
