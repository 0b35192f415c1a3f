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

}  // namespace

Renderer::Look Renderer::LookOf(const MeshRenderer& r) {
    return {r.GetTransform().WorldMatrix(), r.color, r.emissive, r.meshSize, r.textureScale, r.mesh, r.texture};
}

void Renderer::Release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
    m = {};
}

void Renderer::ClearStaticBatches() {
    for (StaticBatch& b : batches_) Release(b.mesh);
    batches_.clear();
    batched_.clear();
    moving_.clear();
}

void Renderer::BuildStaticBatches(const std::vector<MeshRenderer*>& renderers) {
    for (StaticBatch& b : batches_) Release(b.mesh);
    batches_.clear();
    batched_.clear();
    std::map<std::tuple<GLuint, int, int, int>, MeshData> merged;
    auto add = [&](GLuint texture, const Vec3& where, const MeshData& part, const glm::mat4& world, const MeshRenderer& r) {
        const Vec3 cell = glm::floor(where / kBatchCell);
        AppendMesh(merged[{texture, int(cell.x), int(cell.y), int(cell.z)}], part, world, r.color, r.emissive, r.textureScale);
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
        } else {
            const ModelMeshes* model = ModelFor(r->mesh, r->Object().Path());
            if (!model || std::any_of(model->groups.begin(), model->groups.end(), [](auto& g) { return g.seeThrough; })) continue;
            for (const ModelMeshes::Group& g : model->groups) add(g.texture, Vec3(world[3]), g.data, world, *r);
        }
        batched_[r] = LookOf(*r);
    }
    const int k = MeshData::kFloatsPerVertex;
    for (auto& [key, data] : merged) {
        Vec3 lo(1e30f), hi(-1e30f);
        for (size_t i = 0; i < data.vertices.size(); i += k) {
            const Vec3 p(data.vertices[i], data.vertices[i + 1], data.vertices[i + 2]);
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        }
        const Vec3 extent = (hi - lo) * 0.5f;
        batches_.push_back({Upload(data), std::get<0>(key), (lo + hi) * 0.5f, extent, glm::length(extent)});
    }
}
