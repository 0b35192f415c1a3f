/*
 * Generates the built-in shapes as indexed triangles, merges meshes and cuts them into tiles.
 * BuildMesh clears its output and puts a shape together from Quad, Revolve and Disc, which append
 * to the mesh and offset their indices by the vertices already there. AppendMesh bakes a
 * transform, colour and emission into a copy of the vertices, and SplitIntoTiles regroups
 * triangles by position. They all share one layout of 15 floats per vertex: position, normal, uv,
 * colour, emission.
 */
#include "runtime/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;  // around the Y axis
constexpr int kRings = 12;     // pole to pole of a sphere
constexpr float kMaxCell = 1.25f;  // metres: the largest cell of a flat face

// White colour and zero emission are neutral values: AppendMesh multiplies the one and adds to the
// other. The order here must match the offsets AppendMesh reads.
void Vertex(MeshData& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, 1, 1, 1, 1, 0, 0, 0});
}

// Every triangle is ordered so that cross(b - a, c - a) points along its normal.
// A quad from its centre, two half-edge vectors and its normal; a large one as a grid of
// cells no longer than kMaxCell, so that it can be split into tiles (SplitIntoTiles).
void Quad(MeshData& m, const Vec3& c, const Vec3& u, const Vec3& v, const Vec3& n) {
    const uint32_t base = static_cast<uint32_t>(m.VertexCount());
    const float lu = glm::length(u) * 2.0f, lv = glm::length(v) * 2.0f;
    // An edge of 3 m gives ceil(2.4) = 3 cells of 1 m. The minimum of 1 keeps a zero-length edge
    // from dividing by zero below.
    const uint32_t nu = std::max(1u, uint32_t(std::ceil(lu / kMaxCell))), nv = std::max(1u, uint32_t(std::ceil(lv / kMaxCell)));
    for (uint32_t j = 0; j <= nv; ++j)
        for (uint32_t i = 0; i <= nu; ++i) {
            const float fu = float(i) / float(nu), fv = float(j) / float(nv);
            // The grid runs from c - u - v to c + u + v, with uv in metres from the first corner,
            // so a texture keeps its scale whatever the quad's size.
            Vertex(m, c + u * (2.0f * fu - 1.0f) + v * (2.0f * fv - 1.0f), n, {lu * fu, lv * fv});
        }
    // The corner order depends on whether u x v agrees with n. For the plane, X x Z points down
    // while n points up, so the flipped order is used.
    const bool ccw = glm::dot(glm::cross(u, v), n) > 0.0f;
    for (uint32_t j = 0; j < nv; ++j)
        for (uint32_t i = 0; i < nu; ++i) {
            const uint32_t a = base + j * (nu + 1) + i, b = a + 1, d = a + nu + 1, e = d + 1;
            if (ccw) m.indices.insert(m.indices.end(), {a, b, e, a, e, d});
            else m.indices.insert(m.indices.end(), {a, e, b, a, d, e});
        }
}

// Faces share no vertices, so each keeps its own flat normal and uv.
void Box(MeshData& m, const Vec3& s) {
    const Vec3 h = s * 0.5f;
    Quad(m, {h.x, 0, 0}, {0, 0, h.z}, {0, h.y, 0}, {1, 0, 0});
    Quad(m, {-h.x, 0, 0}, {0, 0, -h.z}, {0, h.y, 0}, {-1, 0, 0});
    Quad(m, {0, h.y, 0}, {h.x, 0, 0}, {0, 0, h.z}, {0, 1, 0});
    Quad(m, {0, -h.y, 0}, {h.x, 0, 0}, {0, 0, -h.z}, {0, -1, 0});
    Quad(m, {0, 0, h.z}, {-h.x, 0, 0}, {0, h.y, 0}, {0, 0, 1});
    Quad(m, {0, 0, -h.z}, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, -1});
}

// A surface of revolution about Y: profile points (radial, y) from bottom to top with the profile's
// normals; the radial unit becomes rx along X and rz along Z (an ellipse when they differ).
void Revolve(MeshData& m, const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, float rx, float rz) {
    const uint32_t base = static_cast<uint32_t>(m.VertexCount());
    // The uv use the mean radius, so on an ellipse they only approximate the distance around it.
    const float radius = (rx + rz) * 0.5f;
    float along = 0.0f;
    for (size_t i = 0; i < profile.size(); ++i) {
        if (i > 0) along += glm::length((profile[i] - profile[i - 1]) * Vec2(radius, 1.0f));
        // The last column repeats the first position with u at the full circumference; sharing the
        // vertices would run the texture backwards across the final segment.
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2.0f * kPi * s / kSegments;
            const float c = std::cos(a), sn = std::sin(a);
            const Vec3 p{profile[i].x * rx * c, profile[i].y, profile[i].x * rz * sn};
            // Stretching the surface by (rx, 1, rz) bends its normals by the inverse stretch.
            const Vec3 n = glm::normalize(Vec3{normals[i].x * c / std::max(rx, 1e-4f), normals[i].y,
                                               normals[i].x * sn / std::max(rz, 1e-4f)});
            Vertex(m, p, n, {2.0f * kPi * radius * s / kSegments, along});
        }
    }
    const uint32_t row = kSegments + 1;
    for (uint32_t i = 0; i + 1 < profile.size(); ++i)
        for (uint32_t s = 0; s < kSegments; ++s) {
            const uint32_t a = base + i * row + s, b = a + 1, c = a + row, d = c + 1;
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
}

// The cap has its own rim vertices because its normal differs from the wall's. Its uv are metres
// from the centre, and the index order flips with the facing side.
void Disc(MeshData& m, float y, float rx, float rz, bool up) {
    const uint32_t centre = static_cast<uint32_t>(m.VertexCount());
    const Vec3 n{0, up ? 1.0f : -1.0f, 0};
    Vertex(m, {0, y, 0}, n, {0, 0});
    for (int s = 0; s <= kSegments; ++s) {
        const float a = 2.0f * kPi * s / kSegments;
        Vertex(m, {rx * std::cos(a), y, rz * std::sin(a)}, n, {rx * std::cos(a), rz * std::sin(a)});
    }
    for (uint32_t s = 0; s < kSegments; ++s) {
        const uint32_t a = centre + 1 + s, b = a + 1;
        if (up) m.indices.insert(m.indices.end(), {centre, b, a});
        else m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

}  // namespace

// Keep these names in step with the branches of BuildMesh; MeshRenderer::Bind takes any other name
// for a model to load.
bool IsProceduralMesh(const std::string& kind) {
    return kind == "box" || kind == "plane" || kind == "cylinder" || kind == "sphere" || kind == "capsule";
}

// An unknown kind returns false and leaves out empty, whatever it held before.
bool BuildMesh(const std::string& kind, const Vec3& size, MeshData& out) {
    out = MeshData{};
    const float rx = size.x * 0.5f, rz = size.z * 0.5f, hy = size.y * 0.5f;
    if (kind == "box") {
        Box(out, size);
    } else if (kind == "plane") {
        // A plane ignores size.y.
        Quad(out, {0, 0, 0}, {rx, 0, 0}, {0, 0, rz}, {0, 1, 0});
    } else if (kind == "cylinder") {
        Revolve(out, {{1, -hy}, {1, hy}}, {{1, 0}, {1, 0}}, rx, rz);
        Disc(out, hy, rx, rz, true);
        Disc(out, -hy, rx, rz, false);
    } else if (kind == "sphere") {
        std::vector<Vec2> profile, normals;
        for (int i = 0; i <= kRings; ++i) {
            // Runs from -90 to 90 degrees, with i = 6 on the equator.
            const float a = -kPi * 0.5f + kPi * i / kRings;
            profile.push_back({std::cos(a), hy * std::sin(a)});
            // The ellipse's normal, scaled by hy so that a zero height divides nothing; Revolve
            // then corrects it for rx and rz.
            normals.push_back({hy * std::cos(a), std::sin(a)});
        }
        Revolve(out, profile, normals, rx, rz);
    } else if (kind == "capsule") {
        // Two half spheres of the capsule's radius with a straight part between them.
        const float r = std::max(rx, 1e-4f);
        // Half the straight part: size 1 x 2 x 1 gives r = 0.5 and straight = 0.5. When the height
        // is less than the width it is 0, and the shape is a full sphere taller than size.y.
        const float straight = std::max(hy - r, 0.0f);
        std::vector<Vec2> profile, normals;
        for (int i = 0; i <= kRings; ++i) {
            const float a = -kPi * 0.5f + kPi * i / kRings;
            const float shift = i < kRings / 2 ? -straight : straight;
            // The equator appears twice, at -straight here and at +straight just below, and the
            // wall between them is the straight part.
            if (i == kRings / 2) {
                profile.push_back({1.0f, -straight});
                normals.push_back({r, 0.0f});
            }
            profile.push_back({std::cos(a), r * std::sin(a) + shift});
            normals.push_back({r * std::cos(a), std::sin(a)});
        }
        Revolve(out, profile, normals, rx, rz);
    } else {
        return false;
    }
    return true;
}

// src must not be dst: the vertices are read through a pointer into src while dst grows.
void AppendMesh(MeshData& dst, const MeshData& src, const glm::mat4& transform, const Vec4& color,
                const Vec3& emissive, float uvScale) {
    const uint32_t base = static_cast<uint32_t>(dst.VertexCount());
    // The inverse transpose keeps normals perpendicular to the surface under uneven scaling. The
    // transform must be invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (size_t i = 0; i < src.vertices.size(); i += MeshData::kFloatsPerVertex) {
        const float* v = &src.vertices[i];
        const Vec3 p = Vec3(transform * glm::vec4(v[0], v[1], v[2], 1.0f));
        const Vec3 n = glm::normalize(normalMatrix * Vec3(v[3], v[4], v[5]));
        dst.vertices.insert(dst.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, v[6] * uvScale, v[7] * uvScale,
                                                 v[8] * color.r, v[9] * color.g, v[10] * color.b, v[11] * color.a,
                                                 v[12] + emissive.r, v[13] + emissive.g, v[14] + emissive.b});
    }
    for (uint32_t index : src.indices) dst.indices.push_back(base + index);
}

// A triangle goes whole into the cell holding its centroid, so a tile can reach past its cell, and
// a vertex used from two cells is copied into both. tile must be above zero.
std::vector<MeshTile> SplitIntoTiles(const MeshData& mesh, float tile) {
    const int k = MeshData::kFloatsPerVertex;
    auto at = [&](uint32_t i) { return Vec3(mesh.vertices[i * k], mesh.vertices[i * k + 1], mesh.vertices[i * k + 2]); };
    std::map<std::tuple<int, int, int>, MeshTile> cells;
    std::map<std::tuple<int, int, int>, std::map<uint32_t, uint32_t>> remap;  // per cell: old index -> new
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const Vec3 centroid = (at(mesh.indices[t]) + at(mesh.indices[t + 1]) + at(mesh.indices[t + 2])) / 3.0f;
        // Floor rather than a plain cast, which would merge the cells on both sides of zero: with
        // tile 8, x = -1 falls in cell -1 and x = 1 in cell 0.
        const Vec3 cell = glm::floor(centroid / tile);
        const auto key = std::make_tuple(int(cell.x), int(cell.y), int(cell.z));
        MeshData& out = cells[key].mesh;
        auto& indexOf = remap[key];
        for (size_t c = 0; c < 3; ++c) {
            const uint32_t old = mesh.indices[t + c];
            // The new index is the tile's vertex count before the insert; a vertex already seen in
            // this cell keeps its earlier index.
            auto [it, added] = indexOf.emplace(old, static_cast<uint32_t>(out.VertexCount()));
            if (added) out.vertices.insert(out.vertices.end(), &mesh.vertices[old * k], &mesh.vertices[old * k] + k);
            out.indices.push_back(it->second);
        }
    }
    std::vector<MeshTile> tiles;
    for (auto& [key, t] : cells) {
        // A cell exists only once a triangle has landed in it, so these starting bounds are always
        // replaced.
        Vec3 lo(1e30f), hi(-1e30f);
        for (int v = 0; v < t.mesh.VertexCount(); ++v) {
            const Vec3 p(t.mesh.vertices[v * k], t.mesh.vertices[v * k + 1], t.mesh.vertices[v * k + 2]);
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        }
        t.centre = (lo + hi) * 0.5f;
        t.extent = (hi - lo) * 0.5f;
        // Half the box's diagonal, so a sphere round the centre holds the whole tile: extent (1,
        // 2, 2) gives 3.
        t.radius = glm::length(t.extent);
        tiles.push_back(std::move(t));
    }
    return tiles;
}
