// Static batches: what has not moved since the scene started is merged into world-space meshes,
// one per texture and cell. A software rasteriser pays for every draw on one thread, so a room
// of a few hundred parts costs milliseconds in draws alone.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/Render.h"
#include "platform/Scene.h"
#include "runtime/render/Renderer.h"

namespace {

// Metres: a batch gathers what lies in one cube this size, so it is lit by the lights near it.
constexpr float kBatchCell = 2.5f;
// A face lies square to an axis when its normal strays from it by no more than this part.
constexpr float kSquare = 1e-6f;
// Metres: how far behind all of a side's faces the eye must be for none of them to face it.
constexpr float kFacingMargin = 0.01f;
// Sides: six square to an axis, then one for the rest.
constexpr int kSides = 7;

}  // namespace

bool Renderer::Hidden(StaticBatch& b, const Vec3& eye) const {
    for (Side& s : b.sides) {
        if (s.facing >= 0) {
            const int axis = s.facing / 2;
            if (s.facing % 2 ? eye[axis] > s.centre[axis] + s.extent[axis] + kFacingMargin
                             : eye[axis] < s.centre[axis] - s.extent[axis] - kFacingMargin)
                continue;
        }
        if (!occluders_.Hides(s.centre, s.extent, &s.occluderHint)) return false;
    }
    return true;
}

Renderer::Look Renderer::LookOf(const MeshRenderer& r) {
    return {r.GetTransform().WorldMatrix(), r.color, r.emissive, r.meshSize, r.textureScale, r.mesh, r.texture};
}

// LookOf(r) == look, without copying the names: asked of every batched renderer every frame.
bool Renderer::LooksAsBatched(const MeshRenderer& r, const Look& look) {
    return r.GetTransform().WorldMatrix() == look.world && r.color == look.color && r.emissive == look.emissive &&
           r.meshSize == look.size && r.textureScale == look.textureScale && r.mesh == look.mesh && r.texture == look.texture;
}

std::vector<Renderer::Side> Renderer::SidesOf(const MeshData& m) {
    const int k = MeshData::kFloatsPerVertex;
    auto at = [&](uint32_t v) { return Vec3(m.vertices[size_t(v) * k], m.vertices[size_t(v) * k + 1], m.vertices[size_t(v) * k + 2]); };
    Vec3 lo[kSides], hi[kSides];
    for (int s = 0; s < kSides; ++s) lo[s] = Vec3(1e30f), hi[s] = Vec3(-1e30f);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = at(m.indices[t]), b = at(m.indices[t + 1]), c = at(m.indices[t + 2]);
        const Vec3 size = glm::abs(glm::cross(b - a, c - a));  // outward, as the meshes wind
        const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
        const bool square = size[(axis + 1) % 3] <= kSquare * size[axis] && size[(axis + 2) % 3] <= kSquare * size[axis];
        const int s = square && size[axis] > 0.0f ? axis * 2 + (glm::cross(b - a, c - a)[axis] < 0.0f) : kSides - 1;
        lo[s] = glm::min(lo[s], glm::min(a, glm::min(b, c))), hi[s] = glm::max(hi[s], glm::max(a, glm::max(b, c)));
    }
    std::vector<Side> sides;
    for (int s = 0; s < kSides; ++s)
        if (lo[s].x <= hi[s].x) sides.push_back({(lo[s] + hi[s]) * 0.5f, (hi[s] - lo[s]) * 0.5f, s < kSides - 1 ? s : -1});
    return sides;
}

void Renderer::Release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    m = {};
}

void Renderer::ClearStaticBatches() {
    for (GpuMesh& pool : batchPools_) Release(pool);
    batchPools_.clear();
    batches_.clear();
    batched_.clear();
    moving_.clear();
    occluders_.Clear();
}

void Renderer::BuildStaticBatches(const std::vector<MeshRenderer*>& renderers) {
    for (GpuMesh& pool : batchPools_) Release(pool);
    batchPools_.clear();
    batches_.clear();
    batched_.clear();
    occluders_.Clear();
    struct Piece {
        const MeshData* part;
        glm::mat4 world;
        const MeshRenderer* r;
    };
    std::map<std::tuple<GLuint, int, int, int>, std::vector<Piece>> pieces;
    auto add = [&](GLuint texture, const Vec3& where, const MeshData& part, const glm::mat4& world, const MeshRenderer& r) {
        const Vec3 cell = glm::floor(where / kBatchCell);
        pieces[{texture, int(cell.x), int(cell.y), int(cell.z)}].push_back({&part, world, &r});
    };
    for (MeshRenderer* r : renderers) {
        // See-through parts are drawn far to near on their own; moving ones each frame where they are.
        if (!r->enabled || !r->Object().ActiveInHierarchy() || r->color.a < 1.0f || moving_.count(r)) continue;
        const glm::mat4 world = r->GetTransform().WorldMatrix();
        if (IsProceduralMesh(r->mesh)) {
            const TiledMesh* mesh = MeshFor(r->mesh, r->meshSize);
            if (!mesh) continue;
            const GLuint texture = TextureFor(r->texture);
            for (const TiledMesh::Tile& t : mesh->tiles) add(texture, Vec3(world * Vec4(t.centre, 1.0f)), t.data, world, *r);
            if (r->mesh == "box") occluders_.Add(world, r->meshSize);
        } else {
            const ModelMeshes* model = ModelFor(r->mesh, r->Object());
            if (!model || std::any_of(model->groups.begin(), model->groups.end(), [](auto& g) { return g.seeThrough; })) continue;
            for (const ModelMeshes::Group& g : model->groups) add(g.texture, Vec3(world[3]), g.data, world, *r);
        }
        batched_[r] = LookOf(*r);
    }
    occluders_.Fuse();
    // Merged and uploaded a shared buffer's worth at a time: the whole ward's merged at once was a
    // peak of over 10 MB each time the batches were rebuilt.
    const int k = MeshData::kFloatsPerVertex;
    std::vector<MeshData> merged;
    std::vector<GLuint> textures;
    std::vector<std::vector<Side>> sides;
    size_t pending = 0;  // vertices in merged
    auto upload = [&] {
        std::vector<const MeshData*> parts;
        for (const MeshData& m : merged) parts.push_back(&m);
        const std::vector<GpuMesh> meshes = UploadTogether(parts, batchPools_);
        for (size_t b = 0; b < merged.size(); ++b) {
            Vec3 lo(1e30f), hi(-1e30f);
            for (size_t i = 0; i < merged[b].vertices.size(); i += k) {
                const Vec3 p(merged[b].vertices[i], merged[b].vertices[i + 1], merged[b].vertices[i + 2]);
                lo = glm::min(lo, p), hi = glm::max(hi, p);
            }
            const Vec3 extent = (hi - lo) * 0.5f;
            batches_.push_back({meshes[b], textures[b], (lo + hi) * 0.5f, extent, glm::length(extent), std::move(sides[b])});
        }
        merged.clear(), textures.clear(), sides.clear(), pending = 0;
    };
    for (const auto& [key, list] : pieces) {
        size_t vertices = 0, indices = 0;
        for (const Piece& p : list) vertices += size_t(p.part->VertexCount()), indices += p.part->indices.size();
        if (!merged.empty() && pending + vertices > kShortIndexVertices) upload();
        MeshData& m = merged.emplace_back();
        m.vertices.reserve(vertices * k);
        m.indices.reserve(indices);
        for (const Piece& p : list) AppendMesh(m, *p.part, p.world, p.r->color, p.r->emissive, p.r->textureScale);
        textures.push_back(std::get<0>(key));
        sides.push_back(SidesOf(m));
        pending += vertices;
    }
    if (!merged.empty()) upload();
}
