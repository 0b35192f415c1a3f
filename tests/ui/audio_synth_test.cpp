// The generated sound set: every clip in docs/sounds.md exists as a sane WAV, and the WAV header
// reader refuses broken files with their path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <vector>

#include "runtime/audio/ClipLibrary.h"
#include "support/TestScenes.h"

namespace {

const std::string kSounds = std::string(NW_GENERATED_ASSETS) + "/sounds";

// A clip as the document lists it. The loop mark decides whether its ends are tested as a seam or
// as silence.
struct Listed {
    std::string name;
    bool loop;
};

// Reads the clip list out of the document, so the document is the test's source of truth. A file
// that cannot be opened gives an empty list, which the caller's minimum count catches.
std::vector<Listed> DocumentedClips() {
    std::ifstream in(std::string(NW_SOURCE_ASSETS) + "/../docs/sounds.md");
    std::vector<Listed> out;
    // Group 1 is the name and group 2 the optional loop mark, so a line for generator-hum with
    // (loop) before the colon yields loop = true. The pattern ends in .* because regex_match has
    // to cover the whole line.
    const std::regex line("^- `([a-z0-9-]+)`( \\(loop\\))?:.*");
    std::smatch m;
    bool listing = false;  // the list follows the "## Clips" heading
    for (std::string s; std::getline(in, s);) {
        // Every second-level heading sets the switch anew: the clips heading turns it on and the
        // next such heading turns it off. Deeper headings do not begin with this prefix and leave
        // it as it is.
        if (s.rfind("## ", 0) == 0) listing = s == "## Clips";
        if (listing && std::regex_match(s, m, line)) out.push_back({m[1], m[2].matched});
    }
    return out;
}

// 16-bit mono samples after the 44-byte header our synthesizer writes.
std::vector<int16_t> Samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(44);
    std::vector<int16_t> s;
    // Low byte first: 0x38 then 0xff gives 0xff38, which as a signed 16-bit value is -200. A lone
    // last byte is dropped.
    for (unsigned char b[2]; in.read(reinterpret_cast<char*>(b), 2);) s.push_back(int16_t(b[0] | b[1] << 8));
    return s;
}

TEST(SoundSet, EveryDocumentedClipIsASaneWav) {
    const std::vector<Listed> clips = DocumentedClips();
    ASSERT_GE(clips.size(), 40u) << "docs/sounds.md lists the clips as - `name`: ...";
    std::set<std::string> names;
    for (const Listed& c : clips) {
        SCOPED_TRACE(c.name);
        names.insert(c.name);
        const std::string path = kSounds + "/" + c.name + ".wav";
        WavInfo info;
        std::string error;
        // Fatal, because the checks below need the filled-in info.
        ASSERT_TRUE(ReadWavInfo(path, info, error)) << error;
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.bitsPerSample, 16);
        EXPECT_TRUE(info.sampleRate == 22050 || info.sampleRate == 44100) << info.sampleRate;
        EXPECT_GT(info.seconds, 0.2);
        EXPECT_LT(info.seconds, 30.0);

        const std::vector<int16_t> s = Samples(path);
        // Ties the header reader to the raw samples: 0.5 s at 22050 Hz must be 11025 of them. A
        // longer header or an extra chunk after the samples would throw the count off.
        ASSERT_EQ(s.size(), size_t(std::lround(info.seconds * info.sampleRate)));
        int peak = 0;
        // A double, since two squared full-scale samples already overflow a 32-bit int.
        double energy = 0;
        std::vector<int> steps;
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(int(s[i])));
            energy += double(s[i]) * s[i];
            // The jump between neighbouring samples; the first has no predecessor.
            if (i) steps.push_back(std::abs(int(s[i]) - s[i - 1]));
        }
        EXPECT_LT(peak, 32440) << "clipped or within 1% of full scale";
        EXPECT_GT(peak, 32767 / 4) << "far too quiet";
        EXPECT_GT(std::sqrt(energy / s.size()), 32767 * 0.01) << "nearly silent";
        // Puts the 99th percentile in its place without sorting everything; the steps are out of
        // time order afterwards. With 22049 steps the index is 21828.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const int p99 = steps[steps.size() * 99 / 100];
        // A loop's last sample runs straight into its first, so that jump may be no bigger than
        // the clip's own 99th percentile step. A one-shot starts from and ends in silence, so its
        // ends must lie within about 1% of full scale.
        if (c.loop) {
            EXPECT_LE(std::abs(int(s.front()) - s.back()), p99) << "a click where the loop wraps";
        } else {
            EXPECT_LT(std::abs(int(s.front())), 330) << "starts with a click";
            EXPECT_LT(std::abs(int(s.back())), 330) << "ends with a click";
        }
    }
    ClipLibrary library;
    library.Scan(kSounds);
    EXPECT_EQ(library.Errors(), "");
    // The other direction: the loop above finds listed clips without a file, this one finds files
    // that are not listed.
    for (const auto& [name, clip] : library.All()) EXPECT_TRUE(names.count(name)) << name << ".wav is not in docs/sounds.md";
    // A fixed list as well, since a clip dropped from both the document and the folder would pass
    // the two checks above.
    for (const char* needed : {"footsteps-walk", "footsteps-run", "footsteps-crawl", "breathing-heavy", "heartbeat", "nurse-breath",
                               "nurse-breath-mad", "nurse-scream", "door-open", "door-close", "door-locked", "item-pickup",
                               "key-pickup", "bell", "gunshot", "gun-empty", "metal-break", "fuse-fit", "generator-start",
                               "generator-hum", "lever", "shell-maker", "knock", "glitch", "gas-hiss", "baby-run", "wire-snap",
                               "stab", "spear", "saw", "foot-trap", "whispers", "murmur", "win-sting", "death-sting"})
        EXPECT_TRUE(library.Find(needed)) << needed;
}

TEST(SoundSet, BrokenWavFilesAreRefusedWithTheirPath) {
    const auto dir = ScratchDir() / "audio_broken_wavs";
    // Files left by an earlier run would upset the exact clip count below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end.
    const std::string pcmHeader("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0", 36);
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"empty", "", "not a RIFF/WAVE"},
        {"text", "hello, this is not a sound file", "not a RIFF/WAVE"},
        {"nodata", pcmHeader, "no sample data"},
        {"float", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x03\0\x01\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x20\0", 36), "not PCM"},
        {"nofmt", std::string("RIFF\x0c\0\0\0WAVEdata\x04\0\0\0\0\0\0\0", 24), "no format chunk"},
    };
    // Each stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before anything reads them.
    for (const Case& c : cases) std::ofstream(dir / (std::string(c.name) + ".wav"), std::ios::binary) << c.bytes;
    // A good one: one second of silence at 44100 Hz; and one cut off after half its samples.
    {
        // Both streams close at the end of this block, before the scan. 88200 bytes are 44100
        // samples of two bytes each.
        std::ofstream good(dir / "good.wav", std::ios::binary);
        good << pcmHeader << std::string("data\x88\x58\x01\0", 8) << std::string(88200, '\0');
        std::ofstream cut(dir / "cut.wav", std::ios::binary);
        // The data chunk still claims 88200 bytes but only 44100 follow, so the length has to come
        // out as 0.5 s.
        cut << pcmHeader << std::string("data\x88\x58\x01\0", 8) << std::string(44100, '\0');
    }
    for (const Case& c : cases) {
        WavInfo info;
        std::string error;
        const std::string path = (dir / (std::string(c.name) + ".wav")).string();
        EXPECT_FALSE(ReadWavInfo(path, info, error)) << c.name;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    }
    ClipLibrary library;
    library.Scan(dir.string());
    // A broken file does not end the scan: it is left out and reported in Errors, and the others
    // still load.
    ASSERT_EQ(library.All().size(), 2u) << "only the good and the cut-off files are clips";
    EXPECT_NEAR(library.Find("good")->seconds, 1.0, 1e-9);
    EXPECT_NEAR(library.Find("cut")->seconds, 0.5, 1e-9) << "the length of what is there, not what the header claims";
    EXPECT_NE(library.Errors().find("float.wav"), std::string::npos);
    // Scanning again replaces the earlier result, so the two clips must be gone although this
    // folder cannot be read.
    library.Scan((dir / "missing").string());
    EXPECT_TRUE(library.All().empty());
    EXPECT_NE(library.Errors().find("missing"), std::string::npos) << "a missing folder is reported";
}

}  // namespace
