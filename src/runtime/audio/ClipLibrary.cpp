/*
 * Finds the playable WAV files, reads their lengths and decodes them to samples. ReadWavInfo walks
 * a file's chunks by hand, and Scan runs it over a folder to fill the map that Find answers from,
 * so lengths are known before anything is decoded. DecodeMonoClip works apart from that map: it
 * takes a path and has SDL load and convert the whole file. Read failures come back as text, which
 * Scan gathers up while it goes on to the next file.
 */
#include "runtime/audio/ClipLibrary.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// RIFF numbers are little-endian, so they are put together byte by byte: 44 AC 00 00 gives 44100
// on a host of either byte order.
uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

bool ReadWavInfo(const std::string& path, WavInfo& info, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be opened";
        return false;
    }
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) || std::memcmp(riff + 8, "WAVE", 4)) {
        error = path + ": not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    int blockAlign = 0;
    // Chunks are word-aligned; walk them until the sample data.
    for (unsigned char head[8]; in.read(reinterpret_cast<char*>(head), 8);) {
        const uint32_t size = U32(head + 4);
        if (!std::memcmp(head, "fmt ", 4)) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) break;
            if (U16(fmt) != 1) {
                error = path + ": not PCM (format " + std::to_string(U16(fmt)) + ")";
                return false;
            }
            info.channels = U16(fmt + 2);
            info.sampleRate = static_cast<int>(U32(fmt + 4));
            blockAlign = U16(fmt + 12);
            info.bitsPerSample = U16(fmt + 14);
            if (info.channels < 1 || info.sampleRate < 1 || blockAlign < 1) {
                error = path + ": bad format chunk";
                return false;
            }
            haveFormat = true;
            // The 16 bytes read above are part of size, and an odd chunk has a pad byte after it:
            // a size of 18 skips 2 more bytes. Stopping short would read the next chunk's head
            // from the wrong place.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (!std::memcmp(head, "data", 4)) {
            // Frames cannot be counted without blockAlign, so sample data ahead of the format
            // chunk ends the walk in the error below.
            if (!haveFormat) break;
            // A cut-off file holds less than its header claims: count what is there.
            const auto at = in.tellg();
            in.seekg(0, std::ios::end);
            const uint32_t present = static_cast<uint32_t>(std::max<std::streamoff>(0, in.tellg() - at));
            info.dataOffset = static_cast<int64_t>(at);
            // The division drops a partial last frame: 601 bytes present of 1000 claimed, at 2
            // bytes a frame, count as 300.
            info.frames = std::min(size, present) / blockAlign;
            info.seconds = double(info.frames) / info.sampleRate;
            return true;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    error = path + (haveFormat ? ": no sample data" : ": no format chunk");
    return false;
}

void ClipLibrary::Scan(const std::string& folder) {
    folder_ = folder;
    // Clearing destroys the entries, so a ClipInfo pointer handed out by Find does not survive
    // another Scan.
    clips_.clear();
    errors_.clear();
    std::error_code ec;
    // With ec passed, a folder that cannot be opened gives an empty loop and is reported after it,
    // not thrown.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (e.path().extension() != ".wav") continue;
        WavInfo info;
        std::string error;
        if (!ReadWavInfo(e.path().string(), info, error)) {
            errors_ += error + "\n";
            continue;
        }
        clips_[e.path().stem().string()] = {e.path().string(), info.seconds};
    }
    if (ec) errors_ += folder + ": " + ec.message() + " (the sounds are made by the build: nw_assets)\n";
}

const ClipInfo* ClipLibrary::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

void ClipLibrary::ReportUnknown(const std::string& clip, const std::string& objectPath) const {
    if (reported_.insert(clip).second)
        std::cerr << "audio: '" << objectPath << "' was given the unknown clip '" << clip << "' (no " << clip
                  << ".wav in " << folder_ << "); it stays silent\n";
}

bool DecodeMonoClip(const std::string& path, int rate, std::vector<int16_t>& clip, std::string& error, int* fileRate) {
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &format, &buffer, &length)) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    if (fileRate) *fileRate = format.freq;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_S16SYS, 1, rate > 0 ? rate : format.freq) < 0) {
        error = path + ": " + SDL_GetError();
        SDL_FreeWAV(buffer);
        return false;
    }
    const Uint8* samples = buffer;
    size_t bytes = length;
    std::vector<Uint8> work;  // only when the file is not in that format already
    if (cvt.needed) {
        // SDL converts in place and can need more room than the source on the way: 1000 bytes with
        // a len_mult of 2 get a 2000-byte buffer, of which the first len_cvt bytes hold the
        // result.
        work.resize(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(work.data(), buffer, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            error = path + ": " + SDL_GetError();
            SDL_FreeWAV(buffer);
            return false;
        }
        samples = work.data();
        bytes = static_cast<size_t>(cvt.len_cvt);
    }
    clip.resize(bytes / 2);
    std::memcpy(clip.data(), samples, clip.size() * 2);
    SDL_FreeWAV(buffer);
    return true;
}
