#pragma once
// Baked navmeshes on disk, one file per geometry hash, so a reload never rebakes. A file is
// trusted only when its header, length and checksum match; anything else reads as a miss.
#include <cstdint>
#include <string>
#include <vector>

std::string NavCachePath(const std::string& dir, uint64_t hash);

// True with the data on a hit. False on a miss: problem is empty when there is no file, or says
// what is wrong with the one there.
bool ReadNavCache(const std::string& dir, uint64_t hash, std::vector<uint8_t>& data, std::string& problem);

// Writes through a temporary file and a rename, so a crash never leaves half a file under the name.
bool WriteNavCache(const std::string& dir, uint64_t hash, const std::vector<uint8_t>& data, std::string& error);
