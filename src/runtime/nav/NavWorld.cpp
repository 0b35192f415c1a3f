/*
 * Answers walking queries on a baked Detour navmesh: the nearest point, the nearest reachable
 * point, the corners of a path, and the triangles. Init takes over the tile data, builds the mesh,
 * query and crowd on it, and numbers its connected islands. A path request snaps the start to the
 * mesh, moves the goal onto the start's island, then has Detour find the polygons and the corners
 * through them. Until Init succeeds, queries return false or an empty list. The path search uses
 * scratch nodes inside the shared query, so const calls must not overlap on several threads.
 */
#include "runtime/nav/NavWorld.h"

#include <algorithm>

#include <DetourCommon.h>

#include <DetourCrowd.h>

#include "runtime/nav/NavBake.h"

namespace {
// Caps both the polygons of a route and its corners. A longer route loses its far end, and
// FindPath then aims at the last polygon it got.
constexpr int kMaxPathPolys = 256;
// When a search runs out of nodes, Detour returns a partial route towards the goal.
constexpr int kMaxQueryNodes = 4096;
constexpr float kMaxAgentRadius = 1.0f;  // metres; the crowd's widest agent
}  // namespace

NavWorld::NavWorld() {
    // Polygons pass only if they share a flag with this mask. The crowd has a filter of its own,
    // which Init sets the same way.
    filter_.setIncludeFlags(kNavWalkFlag);
    filter_.setExcludeFlags(0);
}

NavWorld::~NavWorld() { Reset(); }

// The crowd and query point at the mesh, and the mesh points into data_, so they go in that order.
// Detour's free functions accept null, so this also cleans up after an Init that stopped halfway.
void NavWorld::Reset() {
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    crowd_ = nullptr;
    query_ = nullptr;
    mesh_ = nullptr;
    data_.clear();
    islands_.clear();
}

// Drops the current mesh before looking at the new data, so a refused bake leaves the world empty
// instead of on the old one.
bool NavWorld::Init(std::vector<uint8_t> data, std::string& error) {
    Reset();
    if (data.size() < sizeof(dtMeshHeader)) return error = "navmesh data too short", false;
    const auto* header = reinterpret_cast<const dtMeshHeader*>(data.data());
    if (header->magic != DT_NAVMESH_MAGIC) return error = "navmesh data has a bad magic number", false;
    if (header->version != DT_NAVMESH_VERSION) return error = "navmesh data is of another Detour version", false;
    // Detour keeps pointers into this buffer and writes its links there, so data_ must not be
    // resized or replaced while the mesh lives.
    data_ = std::move(data);
    mesh_ = dtAllocNavMesh();
    query_ = dtAllocNavMeshQuery();
    crowd_ = dtAllocCrowd();
    if (!mesh_ || !query_ || !crowd_) return Reset(), error = "out of memory for the navmesh", false;
    // The mesh borrows data_ (no DT_TILE_FREES_DATA): the vector frees it.
    if (dtStatusFailed(mesh_->init(data_.data(), static_cast<int>(data_.size()), 0)))
        return Reset(), error = "Detour refused the navmesh data", false;
    if (dtStatusFailed(query_->init(mesh_, kMaxQueryNodes))) return Reset(), error = "navmesh query init failed", false;
    if (!crowd_->init(kMaxAgents, kMaxAgentRadius, mesh_)) return Reset(), error = "navmesh crowd init failed", false;
    crowd_->getEditableFilter(0)->setIncludeFlags(kNavWalkFlag);
    // The single-tile init puts its tile in slot 0. The cast picks the public const getTile, as
    // the other overload is private.
    const dtMeshHeader* h = static_cast<const dtNavMesh*>(mesh_)->getTile(0)->header;
    boundsMin_ = Vec3(h->bmin[0], h->bmin[1], h->bmin[2]);
    boundsMax_ = Vec3(h->bmax[0], h->bmax[1], h->bmax[2]);

    // Number the islands once, so a goal on one the agent cannot reach is swapped for a point it can.
    const dtNavMesh& mesh = *mesh_;
    int island = 0;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            // A polygon reference is the tile's base with the polygon index in the low bits.
            const dtPolyRef start = mesh.getPolyRefBase(tile) | static_cast<dtPolyRef>(i);
            if (islands_.count(start)) continue;
            // Flood fill along the links: with A-B-C joined and D apart, A, B and C get island 0
            // and D gets 1.
            std::vector<dtPolyRef> open{start};
            islands_[start] = island;
            while (!open.empty()) {
                const dtPolyRef ref = open.back();
                open.pop_back();
                const dtMeshTile* at = nullptr;
                const dtPoly* poly = nullptr;
                mesh.getTileAndPolyByRefUnsafe(ref, &at, &poly);
                for (unsigned int l = poly->firstLink; l != DT_NULL_LINK; l = at->links[l].next) {
                    const dtPolyRef next = at->links[l].ref;
                    // Numbered when pushed, not when popped, so a polygon enters the stack once
                    // and loops in the mesh end.
                    if (next && islands_.emplace(next, island).second) open.push_back(next);
                }
            }
            ++island;
        }
    }
    return true;
}

// Gives -1 for a reference that is not in the mesh, 0 included.
int NavWorld::IslandOf(dtPolyRef ref) const {
    auto it = islands_.find(ref);
    return it == islands_.end() ? -1 : it->second;
}

bool NavWorld::NearestReachable(const Vec3& from, const Vec3& to, Vec3& out, dtPolyRef* refOut) const {
    dtPolyRef fromRef = 0;
    Vec3 start;
    return NearestPoint(from, start, &fromRef) && NearestReachable(fromRef, start, to, out, refOut);
}

// Snaps the goal to the mesh and keeps that point if it lies on the start's island. Otherwise it
// searches growing boxes around the goal for the closest point on that island, and falls back to
// the start. False means only that the goal could not be snapped.
bool NavWorld::NearestReachable(dtPolyRef fromRef, const Vec3& start, const Vec3& to, Vec3& out, dtPolyRef* refOut) const {
    dtPolyRef toRef = 0;
    if (!NearestPoint(to, out, &toRef)) return false;
    const int island = IslandOf(fromRef);
    if (IslandOf(toRef) == island) {
        if (refOut) *refOut = toRef;
        return true;
    }
    // Half-size that covers the whole mesh from wherever the goal is. With x from 0 to 10 and a
    // goal at 25 it is 10 + |25 - 5| = 30, so the box runs from -5 to 55.
    const Vec3 span = boundsMax_ - boundsMin_ + glm::abs(to - (boundsMin_ + boundsMax_) * 0.5f);
    const float reach[] = {2.0f, 8.0f, 32.0f, std::max({span.x, span.y, span.z}) + 1.0f};
    std::vector<dtPolyRef> polys(4096);
    for (float r : reach) {
        const Vec3 extents(r);
        int n = 0;
        query_->queryPolygons(&to.x, &extents.x, &filter_, polys.data(), &n, static_cast<int>(polys.size()));
        // With r = 2, a point 2.5 m off in a corner of the box is passed over, and the 8 m box
        // judges it against all its rivals.
        float best = r;  // a nearer point may lie outside this box only when the best is farther than r
        dtPolyRef bestRef = 0;
        for (int i = 0; i < n; ++i) {
            if (IslandOf(polys[i]) != island) continue;
            float p[3];
            if (dtStatusFailed(query_->closestPointOnPoly(polys[i], &to.x, p, nullptr))) continue;
            const float d = glm::distance(Vec3(p[0], p[1], p[2]), to);
            if (d <= best) best = d, bestRef = polys[i], out = Vec3(p[0], p[1], p[2]);
        }
        if (bestRef) {
            if (refOut) *refOut = bestRef;
            return true;
        }
    }
    out = start;  // nothing else on its island: it stays
    if (refOut) *refOut = fromRef;
    return true;
}

bool NavWorld::NearestPoint(const Vec3& p, Vec3& out, dtPolyRef* refOut) const {
    if (!query_) return false;
    // Near first (cheap, and the right floor of a stack), then as wide as the whole mesh.
    const Vec3 span = boundsMax_ - boundsMin_ + glm::abs(p - (boundsMin_ + boundsMax_) * 0.5f);
    // Half-sizes: the first box is 2 m wide and 4 m high.
    const Vec3 extents[] = {{1.0f, 2.0f, 1.0f}, {6.0f, 10.0f, 6.0f}, span + Vec3(1.0f)};
    for (const Vec3& e : extents) {
        dtPolyRef ref = 0;
        float nearest[3];
        // Detour reports success with a zero reference when the box holds no polygon, so both are
        // tested.
        if (dtStatusSucceed(query_->findNearestPoly(&p.x, &e.x, &filter_, &ref, nearest)) && ref) {
            out = Vec3(nearest[0], nearest[1], nearest[2]);
            if (refOut) *refOut = ref;
            return true;
        }
    }
    return false;
}

// Corners start with the snapped start point, not with from itself. The last one can be short of
// to when the goal lies off the mesh or on another island.
bool NavWorld::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
    corners.clear();
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start, end;
    if (!NearestPoint(from, start, &startRef) || !NearestReachable(startRef, start, to, end, &endRef)) return false;
    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    // The status is not looked at, since a partial route is still usable; the polygon count
    // decides.
    query_->findPath(startRef, endRef, &start.x, &end.x, &filter_, polys, &npolys, kMaxPathPolys);
    if (npolys == 0) return false;
    // A partial path ends in the polygon nearest the goal: aim at its closest point.
    if (polys[npolys - 1] != endRef) query_->closestPointOnPoly(polys[npolys - 1], &end.x, &end.x, nullptr);
    float straight[kMaxPathPolys * 3];
    int ncorners = 0;
    // Adds corners only where the route bends, plus its two ends.
    query_->findStraightPath(&start.x, &end.x, polys, npolys, straight, nullptr, nullptr, &ncorners, kMaxPathPolys);
    for (int i = 0; i < ncorners; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
    return !corners.empty();
}

// Three consecutive points make one triangle, in world space.
std::vector<Vec3> NavWorld::Triangles() const {
    std::vector<Vec3> out;
    if (!mesh_) return out;
    const dtNavMesh& mesh = *mesh_;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            // Off-mesh connections have no surface to draw from.
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            const dtPolyDetail& detail = tile->detailMeshes[i];
            for (int j = 0; j < detail.triCount; ++j) {
                // Four bytes per triangle: three vertex indices and a byte of edge flags.
                const unsigned char* tri = &tile->detailTris[(detail.triBase + j) * 4];
                for (int k = 0; k < 3; ++k) {
                    // Low indices name the polygon's own vertices, higher ones the extra detail
                    // vertices. In a polygon of 4 vertices, index 5 is detail vertex vertBase + 1.
                    const float* v = tri[k] < poly.vertCount
                                         ? &tile->verts[poly.verts[tri[k]] * 3]
                                         : &tile->detailVerts[(detail.vertBase + tri[k] - poly.vertCount) * 3];
                    out.emplace_back(v[0], v[1], v[2]);
                }
            }
        }
    }
    return out;
}
