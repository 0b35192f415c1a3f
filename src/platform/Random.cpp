#include "Random.h"

#include <cmath>

int Random::Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // Closed range: draw on [0, 1] inclusive so both ends can come up.
    const double u = static_cast<double>(engine_() >> 11) / static_cast<double>((1ull << 53) - 1);
    return static_cast<float>(min + (max - min) * u);
}

Vec3 Random::InsideUnitSphere() {
    // Direction uniform on the sphere, radius by the cube root so that volume is uniform.
    std::normal_distribution<float> n(0.0f, 1.0f);
    Vec3 d;
    float len2;
    do {
        d = {n(engine_), n(engine_), n(engine_)};
        len2 = glm::dot(d, d);
    } while (len2 < 1e-12f);
    const float r = std::cbrt(Range(0.0f, 1.0f));
    return d / std::sqrt(len2) * r;
}
