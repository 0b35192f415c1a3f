/*
 * Keeps the surface textures in one binary file, a header followed by the raw pixels, so that a
 * later start can skip generating them. LoadSurfaceTextures ties the rest together: it tries
 * ReadTextureCache, falls back to MakeSurfaceTextures, then hands the result to WriteTextureCache.
 * Failures travel back as text in an out parameter, and LoadSurfaceTextures still returns textures
 * when the file cannot be read or written.
 */
#include "runtime/render/TextureCache.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "runtime/render/Textures.h"

namespace {

constexpr char kMagic[8] = {'N', 'W', 'S', 'U', 'R', 'F', 'T', 'X'};

// Written and read as raw bytes, so its layout is the file format: 40 bytes, then the pixels. Five
// textures of side 256 make 40 + 5 * 262144 = 1310760 bytes.
struct Header {
    char magic[8];
    uint64_t recipes;  // TextureRecipesVersion() of the build that wrote it
    uint64_t size;     // side of each texture, pixels
    uint64_t count;    // textures
    uint64_t checksum;
};

// 64-bit FNV-1a over the pixel bytes in texture order. The sizes don't enter it; the header holds
// those.
uint64_t Checksum(const std::vector<std::vector<uint8_t>>& all) {
    uint64_t h = 14695981039346656037ull;
    for (const auto& t : all)
        for (uint8_t b : t) {
            h ^= b;
            h *= 1099511628211ull;
        }
    return h;
}

size_t Bytes(int size) { return static_cast<size_t>(size) * size * 4; }

}  // namespace

SurfaceTextures MakeSurfaceTextures(int size) {
    SurfaceTextures t;
    t.size = size;
    for (const std::string& name : TextureNames()) {
        t.rgba.emplace_back();
        GenerateTexture(name, size, t.rgba.back());
    }
    return t;
}

// Use out on true alone: a late failure leaves it filled with pixels that did not pass.
bool ReadTextureCache(const std::string& file, int size, SurfaceTextures& out, std::string& problem) {
    problem.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    Header h;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return problem = file + ": too short for its header", false;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return problem = file + ": not a texture cache file", false;
    if (h.recipes != TextureRecipesVersion()) return problem = file + ": made by another build", false;
    // Must come before the allocation below, so that a damaged count cannot ask for a huge one.
    if (h.size != uint64_t(size) || h.count != TextureNames().size()) return problem = file + ": other sizes or textures", false;
    out.size = size;
    out.rgba.assign(h.count, std::vector<uint8_t>(Bytes(size)));
    for (auto& t : out.rgba)
        if (!in.read(reinterpret_cast<char*>(t.data()), static_cast<std::streamsize>(t.size())))
            return problem = file + ": shorter than its header says", false;
    if (in.peek() != std::char_traits<char>::eof()) return problem = file + ": longer than its header says", false;
    if (Checksum(out.rgba) != h.checksum) return problem = file + ": checksum mismatch", false;
    return true;
}

bool WriteTextureCache(const std::string& file, const SurfaceTextures& textures, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir = fs::path(file).parent_path();
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) return error = "cannot create texture cache folder " + dir.string() + ": " + ec.message(), false;
    // The process id keeps two processes from writing the same temporary file.
    const std::string temp = file + ".tmp" + std::to_string(getpid());
    {
        // Cleared so that an older error is not reported as this write's.
        errno = 0;
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        Header h;
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.recipes = TextureRecipesVersion();
        h.size = uint64_t(textures.size);
        h.count = textures.rgba.size();
        h.checksum = Checksum(textures.rgba);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        for (const auto& t : textures.rgba) out.write(reinterpret_cast<const char*>(t.data()), static_cast<std::streamsize>(t.size()));
        // Closing flushes the buffer, so a full disk may show up only here; the test must come
        // after it.
        out.close();
        if (!out) {
            const std::string why = errno ? std::strerror(errno) : "write failed";
            fs::remove(temp, ec);
            return error = "cannot write texture cache file " + temp + ": " + why, false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        // Taken before remove() overwrites ec.
        const std::string why = ec.message();
        fs::remove(temp, ec);
        return error = "cannot move texture cache file into place at " + file + ": " + why, false;
    }
    return true;
}

SurfaceTextures LoadSurfaceTextures(const std::string& file, int size, std::string& problem) {
    problem.clear();
    SurfaceTextures t;
    if (!file.empty() && ReadTextureCache(file, size, t, problem)) return t;
    const std::string bad = problem;
    // Replaces whatever a failed read left in t.
    t = MakeSurfaceTextures(size);
    std::string error;
    if (!file.empty() && !WriteTextureCache(file, t, error)) problem = bad.empty() ? error : bad + "; " + error;
    else if (!bad.empty()) problem = bad + "; made again";
    return t;
}
