#pragma once
// The generated surface textures on disk, made once and read at later starts: making them takes
// tens of milliseconds of the first frame, reading them one. The file is trusted only when its
// header, length and checksum match this build's recipes; anything else reads as a miss.
#include <cstdint>
#include <string>
#include <vector>

// Every texture of TextureNames(), in that order, size x size RGBA each.
struct SurfaceTextures {
    int size = 0;
    std::vector<std::vector<uint8_t>> rgba;
};

// Makes them all.
SurfaceTextures MakeSurfaceTextures(int size);

// True with the textures on a hit. False on a miss: problem is empty when there is no file, or
// says what is wrong with the one there.
bool ReadTextureCache(const std::string& file, int size, SurfaceTextures& out, std::string& problem);

// Writes through a temporary file and a rename, so a crash never leaves half a file under the name.
bool WriteTextureCache(const std::string& file, const SurfaceTextures& textures, std::string& error);

// The cache's file: reads it, or makes the textures and writes it (a failure to write is said in
// problem and loses nothing). An empty file name makes them without a cache.
SurfaceTextures LoadSurfaceTextures(const std::string& file, int size, std::string& problem);
