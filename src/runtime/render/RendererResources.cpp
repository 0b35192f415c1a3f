// What the driver holds for the scene: meshes cut into tiles and uploaded packed, the generated
// surface textures, and models merged per texture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/Render.h"
#include "runtime/render/Gl.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/Model.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/Shaders.h"
#include "runtime/render/TextureCache.h"
#include "runtime/render/Textures.h"

namespace {

constexpr int kTextureSize = 256;
// Metres: floors and walls are drawn in pieces this size, each with the lights that reach it.
constexpr float kTileSize = 2.5f;

std::string SizeKey(const std::string& kind, const Vec3& s) {
    char key[96];
    std::snprintf(key, sizeof key, "%s:%.3f:%.3f:%.3f", kind.c_str(), s.x, s.y, s.z);
    return key;
}

}  // namespace

Renderer::TiledMesh* Renderer::MeshFor(const std::string& kind, const Vec3& size) {
    const std::string key = SizeKey(kind, size);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return &it->second;
    MeshData data;
    if (!BuildMesh(kind, size, data)) return nullptr;
    TiledMesh& tiled = meshes_[key];
    for (MeshTile& t : SplitIntoTiles(data, kTileSize)) {
        // Kept for the scene's life: no room left over from growing it.
        t.mesh.vertices.shrink_to_fit();
        t.mesh.indices.shrink_to_fit();
        tiled.tiles.push_back({GpuMesh{}, t.centre, t.extent, t.radius, std::move(t.mesh)});
    }
    return &tiled;
}

void Renderer::UploadTiles(TiledMesh& mesh) {
    if (!mesh.pools.empty() || mesh.tiles.empty()) return;
    std::vector<const MeshData*> parts;
    for (const TiledMesh::Tile& t : mesh.tiles) parts.push_back(&t.data);
    const std::vector<GpuMesh> ranges = UploadTogether(parts, mesh.pools);
    Vec3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < mesh.tiles.size(); ++i) {
        TiledMesh::Tile& t = mesh.tiles[i];
        t.mesh = ranges[i];
        lo = glm::min(lo, t.centre - t.extent), hi = glm::max(hi, t.centre + t.extent);
    }
    mesh.centre = (lo + hi) * 0.5f;
    mesh.extent = (hi - lo) * 0.5f;
    mesh.radius = glm::length(mesh.extent);
    const Vec3 size = hi - lo;
    if (mesh.pools.size() == 1 && std::max({size.x, size.y, size.z}) <= kTileSize) mesh.whole = mesh.pools.front();
}

const Renderer::GpuMesh* Renderer::Uploaded(GpuMesh& mesh, const MeshData& data) {
    if (!mesh.vao) mesh = Upload(data);
    return &mesh;
}

namespace {

// What the driver keeps is packed: normals in 10 bits a component, colours in 8, emissive in 10
// over 0..kEmissiveRange (32 bytes a vertex instead of 60: the ward's batches hold 178,000).
struct Packed {
    float position[3];
    uint32_t normal;  // signed 2_10_10_10, w unused
    float uv[2];
    uint8_t color[4];
    uint32_t emissive;  // unsigned 2_10_10_10, w unused
};
static_assert(sizeof(Packed) == 32);

void AppendPacked(const MeshData& data, std::vector<Packed>& out) {
    const auto signed10 = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f)) & 0x3ffu; };
    const auto unsigned10 = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 1023.0f)); };
    const auto unit8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const float e = 1.0f / kEmissiveRange;
    for (int i = 0; i < data.VertexCount(); ++i) {
        const float* v = &data.vertices[static_cast<size_t>(i) * MeshData::kFloatsPerVertex];
        out.push_back({{v[0], v[1], v[2]},
                       signed10(v[3]) | signed10(v[4]) << 10 | signed10(v[5]) << 20,
                       {v[6], v[7]},
                       {unit8(v[8]), unit8(v[9]), unit8(v[10]), unit8(v[11])},
                       unsigned10(v[12] * e) | unsigned10(v[13] * e) << 10 | unsigned10(v[14] * e) << 20});
    }
}

}  // namespace

Renderer::GpuMesh Renderer::Upload(const MeshData& data) {
    std::vector<GpuMesh> pools;
    UploadTogether({&data}, pools);
    return pools.front();
}

std::vector<Renderer::GpuMesh> Renderer::UploadTogether(const std::vector<const MeshData*>& parts, std::vector<GpuMesh>& pools) {
    // A vertex array and two buffers cost the driver over 1 KB each however small they are, and the
    // ward has thousands of batches: they share a few buffers, each part a range of the indices.
    std::vector<GpuMesh> out(parts.size());
    for (size_t begin = 0, end = 0; begin < parts.size(); begin = end) {
        // Parts in order while they fit 16-bit indices; one too big for that alone, with 32-bit ones.
        size_t vertexCount = 0;
        for (end = begin; end < parts.size(); ++end) {
            const size_t n = static_cast<size_t>(parts[end]->VertexCount());
            if (end > begin && vertexCount + n > kShortIndexVertices) break;
            vertexCount += n;
        }
        const bool shortIndices = vertexCount <= kShortIndexVertices;
        std::vector<Packed> vertices;
        vertices.reserve(vertexCount);
        std::vector<uint16_t> shorts;
        std::vector<uint32_t> longs;
        for (size_t i = begin; i < end; ++i) {
            const uint32_t base = static_cast<uint32_t>(vertices.size());
            out[i].firstByte = shortIndices ? shorts.size() * sizeof(uint16_t) : longs.size() * sizeof(uint32_t);
            out[i].count = static_cast<GLsizei>(parts[i]->indices.size());
            AppendPacked(*parts[i], vertices);
            for (uint32_t index : parts[i]->indices) {
                if (shortIndices) shorts.push_back(static_cast<uint16_t>(base + index));
                else longs.push_back(base + index);
            }
        }
        GpuMesh m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Packed)), vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        if (shortIndices) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shorts.size() * sizeof(uint16_t)), shorts.data(), GL_STATIC_DRAW);
            m.indexType = GL_UNSIGNED_SHORT;
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(longs.size() * sizeof(uint32_t)), longs.data(), GL_STATIC_DRAW);
        }
        const auto attribute = [](GLuint a, int size, GLenum type, bool normalized, size_t offset) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, size, type, normalized ? GL_TRUE : GL_FALSE, sizeof(Packed), reinterpret_cast<void*>(offset));
        };
        // The 10-bit kinds take four components; the shader reads three.
        attribute(0, 3, GL_FLOAT, false, offsetof(Packed, position));
        attribute(1, 4, GL_INT_2_10_10_10_REV, true, offsetof(Packed, normal));
        attribute(2, 2, GL_FLOAT, false, offsetof(Packed, uv));
        attribute(3, 4, GL_UNSIGNED_BYTE, true, offsetof(Packed, color));
        attribute(4, 4, GL_UNSIGNED_INT_2_10_10_10_REV, true, offsetof(Packed, emissive));
        glBindVertexArray(0);
        m.count = static_cast<GLsizei>(shortIndices ? shorts.size() : longs.size());
        for (size_t i = begin; i < end; ++i) out[i].vao = m.vao, out[i].vbo = m.vbo, out[i].ebo = m.ebo, out[i].indexType = m.indexType;
        pools.push_back(m);
    }
    return out;
}

GLuint Renderer::SurfaceTexture(int size, const uint8_t* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    TexImageWithMipmaps(GL_RGBA8, GL_RGBA, size, size, 4, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);  // half the cost of trilinear on a CPU rasteriser
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

GLuint Renderer::TextureFor(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    auto upload = [&](const std::string& key, int size, const uint8_t* rgba) { return textures_[key] = SurfaceTexture(size, rgba); };
    if (!surfacesMade_) {
        // All at once, from the cache when it holds them: a scene uses most of them.
        surfacesMade_ = true;
        std::string problem;
        const SurfaceTextures all = LoadSurfaceTextures(textureCache, kTextureSize, problem);
        if (!problem.empty()) Warn("texture cache", "Renderer: texture cache " + problem);
        for (size_t i = 0; i < all.rgba.size(); ++i) upload(TextureNames()[i], all.size, all.rgba[i].data());
        it = textures_.find(name);
        if (it != textures_.end()) return it->second;
    }
    // Plain: the material's colour alone. Two texels wide, so it has mip levels as the surfaces do
    // and draws with their compiled shaders; a single level would make the driver build new ones.
    const std::vector<uint8_t> white(2 * 2 * 4, 255);
    return upload(name, 2, white.data());
}

Renderer::ModelMeshes* Renderer::ModelFor(const std::string& name, const GameObject& who) {
    auto it = models_.find(name);
    if (it != models_.end()) return it->second.get();
    Model model;
    std::string error;
    if (!LoadModel(name, model, error)) {
        std::cerr << "MeshRenderer on " << who.Path() << ": " << error << "; not drawn\n";
        return models_.emplace(name, nullptr).first->second.get();
    }
    // Parts sharing a texture (and opacity) become one mesh: one draw each.
    std::map<std::pair<std::string, bool>, MeshData> merged;
    for (const ModelPart& p : model.parts) {
        MeshData part;
        BuildMesh(p.mesh, p.size, part);
        const glm::mat4 place = glm::translate(glm::mat4(1.0f), p.position) * glm::mat4_cast(QuatFromEuler(p.rotation));
        AppendMesh(merged[{p.texture, p.color.a < 1.0f}], part, place, p.color, p.emissive, p.textureScale);
    }
    auto meshes = std::make_unique<ModelMeshes>();
    for (auto& [key, data] : merged) {
        float radius = 0.0f;
        for (size_t i = 0; i < data.vertices.size(); i += MeshData::kFloatsPerVertex)
            radius = std::max(radius, glm::length(Vec3(data.vertices[i], data.vertices[i + 1], data.vertices[i + 2])));
        meshes->groups.push_back({GpuMesh{}, TextureFor(key.first), radius, key.second, data});
    }
    return models_.emplace(name, std::move(meshes)).first->second.get();
}
