/*
 * Rotates the offset from listener to source into the listener's own axes, then takes gain from
 * its length and pan from its sideways share.
 */
#include "runtime/audio/Spatial.h"

#include <algorithm>

SpatialMix ComputeSpatial(const Vec3& listenerPosition, const Quat& listenerRotation, const Vec3& source,
                          float minDistance, float maxDistance) {
    const Vec3 local = glm::inverse(listenerRotation) * (source - listenerPosition);
    const float d = glm::length(local);
    SpatialMix m;
    if (d > maxDistance) return {0.0f, 0.0f};
    if (d > minDistance) m.gain = minDistance / d;
    // Within arm's reach the direction means little: blend towards the centre.
    const float near = std::clamp(d / std::max(minDistance, 1e-3f), 0.0f, 1.0f);
    // With minDistance 2, a source at local (1, 0, 0) gets pan 0.5.
    m.pan = d > 1e-4f ? std::clamp(local.x / d, -1.0f, 1.0f) * near : 0.0f;
    return m;
}
