#pragma once
// Procedural meshes, built on the CPU at their real size so texture coordinates run in metres.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

struct MeshData {
    // Interleaved per vertex: position xyz, normal xyz, texture uv (metres).
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    static constexpr int kFloatsPerVertex = 8;
    int VertexCount() const { return static_cast<int>(vertices.size()) / kFloatsPerVertex; }
};

// box, plane (XZ, facing up), cylinder, sphere, capsule (along Y); size is the full extent.
// False for an unknown kind.
bool BuildMesh(const std::string& kind, const Vec3& size, MeshData& out);
bool IsProceduralMesh(const std::string& kind);
