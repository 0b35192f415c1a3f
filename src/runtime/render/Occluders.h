#pragma once
// Solid boxes that hide what lies wholly behind one of them. A software rasteriser bins every
// front-facing triangle in the frustum, hidden or not, so a room behind a wall costs its draws'
// memory and setup though not a pixel of it shows.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Math.h"
#include "runtime/render/OcclusionDepth.h"

class Occluders {
public:
    void Clear() { boxes_.clear(), ready_.clear(), parts_.clear(); }
    // A box mesh of this size under world, drawn opaque with all its faces.
    void Add(const glm::mat4& world, const Vec3& size);
    size_t Count() const { return boxes_.size(); }
    // Adds, as one more occluder each, boxes that lie within several square-to-the-world ones
    // that touch end to end: a wall in pieces hides what no one piece does. Once all are added.
    void Fuse();

    // Picks the boxes that can hide anything from eye this view: in the frustum (planes as in
    // DrawScene) and no nearer than nearReach, so that none of a box's faces is clipped away;
    // the nearest of them are drawn into a coarse depth picture.
    void Prepare(const Vec3& eye, float nearReach, const Vec4 (&planes)[6], const glm::mat4& viewProj, float nearPlane);
    // Whether the world box at centre (half size extent) is hidden from the prepared eye: behind
    // one box, else behind the depth picture. hint keeps, from view to view, which box hid it
    // (-1: none yet).
    bool Hides(const Vec3& centre, const Vec3& extent, int* hint = nullptr) const;

private:
    struct Box {
        glm::mat4 world, toLocal;
        Vec3 half;    // in the box's space
        Vec3 inner;   // half less a margin
        Vec3 centre;  // world
        float radius;
        mutable int ready;  // its place in ready_, or -1
        Vec3 lo{0.0f}, hi{-1.0f};  // a fused one: all of its pieces lie in this world box
    };
    struct Span {
        Vec3 lo, hi;
    };
    struct Ready {
        const Box* box;
        Vec3 eye;  // in the box's space
        float distance;
        Vec3 towards;    // unit, from the eye to the box's centre
        float cosReach;  // of the widest angle from towards to a point of its sphere
    };
    static bool HiddenBy(const Ready& r, const Vec3& centre, const Vec3& extent);
    std::vector<Box> boxes_;
    std::vector<Ready> ready_;
    std::vector<Span> parts_;  // the boxes square to the world, small ones too
    OcclusionDepth depth_;
    Vec3 eye_{0.0f};
};
