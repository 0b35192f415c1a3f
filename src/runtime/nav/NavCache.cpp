/*
 * Keeps baked navmesh bytes in files made of a fixed header followed by the raw data. The writer
 * fills the header from the hash, length and checksum of what it is given, and the reader tests
 * those fields before it reports a hit. Both build the file name with the same helper, so a bake
 * is found again under the same folder and hash.
 */
#include "runtime/nav/NavCache.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace {

constexpr char kMagic[8] = {'N', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint64_t kMaxSize = 256ull << 20;  // no navmesh of ours comes near; a bigger length is garbage

// Written and read as raw memory, so the field order and sizes are the file format: four 8-byte
// fields in the machine's own byte order. Change the magic along with the layout, so that older
// files are refused.
struct Header {
    char magic[8];
    uint64_t hash;
    uint64_t size;
    uint64_t checksum;
};

// 64-bit FNV-1a, relying on unsigned wrap-around. A different function here turns every file
// already on disk into a mismatch.
uint64_t Checksum(const uint8_t* p, size_t n) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string NavCachePath(const std::string& dir, uint64_t hash) {
    char name[32];
    // Zero-padded to 16 digits: hash 255 gives 00000000000000ff.navmesh, 24 characters, which fits
    // the buffer.
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(hash));
    return (std::filesystem::path(dir) / name).string();
}

bool ReadNavCache(const std::string& dir, uint64_t hash, std::vector<uint8_t>& data, std::string& problem) {
    problem.clear();
    const std::string path = NavCachePath(dir, hash);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    Header h;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return problem = path + ": too short for its header", false;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return problem = path + ": not a navmesh cache file", false;
    if (h.hash != hash) return problem = path + ": made for other geometry", false;
    // Must come before the resize, or a garbage length would be allocated.
    if (h.size == 0 || h.size > kMaxSize) return problem = path + ": bad data length", false;
    // From here on a failed read leaves data changed, so callers must go by the return value.
    data.resize(h.size);
    if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(h.size)))
        return problem = path + ": shorter than its header says", false;
    if (in.peek() != std::char_traits<char>::eof()) return problem = path + ": longer than its header says", false;
    if (Checksum(data.data(), data.size()) != h.checksum) return problem = path + ": checksum mismatch", false;
    return true;
}

bool WriteNavCache(const std::string& dir, uint64_t hash, const std::vector<uint8_t>& data, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return error = "cannot create navmesh cache folder " + dir + ": " + ec.message(), false;
    const std::string path = NavCachePath(dir, hash);
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    {
        // Cleared so that a stale errno is not reported as the reason below.
        errno = 0;
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        Header h;
        std::memcpy(h.magic, kMagic, sizeof kMagic);
        h.hash = hash;
        h.size = data.size();
        h.checksum = Checksum(data.data(), data.size());
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Closing flushes the buffer, so a full disk shows up in the test below, as do earlier
        // open and write failures.
        out.close();
        if (!out) {
            const std::string why = errno ? std::strerror(errno) : "write failed";
            std::filesystem::remove(temp, ec);
            return error = "cannot write navmesh cache file " + temp + ": " + why, false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // Taken first, because remove overwrites ec.
        const std::string why = ec.message();
        std::filesystem::remove(temp, ec);
        return error = "cannot move navmesh cache file into place at " + path + ": " + why, false;
    }
    return true;
}
