#pragma once
// A loaded navigation mesh with its query and crowd: nearest points, paths, the agents' crowd
// and the triangles a debug view draws.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/Math.h"

class dtCrowd;

class NavWorld {
public:
    static constexpr int kMaxAgents = 64;

    NavWorld();
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Takes Detour tile data (baked or read from the cache); false with the reason in error.
    bool Init(std::vector<uint8_t> data, std::string& error);
    void Reset();
    bool Ready() const { return mesh_ != nullptr; }

    // The nearest point on the mesh to p, searching ever wider; false only when the mesh is empty.
    bool NearestPoint(const Vec3& p, Vec3& out, dtPolyRef* ref = nullptr) const;
    // The point nearest `to` that can be walked to from the mesh point nearest `from`: outside a
    // closed room the goal lies in, rather than on the room's own island.
    bool NearestReachable(const Vec3& from, const Vec3& to, Vec3& out, dtPolyRef* ref = nullptr) const;
    // Corners of the path from the mesh point nearest `from` towards the one nearest `to` (the last
    // corner is as near to `to` as the mesh allows); false when there is no mesh.
    bool FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;
    // Every triangle of the mesh in world space, three corners each, for debug views and maps.
    std::vector<Vec3> Triangles() const;

    dtCrowd* Crowd() const { return crowd_; }
    const dtQueryFilter& Filter() const { return filter_; }
    // Lower and upper corners of the mesh.
    Vec3 BoundsMin() const { return boundsMin_; }
    Vec3 BoundsMax() const { return boundsMax_; }

private:
    int IslandOf(dtPolyRef ref) const;
    bool NearestReachable(dtPolyRef fromRef, const Vec3& start, const Vec3& to, Vec3& out, dtPolyRef* ref) const;

    std::vector<uint8_t> data_;  // the tile's memory; Detour patches links into it in place
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtCrowd* crowd_ = nullptr;
    dtQueryFilter filter_;
    std::unordered_map<dtPolyRef, int> islands_;  // polygons linked to each other share a number
    Vec3 boundsMin_{0.0f};
    Vec3 boundsMax_{0.0f};
};
