#pragma once
// Vector types the game logic uses. World space is left-handed: X right, Y up, Z forward, metres.
// Euler angles are degrees: pitch about X (positive looks down), yaw about Y (positive turns
// right), roll about Z; applied roll, then pitch, then yaw.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

Quat QuatFromEuler(const Vec3& degrees);
// Euler angles in degrees of a rotation, each in [0, 360), the inverse of QuatFromEuler.
Vec3 EulerFromQuat(const Quat& q);
