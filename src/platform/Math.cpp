#include "Math.h"

#include <cmath>

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 359.9995f) d = 0.0f;
    return d;
}
}  // namespace

Quat QuatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    // qy * qx * qz. A zero angle turns by the identity, which changes no number of the product
    // (only the sign of a zero), and most turns are about one axis: skip those sines and products.
    Quat q(1, 0, 0, 0);
    bool turned = false;
    const auto turn = [&](float a, const Vec3& axis) {
        if (a == 0.0f) return;
        const Quat t = glm::angleAxis(a, axis);
        q = turned ? q * t : t;
        turned = true;
    };
    turn(r.y, Vec3(0, 1, 0));
    turn(r.x, Vec3(1, 0, 0));
    turn(r.z, Vec3(0, 0, 1));
    return glm::normalize(q);
}

Vec3 EulerFromQuat(const Quat& q) {
    // Columns of R = Ry * Rx * Rz; m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinPitch = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; keep roll 0.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}
