#pragma once
// A coarse depth picture of the nearest solid boxes, drawn on the CPU each view: what lies behind
// several boxes together (a wall corner, a wall and the floor) hides there though no one box hides
// it. Kept on the safe side: a texel counts only where one box covers all of it, at the farthest
// depth that box has within it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Math.h"

class OcclusionDepth {
public:
    static constexpr int kWidth = 128, kHeight = 72;

    // Starts a view seen through viewProj, a perspective: nothing is covered yet.
    void Begin(const glm::mat4& viewProj, float nearPlane);
    // Draws the box of half size half about the origin of world (toLocal its inverse, eyeLocal the
    // eye in its space). The eye must be outside it and every point of it in view past the near plane.
    void Add(const glm::mat4& world, const glm::mat4& toLocal, const Vec3& half, const Vec3& eyeLocal);
    // Whether every texel the world box at centre (half size extent) touches is covered nearer
    // than all of it. A box that reaches the near plane is never hidden.
    bool Hides(const Vec3& centre, const Vec3& extent) const;

private:
    glm::mat4 viewProj_{1.0f};
    float near_ = 0.0f;
    // The ray through texel point (u, v), scaled so that its depth grows by one per unit along it.
    Vec3 ray0_{0.0f}, rayU_{0.0f}, rayV_{0.0f};
    std::vector<float> depth_;  // per texel, row by row: the nearest covering depth, or infinity
    float nearest_ = 0.0f;      // the least depth anywhere
};
