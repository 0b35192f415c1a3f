#include "runtime/render/OcclusionDepth.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();
// Texels: a texel counts as covered only this far inside a box's outline, so that the float
// rounding of the corners here and on the GPU cannot open a pixel's worth of gap.
constexpr float kEdgeMargin = 1.0f / 16.0f;
// Metres of depth: what is hidden must lie this far behind, so nothing on or touching a face
// (a poster, a skirting board, the box's own faces) counts as hidden, whatever the depth precision.
constexpr float kDepthMargin = 0.01f;

struct Point {
    float u, v;
};

float Cross(const Point& o, const Point& a, const Point& b) { return (a.u - o.u) * (b.v - o.v) - (a.v - o.v) * (b.u - o.u); }

// The convex outline of points, counter-clockwise, into hull; returns its corner count.
int Hull(Point* points, int count, Point* hull) {
    std::sort(points, points + count, [](const Point& a, const Point& b) { return a.u < b.u || (a.u == b.u && a.v < b.v); });
    int n = 0;
    for (int i = 0; i < count; ++i) {
        while (n >= 2 && Cross(hull[n - 2], hull[n - 1], points[i]) <= 0.0f) --n;
        hull[n++] = points[i];
    }
    for (int i = count - 2, lower = n + 1; i >= 0; --i) {
        while (n >= lower && Cross(hull[n - 2], hull[n - 1], points[i]) <= 0.0f) --n;
        hull[n++] = points[i];
    }
    return std::max(n - 1, 0);
}

}  // namespace

void OcclusionDepth::Begin(const glm::mat4& viewProj, float nearPlane) {
    viewProj_ = viewProj, near_ = nearPlane;
    depth_.assign(size_t(kWidth) * kHeight, kNone);
    nearest_ = kNone;
    // From the eye, the ray whose clip x and y are x and y at clip w 1: rows x, y and w of viewProj.
    const glm::mat3 rows = glm::transpose(glm::mat3(Vec3(viewProj[0][0], viewProj[1][0], viewProj[2][0]),
                                                    Vec3(viewProj[0][1], viewProj[1][1], viewProj[2][1]),
                                                    Vec3(viewProj[0][3], viewProj[1][3], viewProj[2][3])));
    if (std::abs(glm::determinant(rows)) < 1e-12f) return;
    const glm::mat3 toRay = glm::inverse(rows);
    // Texel point (u, v) is x = 2u / width - 1, y = 2v / height - 1.
    ray0_ = toRay[2] - toRay[0] - toRay[1];
    rayU_ = toRay[0] * (2.0f / kWidth), rayV_ = toRay[1] * (2.0f / kHeight);
}

void OcclusionDepth::Add(const glm::mat4& world, const glm::mat4& toLocal, const Vec3& half, const Vec3& eyeLocal) {
    // The box's outline on screen: its corners, with the part too near the eye cut away (a ray
    // that meets the cut box meets the box).
    const glm::mat4 toClip = viewProj_ * world;
    Vec4 clip[8];
    for (int k = 0; k < 8; ++k)
        clip[k] = toClip * Vec4(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z, 1.0f);
    const float cut = near_ * 0.5f;
    Point points[20], hull[41];
    int count = 0;
    auto project = [&](const Vec4& c) { points[count++] = {(c.x / c.w + 1.0f) * 0.5f * kWidth, (c.y / c.w + 1.0f) * 0.5f * kHeight}; };
    for (int k = 0; k < 8; ++k) {
        if (clip[k].w >= cut) project(clip[k]);
        for (int a = 0; a < 3; ++a) {
            const int j = k | 1 << a;
            if (j == k || (clip[k].w >= cut) == (clip[j].w >= cut)) continue;
            project(glm::mix(clip[k], clip[j], (cut - clip[k].w) / (clip[j].w - clip[k].w)));
        }
    }
    const int corners = Hull(points, count, hull);
    if (corners < 3) return;
    hull[corners] = hull[0];

    // Each edge as a * u + b * v + c, at least the margin inside; taken at a texel's corner
    // farthest out, so that (i, j) stands for the whole texel.
    struct Edge {
        float a, b, c;
    };
    Edge edges[20];
    float lowV = kNone, highV = -kNone;
    for (int e = 0; e < corners; ++e) {
        const Point& p = hull[e];
        const Point& q = hull[e + 1];
        const float length = std::hypot(q.u - p.u, q.v - p.v);
        if (length <= 0.0f) return;
        const float a = -(q.v - p.v) / length, b = (q.u - p.u) / length;
        edges[e] = {a, b, -(a * p.u + b * p.v) + (a < 0.0f ? a : 0.0f) + (b < 0.0f ? b : 0.0f) - kEdgeMargin};
        lowV = std::min(lowV, p.v), highV = std::max(highV, p.v);
    }
    // Where the box is nearest the eye: the faces that face it. Through any point within its
    // outline the ray enters the box at the farthest of their planes; 1 / depth on a plane is
    // affine on screen, so within a texel its farthest lies at a corner.
    struct Plane {
        float a, b, c;  // 1 / depth at texel (i, j), taken at its farthest corner
    };
    Plane planes[3];
    int facing = 0;
    for (int a = 0; a < 3; ++a) {
        const float side = eyeLocal[a] > half[a] ? 1.0f : eyeLocal[a] < -half[a] ? -1.0f : 0.0f;
        if (side == 0.0f) continue;
        const Vec3 normal = side * Vec3(toLocal[0][a], toLocal[1][a], toLocal[2][a]);
        const float out = -1.0f / (side * eyeLocal[a] - half[a]);  // the eye lies this far out
        const float pa = glm::dot(normal, rayU_) * out, pb = glm::dot(normal, rayV_) * out;
        planes[facing++] = {pa, pb, glm::dot(normal, ray0_) * out + (pa < 0.0f ? pa : 0.0f) + (pb < 0.0f ? pb : 0.0f)};
    }
    if (facing == 0) return;  // the eye is inside

    const int j0 = std::max(0, int(std::ceil(lowV))), j1 = std::min(kHeight, int(std::floor(highV)));
    for (int j = j0; j < j1; ++j) {
        // The texels of this row that lie inside every edge.
        float lo = 0.0f, hi = float(kWidth - 1);
        for (int e = 0; e < corners; ++e) {
            const Edge& d = edges[e];
            const float rest = d.b * float(j) + d.c;  // a * i + rest >= 0
            if (d.a > 0.0f) lo = std::max(lo, std::ceil(-rest / d.a));
            else if (d.a < 0.0f) hi = std::min(hi, std::floor(-rest / d.a));
            else if (rest < 0.0f) hi = -1.0f;
        }
        if (lo > hi) continue;
        for (int i = int(lo); float(i) <= hi; ++i) {
            float farthest = 0.0f;
            for (int p = 0; p < facing; ++p) {
                const float inverse = planes[p].a * float(i) + planes[p].b * float(j) + planes[p].c;
                farthest = inverse > 0.0f ? std::max(farthest, 1.0f / inverse) : kNone;
            }
            float& d = depth_[size_t(j) * kWidth + size_t(i)];
            d = std::min(d, farthest);
            nearest_ = std::min(nearest_, d);
        }
    }
}

bool OcclusionDepth::Hides(const Vec3& centre, const Vec3& extent) const {
    const Vec4 c = viewProj_ * Vec4(centre, 1.0f);
    const Vec4 ex = viewProj_[0] * extent.x, ey = viewProj_[1] * extent.y, ez = viewProj_[2] * extent.z;
    // Its nearest depth lies at a corner, and its outline within theirs.
    float nearestW = kNone;
    Point lo{kNone, kNone}, hi{-kNone, -kNone};
    for (int k = 0; k < 8; ++k) {
        const Vec4 p = c + (k & 1 ? ex : -ex) + (k & 2 ? ey : -ey) + (k & 4 ? ez : -ez);
        if (!(p.w > near_)) return false;
        nearestW = std::min(nearestW, p.w);
        const float u = (p.x / p.w + 1.0f) * 0.5f * kWidth, v = (p.y / p.w + 1.0f) * 0.5f * kHeight;
        lo = {std::min(lo.u, u), std::min(lo.v, v)}, hi = {std::max(hi.u, u), std::max(hi.v, v)};
    }
    const float before = nearestW - kDepthMargin;
    if (!(nearest_ < before)) return false;
    // Every texel it touches, edges included.
    const int i0 = std::max(0, int(std::floor(lo.u))), i1 = std::min(kWidth - 1, int(std::floor(hi.u)));
    const int j0 = std::max(0, int(std::floor(lo.v))), j1 = std::min(kHeight - 1, int(std::floor(hi.v)));
    if (i0 > i1 || j0 > j1) return false;
    for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i)
            if (!(depth_[size_t(j) * kWidth + size_t(i)] < before)) return false;
    return true;
}
