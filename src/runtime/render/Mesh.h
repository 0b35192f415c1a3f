#pragma once
// Procedural meshes, built on the CPU at their real size so texture coordinates run in metres.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

struct MeshData {
    // Interleaved per vertex: position xyz, normal xyz, texture uv (metres), colour rgba, emissive rgb.
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    static constexpr int kFloatsPerVertex = 15;
    int VertexCount() const { return static_cast<int>(vertices.size()) / kFloatsPerVertex; }
};

// box, plane (XZ, facing up), cylinder, sphere, capsule (along Y); size is the full extent.
// False for an unknown kind.
bool BuildMesh(const std::string& kind, const Vec3& size, MeshData& out);
bool IsProceduralMesh(const std::string& kind);
// Appends src placed by transform, tinted, with its texture coordinates scaled (the parts of a
// model that share a texture become one mesh, drawn at once).
void AppendMesh(MeshData& dst, const MeshData& src, const glm::mat4& transform, const Vec4& color,
                const Vec3& emissive, float uvScale);

// A part of a mesh with the box and sphere around it (in the mesh's space).
struct MeshTile {
    MeshData mesh;
    Vec3 centre{0.0f};
    Vec3 extent{0.0f};  // half size of the box around it
    float radius = 0.0f;
};
// The mesh's triangles grouped by the cube of side tile (metres) their centre lies in: each
// tile is culled and lit on its own, so a wall far longer than a light's reach is not lit whole.
std::vector<MeshTile> SplitIntoTiles(const MeshData& mesh, float tile);
