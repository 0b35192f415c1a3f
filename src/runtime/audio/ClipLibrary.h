#pragma once
// The sound clips the game can play: every NAME.wav in the sounds folder, known by NAME, with
// its length read from the WAV header. Reading the headers needs no audio device.
#include <map>
#include <set>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/audio/Resample.h"

struct WavInfo {
    int channels = 0;
    int sampleRate = 0;     // frames per second
    int bitsPerSample = 0;
    double seconds = 0.0;   // length of the sample data
    int64_t dataOffset = 0; // byte where the sample data starts
    int64_t frames = 0;     // whole frames present
};

// Reads a RIFF/WAVE header (PCM); false with the reason in error.
bool ReadWavInfo(const std::string& path, WavInfo& info, std::string& error);

// Decodes a WAV file to mono 16-bit samples at rate frames per second (0: the file's own, given in
// fileRate), the one format both mixers keep; false with the file and the reason in error.
bool DecodeMonoClip(const std::string& path, int rate, std::vector<int16_t>& clip, std::string& error, int* fileRate = nullptr);

struct ClipInfo {
    std::string path;
    double seconds = 0.0;
};

class ClipLibrary {
public:
    // Scans folder for *.wav; a file that cannot be read is left out and reported in errors.
    void Scan(const std::string& folder);
    // nullptr for an unknown clip.
    const ClipInfo* Find(const std::string& name) const;
    const std::map<std::string, ClipInfo>& All() const { return clips_; }
    const std::string& Folder() const { return folder_; }
    const std::string& Errors() const { return errors_; }
    // Says once per clip name on stderr that a source was given a clip that does not exist.
    void ReportUnknown(const std::string& clip, const std::string& objectPath) const;

private:
    std::string folder_;
    std::map<std::string, ClipInfo> clips_;
    std::string errors_;  // one line per unreadable file
    mutable std::set<std::string> reported_;
};
