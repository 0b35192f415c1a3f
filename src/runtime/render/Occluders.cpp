#include "runtime/render/Occluders.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace {

// Metres: what a box hides must lie this far inside its shadow, so nothing touching or on a face
// (a poster, a skirting board, the box's own faces) counts as hidden, whatever the depth precision.
constexpr float kMargin = 0.01f;
// Metres: a box hides much only when it is large across two of its sides; the small ones would
// cost a test per draw for little.
constexpr float kSmallestSide = 1.0f;
// Metres: box faces closer than this are taken as one plane when boxes are fused: a few times the
// float rounding of scene positions, far narrower than a pixel at any distance.
constexpr float kJoin = 1e-5f;
// The nearest boxes drawn into the depth picture each view: a bound on its cost in a large view.
constexpr size_t kDepthBoxes = 128;

// Whether the segment from a to b passes through the box of half size h about the origin.
bool Crosses(const Vec3& a, const Vec3& b, const Vec3& h) {
    float t0 = 0.0f, t1 = 1.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = b[i] - a[i];
        if (std::abs(d) < 1e-9f) {
            if (std::abs(a[i]) > h[i]) return false;
            continue;
        }
        float u = (-h[i] - a[i]) / d, v = (h[i] - a[i]) / d;
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u), t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

}  // namespace

void Occluders::Add(const glm::mat4& world, const Vec3& size) {
    if (glm::determinant(glm::mat3(world)) > 1e-9f) {
        // Square to the world: its axes lie along the world's, each along a different one.
        Vec3 half(0.0f);
        int taken = 0;
        for (int c = 0; c < 3; ++c) {
            const Vec3 axis = glm::abs(Vec3(world[c])) * std::abs(size[c]) * 0.5f;
            const int along = axis.x >= axis.y && axis.x >= axis.z ? 0 : axis.y >= axis.z ? 1 : 2;
            if (axis[(along + 1) % 3] <= kJoin && axis[(along + 2) % 3] <= kJoin) half[along] += axis[along], taken |= 1 << along;
        }
        if (taken == 7) parts_.push_back({Vec3(world[3]) - half, Vec3(world[3]) + half});
    }
    const Vec3 axes(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
    Vec3 sides = glm::abs(size) * axes;
    std::sort(&sides[0], &sides[0] + 3);
    // A mirrored box winds the other way and shows its inside faces: not counted on.
    if (sides[1] < kSmallestSide || glm::determinant(glm::mat3(world)) < 1e-9f) return;
    const Vec3 inner = glm::abs(size) * 0.5f - Vec3(kMargin) / axes;
    if (glm::any(glm::lessThanEqual(inner, Vec3(0.0f)))) return;
    const Vec3 centre(world[3]);
    boxes_.push_back({world, glm::inverse(world), glm::abs(size) * 0.5f, inner, centre, glm::length(glm::abs(size) * 0.5f * axes)});
}

void Occluders::Fuse() {
    struct Fused {
        Span box, hull;
    };
    std::vector<Fused> fused;
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<Span> order = parts_;
        std::sort(order.begin(), order.end(), [axis](const Span& a, const Span& b) { return a.lo[axis] < b.lo[axis]; });
        for (const Span& start : order) {
            // From this piece on along axis, through the next piece that begins where it ends:
            // the box across all of them lies within them, each point in one of them.
            Span box = start, hull = start;
            int pieces = 1;
            for (;;) {
                auto next = std::lower_bound(order.begin(), order.end(), box.hi[axis] - kJoin,
                                             [axis](const Span& s, float v) { return s.lo[axis] < v; });
                const Span* best = nullptr;
                float bestArea = 0.0f;
                for (; next != order.end() && next->lo[axis] <= box.hi[axis] + kJoin; ++next) {
                    if (next->hi[axis] <= box.hi[axis] + kJoin) continue;  // it would not go on
                    const Vec3 lo = glm::max(box.lo, next->lo), hi = glm::min(box.hi, next->hi);
                    float area = 1.0f;
                    for (int i = 0; i < 3; ++i)
                        if (i != axis) area *= std::max(0.0f, hi[i] - lo[i]);
                    if (area > bestArea) best = &*next, bestArea = area;
                }
                if (!best) break;
                Span joined{glm::max(box.lo, best->lo), glm::min(box.hi, best->hi)};
                joined.lo[axis] = box.lo[axis], joined.hi[axis] = best->hi[axis];
                box = joined, ++pieces;
                hull = {glm::min(hull.lo, best->lo), glm::max(hull.hi, best->hi)};
            }
            if (pieces > 1) fused.push_back({box, hull});
        }
    }
    // One within another hides nothing the other does not.
    auto within = [](const Span& a, const Span& b) {
        return glm::all(glm::greaterThanEqual(a.lo, b.lo - kJoin)) && glm::all(glm::lessThanEqual(a.hi, b.hi + kJoin));
    };
    for (size_t i = 0; i < fused.size(); ++i) {
        bool inner = false;
        for (size_t j = 0; j < fused.size() && !inner; ++j)
            inner = j != i && within(fused[i].box, fused[j].box) && (!within(fused[j].box, fused[i].box) || j < i);
        if (inner) continue;
        const Span& box = fused[i].box;
        const size_t count = boxes_.size();
        Add(glm::translate(glm::mat4(1.0f), (box.lo + box.hi) * 0.5f), box.hi - box.lo);
        parts_.pop_back();  // itself is no piece
        if (boxes_.size() > count) boxes_.back().lo = fused[i].hull.lo, boxes_.back().hi = fused[i].hull.hi;
    }
}

void Occluders::Prepare(const Vec3& eye, float nearReach, const Vec4 (&planes)[6], const glm::mat4& viewProj, float nearPlane) {
    ready_.clear();
    eye_ = eye;
    for (Box& b : boxes_) b.ready = -1;
    for (const Box& b : boxes_) {
        bool inView = true;
        for (const Vec4& p : planes) inView = inView && glm::dot(Vec3(p), b.centre) + p.w >= -b.radius * glm::length(Vec3(p));
        if (!inView) continue;
        const Vec3 local(b.toLocal * Vec4(eye, 1.0f));
        // A face nearer than that may be clipped by the near plane, and what it hides would show.
        const float distance = glm::distance(Vec3(b.world * Vec4(glm::clamp(local, -b.half, b.half), 1.0f)), eye);
        if (distance < nearReach) continue;
        // Within its pieces, a fused box is seen through their front faces: none may be behind the eye.
        if (b.lo.x <= b.hi.x && glm::distance(glm::clamp(eye, b.lo, b.hi), eye) < nearReach) continue;
        // The cone from the eye around the box's sphere: what it hides lies inside.
        const Vec3 towards = b.centre - eye;
        const float away = glm::length(towards);
        const float cosReach = away > b.radius ? std::sqrt(1.0f - (b.radius / away) * (b.radius / away)) : -1.0f;
        ready_.push_back({&b, local, distance, away > 0.0f ? towards / away : Vec3(0.0f), cosReach});
    }
    // The nearest hide the most: tried first.
    std::sort(ready_.begin(), ready_.end(), [](const Ready& a, const Ready& b) { return a.distance < b.distance; });
    for (size_t i = 0; i < ready_.size(); ++i) ready_[i].box->ready = int(i);
    depth_.Begin(viewProj, nearPlane);
    for (size_t i = 0; i < ready_.size() && i < kDepthBoxes; ++i) depth_.Add(ready_[i].box->world, ready_[i].box->toLocal, ready_[i].box->half, ready_[i].eye);
}

bool Occluders::HiddenBy(const Ready& r, const Vec3& centre, const Vec3& extent) {
    // Every ray to the box at centre crosses the shrunk occluder on its way, so the occluder's
    // faces are drawn in front of all of it. The rays through its corners are enough: what one
    // convex box hides from a point is convex.
    const glm::mat3 m(r.box->toLocal);
    const Vec3 c(r.box->toLocal * Vec4(centre, 1.0f));
    const Vec3 ex = m[0] * extent.x, ey = m[1] * extent.y, ez = m[2] * extent.z;
    for (int k = 0; k < 8; ++k)
        if (!Crosses(r.eye, c + (k & 1 ? ex : -ex) + (k & 2 ? ey : -ey) + (k & 4 ? ez : -ez), r.box->inner)) return false;
    return true;
}

bool Occluders::Hides(const Vec3& centre, const Vec3& extent, int* hint) const {
    // What hid it last view most likely hides it still.
    if (hint && *hint >= 0 && size_t(*hint) < boxes_.size() && boxes_[*hint].ready >= 0 &&
        HiddenBy(ready_[boxes_[*hint].ready], centre, extent))
        return true;
    if (depth_.Hides(centre, extent)) return true;
    const Vec3 towards = centre - eye_;
    const float away = glm::length(towards);
    const Vec3 direction = away > 0.0f ? towards / away : Vec3(0.0f);
    const float farthest = away + glm::length(extent);
    for (const Ready& r : ready_) {
        if (farthest <= r.distance) break;  // wholly nearer than this box and all after it
        // Hidden, its centre would be too: a quick test before the exact one.
        if (glm::dot(direction, r.towards) < r.cosReach || !HiddenBy(r, centre, extent)) continue;
        if (hint) *hint = int(r.box - boxes_.data());
        return true;
    }
    return false;
}
