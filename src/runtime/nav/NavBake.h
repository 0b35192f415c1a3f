#pragma once
// Bakes a Detour navigation mesh with Recast from the scene's static boxes: floors to walk on
// and obstacles (walls, furniture) to keep away from.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

// One static box in world space: its 8 corners (bit 0 = +x, bit 1 = +y, bit 2 = +z of the local box).
struct NavBox {
    std::array<Vec3, 8> corners;
    bool walkable = false;  // its upward faces are floor; otherwise it only blocks
};

// An axis-aligned box from its minimum and maximum corners (tests, benchmarks).
NavBox MakeNavBox(const Vec3& min, const Vec3& max, bool walkable);
// A box of a local centre and size under a world matrix (a collider on its object).
NavBox MakeNavBox(const glm::mat4& world, const Vec3& center, const Vec3& size, bool walkable);

struct NavBakeSettings {
    float cellSize = 0.15f;      // metres, horizontal voxel size
    float cellHeight = 0.1f;     // metres, vertical voxel size
    float agentRadius = 0.35f;   // metres kept clear of walls
    float agentHeight = 1.8f;    // metres of headroom needed
    float agentMaxClimb = 0.4f;  // metres, highest step walked up
    float agentMaxSlope = 45.0f; // degrees
    float minRegionSize = 1.2f;  // metres (side of a square); smaller islands are dropped
};

// Identifies the geometry and settings a bake came from; equal hashes mean the same navmesh.
uint64_t NavGeometryHash(const std::vector<NavBox>& boxes, const NavBakeSettings& settings);

// Detour tile data (dtNavMesh::init(data, size, ...) takes it), or false with the reason in error.
bool BakeNavMesh(const std::vector<NavBox>& boxes, const NavBakeSettings& settings, std::vector<uint8_t>& data,
                 std::string& error);

// Poly flag every baked polygon carries (Detour ignores polygons whose flags are 0).
constexpr unsigned short kNavWalkFlag = 1;
