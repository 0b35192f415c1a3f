// nw_synth: writes the game's sound set as mono 16-bit WAV files.
//   nw_synth OUTDIR [NAME...]   every clip (or the named ones) into OUTDIR/NAME.wav
//   nw_synth --list             the clip names with one line each (docs/sounds.md)
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "Sounds.h"

namespace {

std::vector<SoundRecipe> AllSounds() {
    std::vector<SoundRecipe> all = BodySounds();
    for (auto part : {WorldSounds(), HazardSounds(), MoodSounds()}) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Buffer Finish(const SoundRecipe& r) {
    Buffer b = r.make();
    if (!r.loop) {
        RemoveDc(b);
        // Trim the silent end of reverb tails, then make sure the clip starts and ends at rest.
        size_t end = b.size();
        const float floor = Peak(b) * 0.0005f;
        while (end > 1 && std::abs(b[end - 1]) < floor) --end;
        b.s.resize(std::min(b.size(), end + size_t(0.02f * b.rate)));
        FadeIn(b, 0.001f);
        FadeOut(b, 0.03f);
    }
    Normalize(b, r.peak);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<SoundRecipe> all = AllSounds();
    if (argc == 2 && !std::strcmp(argv[1], "--list")) {
        for (const SoundRecipe& r : all) std::cout << "- `" << r.name << "`" << (r.loop ? " (loop)" : "") << ": " << r.what << "\n";
        return 0;
    }
    if (argc < 2 || argv[1][0] == '-') {
        std::cerr << "usage: nw_synth OUTDIR [NAME...] | nw_synth --list\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "nw_synth: cannot create " << dir << ": " << ec.message() << "\n";
        return 1;
    }
    std::vector<std::string> wanted(argv + 2, argv + argc);
    for (const std::string& w : wanted) {
        bool known = false;
        for (const SoundRecipe& r : all) known |= w == r.name;
        if (!known) {
            std::cerr << "nw_synth: no sound named '" << w << "' (see nw_synth --list)\n";
            return 2;
        }
    }
    for (const SoundRecipe& r : all) {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), r.name) == wanted.end()) continue;
        std::string error;
        if (!WriteWav((dir / (std::string(r.name) + ".wav")).string(), Finish(r), error)) {
            std::cerr << "nw_synth: " << error << "\n";
            return 1;
        }
    }
    return 0;
}
