/*
 * Computes images from formulas: tiling RGBA surfaces from wrapped noise, and one-channel icons
 * from signed distances. Recipes() and Icons() pair names with functions; GenerateTexture and
 * GeneratePicture look a name up, call its function at each pixel centre and turn the result into
 * bytes. Surface functions take u and v in 0..1 and return a colour, while icon functions take a
 * point and return a distance. The randomness is a hash of lattice position and seed, so nothing
 * depends on the order of calls.
 */
#include "runtime/render/Textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Math.h"

namespace {

// Works in unsigned numbers because the products are meant to wrap; in int that would be undefined
// overflow.
uint32_t Hash(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// 0 to 1, both ends possible. 24 bits are kept because a float holds integers of that size
// exactly.
float Rand(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xffffff) / float(0xffffff); }

// Value noise on a lattice of px by py cells that wraps, so the texture tiles.
float NoiseXY(float u, float v, int px, int py, uint32_t seed) {
    const float x = u * px, y = v * py;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    // These weights have zero slope at the cell borders, so the lattice does not show as creases.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    // Wraps the index, also below zero: with px = 4, column 4 reads column 0 and column -1 reads
    // column 3. That makes the right edge run into the left one.
    auto at = [&](int i, int j) { return Rand(((i % px) + px) % px, ((j % py) + py) % py, seed); };
    const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}
// Each octave has half the strength and twice the cells of the one before; the counts stay whole,
// so the sum still tiles. Dividing by the total weight, 1 + 0.5 + 0.25 + 0.125 = 1.875 for four
// octaves, keeps the result in 0..1. Needs at least one octave.
float FractalXY(float u, float v, int px, int py, uint32_t seed, int octaves = 4) {
    float sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += NoiseXY(u, v, px << o, py << o, seed + o) * amp;
        weight += amp;
        amp *= 0.5f;
    }
    return sum / weight;
}
float Fractal(float u, float v, int period, uint32_t seed, int octaves = 4) { return FractalXY(u, v, period, period, seed, octaves); }

using Texel = std::function<Vec3(float u, float v)>;

Vec3 Tiles(float u, float v) {
    const int n = 4;  // tiles across the texture
    const float x = u * n, y = v * n;
    const float fx = x - std::floor(x), fy = y - std::floor(y);
    // Distance to the nearest tile border, in tile widths: u = 0.3 gives x = 1.2 and fx = 0.2. Up
    // to 0.02 is pure grout, from 0.05 on pure tile.
    const float edge = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy));
    const float grout = glm::smoothstep(0.02f, 0.05f, edge);
    const float tile = 0.8f + 0.12f * Rand(int(x), int(y), 7);
    const float grime = Fractal(u, v, 4, 11);
    const float stain = glm::smoothstep(0.55f, 0.8f, Fractal(u, v, 2, 13));
    const float shade = glm::mix(0.35f, tile, grout) * (0.85f + 0.15f * grime) * (1.0f - 0.45f * stain);
    return Vec3(shade, shade * 0.98f, shade * 0.92f);
}

Vec3 Plaster(float u, float v) {
    const float n = Fractal(u, v, 4, 21, 5);
    const float damp = glm::smoothstep(0.6f, 0.85f, Fractal(u, v, 2, 23));
    const float shade = (0.72f + 0.22f * n) * (1.0f - 0.35f * damp);
    return Vec3(shade, shade * 0.97f, shade * 0.9f);
}

Vec3 Wood(float u, float v) {
    const int planks = 4;
    const float y = v * planks;
    const int plank = int(std::floor(y));
    const float fy = y - plank;
    const float seam = glm::smoothstep(0.0f, 0.04f, std::min(fy, 1 - fy));
    // Nine waves across a plank, bent by up to six waves of noise. The noise seed changes with the
    // plank, so the grain jumps at each border, where the dark seam covers it.
    const float grain = 0.5f + 0.5f * std::sin((fy * 9.0f + Fractal(u, v, 4, 31 + plank) * 6.0f) * 6.2831853f);
    const float shade = (0.55f + 0.2f * grain + 0.15f * Rand(plank, 0, 33)) * glm::mix(0.3f, 1.0f, seam);
    return Vec3(shade, shade * 0.72f, shade * 0.48f);
}

Vec3 Metal(float u, float v) {
    // One cell along u against eight along v stretches the noise; its first octave does not change
    // along u at all.
    const float brushed = FractalXY(u, v, 1, 8, 41, 4);  // streaks along u
    const float scratch = glm::smoothstep(0.92f, 1.0f, NoiseXY(u, v, 4, 64, 43));
    const float shade = 0.6f + 0.25f * brushed + 0.15f * scratch;
    return Vec3(shade * 0.95f, shade * 0.97f, shade);
}

Vec3 Rust(float u, float v) {
    const Vec3 metal = Metal(u, v) * 0.8f;
    const float patch = glm::smoothstep(0.4f, 0.65f, Fractal(u, v, 4, 51, 5));
    const float pits = Fractal(u, v, 16, 53, 2);
    const Vec3 rust = Vec3(0.55f, 0.27f, 0.12f) * (0.6f + 0.5f * pits);
    return glm::mix(metal, rust, patch);
}

struct Recipe {
    const char* name;
    Texel texel;
};
// The order matters: TextureNames() passes it on, and the cache file stores the pixels in it
// without names.
const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> r = {
        {"tiles", Tiles}, {"plaster", Plaster}, {"wood", Wood}, {"metal", Metal}, {"rust", Rust}};
    return r;
}

// Icons as signed distances in a -1..1 square (y up); negative inside.
float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
float Box(Vec2 p, Vec2 c, Vec2 half, float round = 0.0f) {
    const Vec2 d = glm::abs(p - c) - half + round;
    return glm::length(glm::max(d, Vec2(0.0f))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// A line with round ends: h is the nearest point's place along a to b, clamped to the ends. a and
// b must differ, or the division is 0 / 0.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = glm::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
float Union(float a, float b) { return std::min(a, b); }
// Removes b from a: negating b swaps its inside and outside, and max keeps what is inside both.
// Order matters, as a later Union can fill a hole again.
float Cut(float a, float b) { return std::max(a, -b); }

using Shape = std::function<float(Vec2)>;
struct Icon {
    const char* name;
    Shape shape;
};
// The abs(distance) - w pattern turns a filled shape into an outline w to either side of its edge:
// the ring's circle of 0.78 with 0.12 covers radii 0.66 to 0.9.
const std::vector<Icon>& Icons() {
    static const std::vector<Icon> icons = {
        {"circle", [](Vec2 p) { return Circle(p, {0, 0}, 0.9f); }},
        {"ring", [](Vec2 p) { return std::abs(Circle(p, {0, 0}, 0.78f)) - 0.12f; }},
        {"square", [](Vec2 p) { return Box(p, {0, 0}, {0.9f, 0.9f}, 0.2f); }},
        {"checkbox", [](Vec2 p) { return std::abs(Box(p, {0, 0}, {0.8f, 0.8f}, 0.2f)) - 0.1f; }},  // an empty box
        {"check", [](Vec2 p) {
             return Union(Segment(p, {-0.5f, 0.0f}, {-0.15f, -0.4f}, 0.15f), Segment(p, {-0.15f, -0.4f}, {0.5f, 0.42f}, 0.15f));
         }},
        {"key", [](Vec2 p) {
             float d = Cut(Circle(p, {-0.5f, 0.0f}, 0.42f), Circle(p, {-0.5f, 0.0f}, 0.16f));
             d = Union(d, Box(p, {0.25f, 0.0f}, {0.6f, 0.13f}));
             d = Union(d, Box(p, {0.68f, -0.24f}, {0.12f, 0.2f}));
             return Union(d, Box(p, {0.36f, -0.2f}, {0.09f, 0.14f}));
         }},
        {"gun", [](Vec2 p) {
             float d = Box(p, {0.1f, 0.3f}, {0.75f, 0.16f}, 0.04f);
             d = Union(d, Box(p, {-0.42f, -0.2f}, {0.17f, 0.45f}, 0.06f));
             return Union(d, Cut(Box(p, {-0.08f, 0.02f}, {0.2f, 0.16f}, 0.08f), Box(p, {-0.08f, 0.02f}, {0.12f, 0.09f}, 0.05f)));
         }},
        {"fuse", [](Vec2 p) {
             float d = Box(p, {0, 0}, {0.36f, 0.55f}, 0.1f);
             d = Union(d, Box(p, {0, 0.7f}, {0.22f, 0.18f}));
             return Union(d, Box(p, {0, -0.7f}, {0.22f, 0.18f}));
         }},
        {"drop", [](Vec2 p) {
             // The tail is a segment whose radius grows downward: 0.05 + 0.02 = 0.07 at the tip, y
             // = 0.85, and 0.07 + 0.45 = 0.52 at y = -0.25, nearly the circle's 0.55, so the two
             // join smoothly.
             return Union(Circle(p, {0, -0.25f}, 0.55f), Segment(p, {0, -0.25f}, {0, 0.85f}, 0.05f) - 0.02f - 0.45f * glm::clamp(0.85f - p.y, 0.0f, 1.1f) / 1.1f);
         }},
        {"hand", [](Vec2 p) {
             float d = Box(p, {0, -0.3f}, {0.42f, 0.4f}, 0.18f);
             for (int i = 0; i < 4; ++i) d = Union(d, Segment(p, {-0.3f + 0.2f * i, 0.0f}, {-0.3f + 0.2f * i, 0.55f + 0.12f * (i == 1 || i == 2)}, 0.09f));
             return Union(d, Segment(p, {0.35f, -0.3f}, {0.7f, 0.05f}, 0.1f));
         }},
        {"eye", [](Vec2 p) {
             // The max of two circles is their overlap, a lens 0.95 - 0.55 = 0.4 high on either
             // side of the middle. The pupil is added after the iris is cut, or it would be cut
             // too.
             const float lid = std::max(Circle(p, {0, -0.55f}, 0.95f), Circle(p, {0, 0.55f}, 0.95f));
             return Union(Cut(lid, Circle(p, {0, 0}, 0.36f)), Circle(p, {0, 0}, 0.2f));
         }},
        {"pause", [](Vec2 p) { return Union(Box(p, {-0.3f, 0}, {0.16f, 0.65f}, 0.05f), Box(p, {0.3f, 0}, {0.16f, 0.65f}, 0.05f)); }},
        {"map", [](Vec2 p) {
             // A sheet folded in three, its panels tilted in turn, with a pin cut into the middle one.
             float d = 1e9f;
             for (int i = -1; i <= 1; ++i) {
                 // Opposite tilts make neighbouring edges meet in height: the left panel's right
                 // edge and the middle one's left edge are both raised by 0.22 * 0.25 = 0.055.
                 const float cx = 0.56f * i, tilt = i == 0 ? -0.22f : 0.22f;
                 const Vec2 q{p.x - cx, p.y - tilt * (p.x - cx)};
                 d = Union(d, Box(q, {0, 0}, {0.25f, 0.6f}, 0.02f));
             }
             const float pin = Union(Circle(p, {0, 0.18f}, 0.2f), Segment(p, {0, 0.1f}, {0, -0.34f}, 0.05f));
             // Adding 0.06 to the distance shrinks the pin that is cut out, so the smaller hole
             // overlaps the full pin put back.
             return Union(Cut(d, pin + 0.06f), Cut(pin, Circle(p, {0, 0.18f}, 0.08f)));
         }},
        {"shell", [](Vec2 p) {
             float d = Box(p, {0, -0.22f}, {0.3f, 0.58f}, 0.03f);
             d = Union(d, Circle(p, {0, 0.34f}, 0.3f));
             return Cut(d, Box(p, {0, -0.5f}, {0.36f, 0.035f}));
         }},
        {"crowbar", [](Vec2 p) {
             float d = Segment(p, {-0.66f, -0.66f}, {0.42f, 0.42f}, 0.12f);
             d = Union(d, Segment(p, {-0.66f, -0.66f}, {-0.84f, -0.56f}, 0.1f));
             return Union(d, Cut(std::abs(Circle(p, {0.6f, 0.3f}, 0.22f)) - 0.11f, Box(p, {0.6f, 0.0f}, {0.34f, 0.26f})));
         }},
        {"cross", [](Vec2 p) { return Union(Box(p, {0, 0}, {0.26f, 0.85f}, 0.04f), Box(p, {0, 0}, {0.85f, 0.26f}, 0.04f)); }},
        {"nosignal", [](Vec2 p) {
             // Three arcs of a wireless signal over a dot, struck through.
             const Vec2 q = p - Vec2(0.0f, -0.55f);
             // Distance to two diagonals through the dot, negative in the quarter above it; max
             // with it below trims full rings to arcs.
             const float wedge = (std::abs(q.x) - q.y) * 0.7071f;
             float d = Circle(p, {0.0f, -0.55f}, 0.13f);
             for (float r : {0.42f, 0.78f, 1.14f}) d = Union(d, std::max(std::abs(Circle(q, {0, 0}, r)) - 0.09f, wedge));
             // Cuts a wider band first, so a gap of 0.09 stays on both sides of the stroke.
             d = Cut(d, Segment(p, {-0.85f, 0.85f}, {0.85f, -0.85f}, 0.17f));
             return Union(d, Segment(p, {-0.8f, 0.8f}, {0.8f, -0.8f}, 0.08f));
         }},
        {"crawl", [](Vec2 p) {
             // A figure on hands and knees over the floor: the button while standing.
             float d = Circle(p, {0.64f, 0.14f}, 0.2f);
             d = Union(d, Segment(p, {-0.42f, 0.02f}, {0.34f, 0.08f}, 0.17f));
             d = Union(d, Segment(p, {0.32f, 0.02f}, {0.44f, -0.58f}, 0.1f));
             d = Union(d, Segment(p, {-0.44f, -0.02f}, {-0.34f, -0.56f}, 0.12f));
             d = Union(d, Segment(p, {-0.34f, -0.58f}, {-0.86f, -0.58f}, 0.1f));
             return Union(d, Box(p, {0, -0.78f}, {0.92f, 0.05f}));
         }},
        {"stand", [](Vec2 p) {
             // An upright figure: the button while crawling.
             float d = Circle(p, {0, 0.64f}, 0.2f);
             d = Union(d, Segment(p, {0, 0.34f}, {0, -0.1f}, 0.19f));
             d = Union(d, Segment(p, {-0.06f, -0.12f}, {-0.22f, -0.72f}, 0.11f));
             d = Union(d, Segment(p, {0.06f, -0.12f}, {0.22f, -0.72f}, 0.11f));
             d = Union(d, Segment(p, {-0.14f, 0.3f}, {-0.4f, -0.14f}, 0.09f));
             d = Union(d, Segment(p, {0.14f, 0.3f}, {0.4f, -0.14f}, 0.09f));
             return Union(d, Box(p, {0, -0.86f}, {0.6f, 0.05f}));
         }},
        {"jerrycan", [](Vec2 p) {
             // A fuel can: a slab with an X pressed in, a handle and a spout.
             float d = Box(p, {0.0f, -0.18f}, {0.56f, 0.66f}, 0.12f);
             d = Cut(d, Segment(p, {-0.3f, -0.6f}, {0.3f, 0.22f}, 0.05f));
             d = Cut(d, Segment(p, {-0.3f, 0.22f}, {0.3f, -0.6f}, 0.05f));
             d = Union(d, Cut(Box(p, {-0.2f, 0.6f}, {0.32f, 0.16f}, 0.06f), Box(p, {-0.2f, 0.6f}, {0.18f, 0.055f}, 0.03f)));
             return Union(d, Segment(p, {0.34f, 0.46f}, {0.6f, 0.82f}, 0.11f));
         }},
        {"mainkey", [](Vec2 p) {
             // The exit's old key, drawn on the diagonal with a clover bow and a double bit, so it
             // never reads as the nurse's plain key.
             const Vec2 q{(p.x - p.y) * 0.7071f, (p.x + p.y) * 0.7071f};
             float d = Cut(Circle(q, {-0.62f, 0.0f}, 0.3f), Circle(q, {-0.62f, 0.0f}, 0.13f));
             for (Vec2 c : {Vec2(-0.94f, 0.0f), Vec2(-0.62f, 0.32f), Vec2(-0.62f, -0.32f)})
                 d = Union(d, Cut(Circle(q, c, 0.16f), Circle(q, c, 0.06f)));
             d = Union(d, Box(q, {0.18f, 0.0f}, {0.56f, 0.11f}));
             d = Union(d, Box(q, {0.2f, 0.0f}, {0.05f, 0.16f}));
             return Union(d, Cut(Box(q, {0.62f, -0.22f}, {0.13f, 0.2f}), Box(q, {0.62f, -0.28f}, {0.035f, 0.1f})));
         }},
        {"antishell", [](Vec2 p) {
             // The anti-nurse shell: a fat shell with a cross struck out of it and a spark at its tip.
             float d = Box(p, {0, -0.22f}, {0.3f, 0.55f}, 0.04f);
             d = Union(d, Circle(p, {0, 0.3f}, 0.3f));
             d = Cut(d, Box(p, {0, -0.5f}, {0.36f, 0.03f}));
             d = Cut(d, Union(Box(p, {0, 0.0f}, {0.06f, 0.22f}), Box(p, {0, 0.02f}, {0.19f, 0.06f})));
             for (float s : {-1.0f, 1.0f}) d = Union(d, Segment(p, {0.38f * s, 0.68f}, {0.62f * s, 0.88f}, 0.05f));
             return Union(d, Segment(p, {0, 0.74f}, {0, 0.95f}, 0.05f));
         }},
        {"sixthsense", [](Vec2 p) {
             // An eye that sends out rays: seeing through hers, not the plain sign that she sees you.
             const Vec2 q = (p - Vec2(0.0f, -0.22f)) / 0.82f;
             const float lid = std::max(Circle(q, {0, -0.55f}, 0.95f), Circle(q, {0, 0.55f}, 0.95f));
             // q is in units enlarged by 1 / 0.82, so the distance is scaled back; otherwise the
             // eye's soft edge would differ in width from the rays'.
             float d = Union(Cut(lid, Circle(q, {0, 0}, 0.36f)), Circle(q, {0, 0}, 0.2f)) * 0.82f;
             d = Union(d, Segment(p, {0, 0.42f}, {0, 0.86f}, 0.08f));
             d = Union(d, Segment(p, {-0.46f, 0.3f}, {-0.74f, 0.66f}, 0.08f));
             return Union(d, Segment(p, {0.46f, 0.3f}, {0.74f, 0.66f}, 0.08f));
         }},
        {"lungs", [](Vec2 p) {
             // Two lobes under the windpipe: the breath sign.
             auto lobe = [&](float s) {
                 const Vec2 r{0.34f, 0.58f};
                 const Vec2 q = (p - Vec2(0.42f * s, -0.18f)) / r;
                 // An ellipse measured as a unit circle, then scaled by the smaller radius: exact
                 // straight out to the sides, less than the true distance above and below.
                 return (glm::length(q) - 1.0f) * 0.34f;
             };
             float d = Cut(Union(lobe(-1), lobe(1)), Box(p, {0, -0.2f}, {0.1f, 0.9f}));
             d = Union(d, Segment(p, {0, 0.9f}, {0, 0.22f}, 0.08f));
             d = Union(d, Segment(p, {0, 0.26f}, {-0.3f, 0.02f}, 0.07f));
             return Union(d, Segment(p, {0, 0.26f}, {0.3f, 0.02f}, 0.07f));
         }},
    };
    return icons;
}

}  // namespace

// False for an unknown name or a size below 1, with rgba left as it was. Alpha stays at the 255
// that assign() fills in.
bool GenerateTexture(const std::string& name, int size, std::vector<uint8_t>& rgba) {
    auto it = std::find_if(Recipes().begin(), Recipes().end(), [&](const Recipe& r) { return name == r.name; });
    if (it == Recipes().end() || size <= 0) return false;
    rgba.assign(static_cast<size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples pixel centres. The clamp must precede the byte casts, since converting an
            // out-of-range float is undefined; adding 0.5 rounds, so 0.5 becomes 128.
            const Vec3 c = glm::clamp(it->texel((x + 0.5f) / size, (y + 0.5f) / size), 0.0f, 1.0f);
            uint8_t* px = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            px[0] = static_cast<uint8_t>(c.r * 255.0f + 0.5f);
            px[1] = static_cast<uint8_t>(c.g * 255.0f + 0.5f);
            px[2] = static_cast<uint8_t>(c.b * 255.0f + 0.5f);
        }
    return true;
}

const std::vector<std::string>& TextureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Recipe& r : Recipes()) n.push_back(r.name);
        return n;
    }();
    return names;
}

// Hashes the stamp with FNV-1a. The value is fixed within one build, and ReadTextureCache turns
// down a file that carries another one.
uint64_t TextureRecipesVersion() {
    // The recipes are this file's code: its build time stands for them.
    const std::string stamp = std::string(__DATE__ " " __TIME__ " ") + std::to_string(Recipes().size());
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : stamp) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

bool GeneratePicture(const std::string& name, int size, std::vector<uint8_t>& alpha) {
    auto it = std::find_if(Icons().begin(), Icons().end(), [&](const Icon& i) { return name == i.name; });
    if (it == Icons().end() || size <= 0) return false;
    alpha.assign(static_cast<size_t>(size) * size, 0);
    const float pixel = 2.0f / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Row 0 is the bottom of the picture (GL texture order).
            const Vec2 p{-1.0f + (x + 0.5f) * pixel, -1.0f + (y + 0.5f) * pixel};
            // Turns distance into a soft edge one pixel wide. At size 64 a pixel is 0.03125: a
            // centre on the edge gives 0.5, stored as 128, and one 0.015625 or more inside gives
            // 255.
            const float coverage = glm::clamp(0.5f - it->shape(p) / pixel, 0.0f, 1.0f);
            alpha[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(coverage * 255.0f + 0.5f);
        }
    return true;
}

const std::vector<std::string>& PictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Icon& i : Icons()) n.push_back(i.name);
        return n;
    }();
    return names;
}
