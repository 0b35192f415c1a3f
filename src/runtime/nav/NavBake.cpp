/*
 * Turns boxes into the bytes of a one-tile Detour navmesh and computes the hash under which they
 * can be cached. MakeNavBox stores eight corners in a fixed bit order, which AddBox and its face
 * table rely on to make triangles marked as floor or not. BakeNavMesh checks its input, takes the
 * triangles through Recast's stages from voxels to polygons, and has Detour pack the result. A
 * change to how corners are ordered or triangles marked must keep these in step, and needs a new
 * kBakeVersion.
 */
#include "runtime/nav/NavBake.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace {

// Bump when the bake or the data layout changes, so old cache files stop matching.
constexpr uint64_t kBakeVersion = 1;

// One tile of navmesh covers the level: beyond this many cells a side the bake takes seconds and
// gigabytes and still cannot fit the polygons into a tile (at 0.15 m cells, about 300 m).
constexpr double kMaxCellsPerSide = 2048.0;

// Recast reports through its context; we keep the errors and warnings for the message.
class NavBuildContext : public rcContext {
public:
    // The flag turns logging on; without it doLog would receive nothing.
    NavBuildContext() : rcContext(true) {}
    std::string messages;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_PROGRESS) return;
        if (!messages.empty()) messages += "; ";
        messages.append(msg, static_cast<size_t>(len));
    }
};

// Owns the working buffers of one bake, so every early return of BakeNavMesh frees them. A copy
// would free them twice.
struct RecastBuffers {
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* mesh = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    ~RecastBuffers() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(mesh);
        rcFreePolyMeshDetail(detail);
    }
};

// The two triangles of each face, as corner indices; faces in the order -x +x -y +y -z +z.
constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};

void AddBox(const NavBox& box, float walkableCos, std::vector<float>& verts, std::vector<int>& tris,
            std::vector<unsigned char>& areas) {
    // Corner numbers of a face are local to its box. For the second box base is 8, so face {0, 4,
    // 6, 2} becomes triangles 8, 12, 14 and 8, 14, 10.
    const int base = static_cast<int>(verts.size() / 3);
    Vec3 centre(0.0f);
    for (const Vec3& c : box.corners) {
        verts.insert(verts.end(), {c.x, c.y, c.z});
        // An eighth of each of the eight corners adds up to their mean.
        centre += c * 0.125f;
    }
    for (const auto& f : kFaces) {
        const Vec3 faceCentre = (box.corners[f[0]] + box.corners[f[1]] + box.corners[f[2]] + box.corners[f[3]]) * 0.25f;
        Vec3 n = glm::cross(box.corners[f[1]] - box.corners[f[0]], box.corners[f[2]] - box.corners[f[0]]);
        if (glm::dot(n, faceCentre - centre) < 0.0f) n = -n;  // outward, whatever the matrix's handedness
        const float len = glm::length(n);
        // Judges each face by its slope in the world, so a tilted or overturned box still gets its
        // floor on whichever face points up. With a limit of 45 degrees the cosine is about 0.707:
        // a level top has 1 and passes, an upright side has 0 and fails. The test of len avoids
        // dividing by zero on a face without area.
        const bool floor = box.walkable && len > 0.0f && n.y / len >= walkableCos;
        // Faces with the null area are still voxelized as solid, so they block agents without
        // being a floor.
        const unsigned char area = floor ? RC_WALKABLE_AREA : RC_NULL_AREA;
        tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
        // Recast wants one area per triangle, and each face gives two.
        areas.insert(areas.end(), {area, area});
    }
}

// FNV-1a: xor, then multiply, byte by byte. h carries on from call to call, so the order of the
// calls is part of the result.
void Mix(uint64_t& h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
}

void MixInt(uint64_t& h, int64_t v) { Mix(h, &v, sizeof v); }

// Millimetres: float noise below that must not change the hash.
int64_t Quantize(float v) { return static_cast<int64_t>(std::llround(static_cast<double>(v) * 1000.0)); }

}  // namespace

// Bits 0, 1 and 2 of a corner's number choose max over min for x, y and z: corner 5 (binary 101)
// has max x, min y and max z. kFaces depends on this order.
NavBox MakeNavBox(const Vec3& min, const Vec3& max, bool walkable) {
    NavBox box;
    for (int i = 0; i < 8; ++i)
        box.corners[i] = Vec3(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
    box.walkable = walkable;
    return box;
}

NavBox MakeNavBox(const glm::mat4& world, const Vec3& center, const Vec3& size, bool walkable) {
    NavBox box;
    const Vec3 half = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 local = center + Vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
        // Each corner goes through the whole matrix, so a rotated box keeps its true shape and is
        // not widened to an axis-aligned one.
        box.corners[i] = Vec3(world * glm::vec4(local, 1.0f));
    }
    box.walkable = walkable;
    return box;
}

uint64_t NavGeometryHash(const std::vector<NavBox>& boxes, const NavBakeSettings& s) {
    uint64_t h = 14695981039346656037ull;
    MixInt(h, static_cast<int64_t>(kBakeVersion));
    for (float v : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.minRegionSize})
        MixInt(h, Quantize(v));
    MixInt(h, static_cast<int64_t>(boxes.size()));
    // Boxes are mixed in the order given: the same boxes in another order give another hash, which
    // costs a new bake but never a wrong match.
    for (const NavBox& b : boxes) {
        MixInt(h, b.walkable ? 1 : 0);
        // A corner at 1.0004 m counts as 1000 like one at 1.0, while 1.0006 counts as 1001.
        for (const Vec3& c : b.corners)
            for (int i = 0; i < 3; ++i) MixInt(h, Quantize(c[i]));
    }
    return h;
}

bool BakeNavMesh(const std::vector<NavBox>& boxes, const NavBakeSettings& s, std::vector<uint8_t>& data,
                 std::string& error) {
    // Floors go in first: where an obstacle stands on a floor the two voxel spans merge, and
    // Recast keeps the walkable flag of the lower one only when the obstacle is added last.
    std::vector<const NavBox*> ordered;
    for (const NavBox& b : boxes)
        if (b.walkable) ordered.push_back(&b);
    if (ordered.empty()) {
        error = "no walkable geometry (no box collider marked \"walkable\")";
        return false;
    }
    for (const NavBox& b : boxes)
        if (!b.walkable) ordered.push_back(&b);

    // Written as a negated test so that a NaN size is refused as well.
    if (!(s.cellSize > 0.0f && s.cellHeight > 0.0f)) {
        error = "navmesh cell size and height must be above 0";
        return false;
    }
    // Must come before the bounds and the casts to int below, which have no meaning for infinity
    // or NaN.
    for (const NavBox* b : ordered)
        for (const Vec3& c : b->corners)
            if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
                error = "level geometry has a box at a position that is not a finite number";
                return false;
            }

    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    const float walkableCos = std::cos(glm::radians(s.agentMaxSlope));
    for (const NavBox* b : ordered) AddBox(*b, walkableCos, verts, tris, areas);

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent: height and radius up, climb down. With cells 0.15 m wide
    // and 0.25 m high, a height of 1.8 m takes 8 cells, a climb of 0.4 m only 1 and a radius of
    // 0.35 m takes 3.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // An area in cells, from a side length in metres: 1.5 m at 0.25 m cells is 6 cells a side, so
    // 36.
    cfg.minRegionArea = static_cast<int>(rcSqr(s.minRegionSize / s.cellSize));
    // Also an area in cells, but fixed, so the ground it stands for shrinks with the cell size.
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(tris.size() / 3);
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    // Start the voxel columns on a whole number of cells, nudged up a hair: Recast rounds span tops
    // up, and float noise would otherwise lift a floor at y = 0 by one cell.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch + cfg.ch * 0.01f;
    // In doubles before Recast's ints: a far-flung box would overflow them.
    const double spanX = double(cfg.bmax[0]) - cfg.bmin[0], spanZ = double(cfg.bmax[2]) - cfg.bmin[2];
    if (spanX / cfg.cs > kMaxCellsPerSide || spanZ / cfg.cs > kMaxCellsPerSide) {
        char what[160];
        std::snprintf(what, sizeof what, "level geometry spans %.0f x %.0f m; the navmesh covers at most %.0f m a side",
                      spanX, spanZ, kMaxCellsPerSide * cfg.cs);
        error = what;
        return false;
    }
    // The grid size must come from the same bounds the heightfield gets.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    NavBuildContext ctx;
    RecastBuffers r;
    // Builds the message from the stage and whatever Recast has logged so far, and returns false
    // so that callers can return it directly.
    auto fail = [&](const char* stage) {
        error = std::string("navmesh bake failed at ") + stage + (ctx.messages.empty() ? "" : ": " + ctx.messages);
        return false;
    };
    if (!rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *r.solid, cfg.walkableClimb))
        return fail("rasterize");
    // This filter can make spans walkable again, so it has to run before the ledge filter, whose
    // result it would otherwise undo.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.compact))
        return fail("compact heightfield");
    // Pulls the floor edges in by the agent's radius, so that Detour can later treat an agent as a
    // point on the mesh.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.compact)) return fail("erode");
    // The region step below reads this field.
    if (!rcBuildDistanceField(&ctx, *r.compact)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *r.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");
    if (!rcBuildContours(&ctx, *r.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.contours))
        return fail("contours");
    if (!rcBuildPolyMesh(&ctx, *r.contours, cfg.maxVertsPerPoly, *r.mesh)) return fail("polygon mesh");
    if (!rcBuildPolyMeshDetail(&ctx, *r.mesh, *r.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.detail))
        return fail("detail mesh");
    // Floors that erosion has eaten up pass the stages above without an error, so an empty mesh
    // has to be caught here.
    if (r.mesh->npolys == 0) {
        error = "navmesh bake produced no polygons (floors too small for an agent of radius " +
                std::to_string(s.agentRadius) + " m and height " + std::to_string(s.agentHeight) + " m?)";
        return false;
    }
    // Detour numbers a tile's vertices with 16 bits, and its builder would refuse this many
    // without saying why.
    if (r.mesh->nverts >= 0xffff) return fail("size (more than 65535 vertices in one tile)");
    // Recast leaves the flags to the caller, and Detour's filters admit a polygon by its flags:
    // one left at 0 could not be walked.
    for (int i = 0; i < r.mesh->npolys; ++i)
        r.mesh->flags[i] = r.mesh->areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;

    dtNavMeshCreateParams p;
    // Fields not set below, such as those for off-mesh links and the tile's position, stay zero.
    std::memset(&p, 0, sizeof p);
    p.verts = r.mesh->verts;
    p.vertCount = r.mesh->nverts;
    p.polys = r.mesh->polys;
    p.polyAreas = r.mesh->areas;
    p.polyFlags = r.mesh->flags;
    p.polyCount = r.mesh->npolys;
    p.nvp = r.mesh->nvp;
    p.detailMeshes = r.detail->meshes;
    p.detailVerts = r.detail->verts;
    p.detailVertsCount = r.detail->nverts;
    p.detailTris = r.detail->tris;
    p.detailTriCount = r.detail->ntris;
    // In metres again, unlike the cell counts in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, r.mesh->bmin);
    rcVcopy(p.bmax, r.mesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* out = nullptr;
    int outSize = 0;
    if (!dtCreateNavMeshData(&p, &out, &outSize)) return fail("Detour data");
    // Detour's allocator owns out, so the bytes are copied and the block goes back through dtFree.
    // data is left untouched on the failures above.
    data.assign(out, out + outSize);
    dtFree(out);
    return true;
}
