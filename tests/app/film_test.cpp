// Filming a run: the game's frames, sound and marks (--film), and tools/film.sh's MP4 of a recording.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/Programs.h"
#include "support/TestScenes.h"

namespace {

namespace fs = std::filesystem;

// Runs the game and tools/film.sh as child processes and checks the files they leave behind. Two
// tests film a fixture script through FilmScript and read the raw output in its folder; the third
// makes a headless recording, films its replay and inspects the MP4 with ffprobe. The lengths rest
// on one ratio: the game runs 60 frames a second and a film frame covers two of them, so 120
// recorded frames give 60 pictures and 2 seconds.
constexpr int kWidth = 160, kHeight = 90;
// 1470, a whole number, so no rounding error builds up over a long film.
constexpr long kSamplesPerFilmFrame = 44100 / 30;
const std::vector<std::string> kOffscreen = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};

// A file that cannot be opened gives an empty string, so callers check the size or content before
// relying on it.
std::string Slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads from the highest byte down: 2C 01 00 00 gives 0x12C, or 300. The cast keeps bytes from
// 0x80 up from turning negative. The caller makes sure that four bytes exist at this offset.
uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Reads the count the game prints after "Filmed "; atol stops at the first character that is no
// digit. Without that word the result is -1, which no expected count matches.
long FilmedFrames(const std::string& out) {
    const size_t at = out.find("Filmed ");
    return at == std::string::npos ? -1 : std::atol(out.c_str() + at + 7);
}

// Films a fixture script at the test's small size, seed 7, on saves of its own.
ProgramRun FilmScript(const std::string& dir, const std::string& saves, const std::string& script) {
    // dir is already a full path, because the caller reads the output from it; saves is a bare
    // name that ScratchFile turns into a path here.
    return RunProgramFor(NightwardProgram(),
                         {"--size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--seed", "7", "--data-dir",
                          ScratchFile(saves), "--film", dir, "--script", script},
                         kOffscreen, 240);
}

TEST(Film, FramesSoundAndMarksOfAFilmedRunKeepStep) {
    const std::string dir = ScratchFile("film");
    const ProgramRun run = FilmScript(dir, "film-saves", NW_FIXTURES "/film_storage.nws");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const long frames = FilmedFrames(run.out);
    ASSERT_GT(frames, 9 * 30) << run.out;  // the script runs over nine seconds

    // The file is bare pixels with no header, four bytes each: 160 x 90 x 4 makes 57600 bytes a
    // frame.
    EXPECT_EQ(fs::file_size(dir + "/frames.rgba"), static_cast<uintmax_t>(frames) * kWidth * kHeight * 4);

    const std::string wav = Slurp(dir + "/sound.wav");
    // A plain WAV header takes 44 bytes; this check also guards the fixed offsets read below.
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF length leaves out its own first 8 bytes, and the one at offset 40 counts only the
    // sound data. Both are known only once filming ends.
    EXPECT_EQ(Le32(wav, 4), wav.size() - 8) << "the header's length was not finished";
    EXPECT_EQ(Le32(wav, 40), wav.size() - 44);
    const long samples = static_cast<long>(wav.size() - 44) / 4;  // 16-bit stereo
    // Each film frame is two game frames; the last may have had only its first.
    EXPECT_LE(samples, frames * kSamplesPerFilmFrame);
    // Half a film frame is 735 samples, the sound of one game frame. For 300 film frames the range
    // is 440265 to 441000.
    EXPECT_GE(samples, frames * kSamplesPerFilmFrame - kSamplesPerFilmFrame / 2);
    double squares = 0.0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2) {
        // The low byte comes first. Both are widened unsigned so that neither spills sign bits
        // into the other, and int16_t then restores the sign: FE FF becomes -2.
        const auto s = static_cast<int16_t>(static_cast<unsigned char>(wav[i]) | static_cast<unsigned char>(wav[i + 1]) << 8);
        squares += double(s) * s;
    }
    // The root mean square over both channels, hence twice the sample count. Full scale is 32767,
    // so 10 asks for little more than silence.
    EXPECT_GT(std::sqrt(squares / (2.0 * samples)), 10.0) << "the building is silent in the film";

    std::ifstream marks(dir + "/marks.txt");
    std::vector<std::string> names;
    long frame = -1;
    double seconds = -1.0;
    std::string name;
    // Ends at the end of the file or at the first line that is not frame, seconds, name. A missing
    // file leaves names empty, which the comparison after the loop reports.
    while (marks >> frame >> seconds >> name) {
        names.push_back(name);
        if (name == "storage") {
            // Opened after the eight seconds' wait and the half-second step back.
            EXPECT_GT(seconds, 8.4);
            EXPECT_LT(seconds, 9.6);
            // For example, 8.95 seconds times 30 is 268.5, so the mark belongs to frame 268.
            EXPECT_EQ(frame, static_cast<long>(std::floor(seconds * 30.0))) << "a mark names the film frame it falls in";
        }
    }
    EXPECT_EQ(names, std::vector<std::string>{"storage"});
}

TEST(Film, HerChaseIsMarkedBeforeTheCapture) {
    const std::string dir = ScratchFile("film-chase");
    const ProgramRun run = FilmScript(dir, "film-chase-saves", NW_FIXTURES "/film_chase.nws");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::ifstream marks(dir + "/marks.txt");
    std::vector<std::string> names;
    std::vector<double> times;
    long frame = -1;
    double seconds = -1.0;
    std::string name;
    while (marks >> frame >> seconds >> name) {
        names.push_back(name);
        times.push_back(seconds);
    }
    // ASSERT, because both times are read below; names and times grow together, so two names mean
    // two times.
    ASSERT_EQ(names, (std::vector<std::string>{"chase", "caught"}));
    EXPECT_GT(times[0], 8.0) << "she follows only once the player is out in the corridor";
    EXPECT_LE(times[0], times[1]);
}

TEST(Film, ARecordingBecomesAnMp4OfItsLengthWithPicturesAndSound) {
    if (std::system("command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null") != 0)
        GTEST_SKIP() << "ffmpeg is not installed (tools/setup.sh ffmpeg)";
    const std::string recording = ScratchFile("film.rec");
    const std::string saves = ScratchFile("film-rec-saves");
    const ProgramRun rec = RunProgramFor(NightwardProgram(),
                                         {"--headless", "--seed", "7", "--data-dir", saves, "--scene", "MainGame",
                                          "--seconds", "2", "--record", recording},
                                         {}, 120);
    ASSERT_EQ(rec.status, 0) << rec.err;
    long recorded = 0;
    std::ifstream in(recording);
    // Counts the lines that are exactly "frame"; each comparison adds 0 or 1.
    for (std::string line; std::getline(in, line);) recorded += line == "frame";
    ASSERT_EQ(recorded, 120);

    const std::string mp4 = ScratchFile("film.mp4");
    // Options before the bare -- are for film.sh, those after it for the game. The seed and scene
    // match the recording and the saves folder is a separate one, so the replay starts as the
    // recorded run did. No --seconds is given, so the recording has to end the run.
    const ProgramRun film = RunProgramFor(
        "/bin/bash",
        {NW_FIXTURES "/../../tools/film.sh", "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "--build",
         NW_BINARY_DIR, mp4, "--", "--seed", "7", "--data-dir", ScratchFile("film-replay-saves"), "--scene", "MainGame",
         "--replay", recording},
        kOffscreen, 240);
    ASSERT_EQ(film.status, 0) << film.out << film.err;
    EXPECT_EQ(FilmedFrames(film.out), recorded / 2) << "the replay ends with its recording";

    const std::string probe = ScratchFile("film-probe.txt");
    // nw=1 drops the section wrappers and leaves bare key=value lines, so the streams have to be
    // told apart by their position in the text.
    ASSERT_EQ(std::system(("ffprobe -v error -show_entries format=format_name:stream=codec_type,codec_name,width,height,"
                           "nb_frames,duration,sample_rate -of default=nw=1 '" + mp4 + "' > '" + probe + "'").c_str()),
              0);
    const std::string info = Slurp(probe);
    // Returns the rest of the line after the first "key=" found at or behind from, or an empty
    // string when there is none. For "width=160" it skips six characters and takes three.
    const auto value = [&](const std::string& key, size_t from = 0) {
        const size_t at = info.find(key + "=", from);
        return at == std::string::npos ? std::string() : info.substr(at + key.size() + 1, info.find('\n', at) - at - key.size() - 1);
    };
    // ffprobe lists the names of the whole container family here, so mp4 is searched for and not
    // compared.
    EXPECT_NE(value("format_name").find("mp4"), std::string::npos) << info;
    const size_t video = info.find("codec_type=video"), audio = info.find("codec_type=audio");
    ASSERT_NE(video, std::string::npos) << info;
    ASSERT_NE(audio, std::string::npos) << info;
    // Each stream's lines come before its codec_type line: read from the stream's block.
    const size_t videoBlock = info.rfind("codec_name", video), audioBlock = info.rfind("codec_name", audio);
    EXPECT_EQ(value("codec_name", videoBlock), "h264") << info;
    EXPECT_EQ(value("width", videoBlock), std::to_string(kWidth));
    EXPECT_EQ(value("height", videoBlock), std::to_string(kHeight));
    EXPECT_EQ(value("nb_frames", videoBlock), std::to_string(recorded / 2)) << info;
    EXPECT_EQ(value("codec_name", audioBlock), "aac") << info;
    EXPECT_EQ(value("sample_rate", audioBlock), "44100");
    // AAC packs 1024 samples a frame, about 0.023 seconds at 44100 Hz, so the sound may miss the 2
    // seconds by that much. The video is 60 whole pictures and gets a far tighter limit.
    EXPECT_NEAR(std::atof(value("duration", audioBlock).c_str()), recorded / 60.0, 0.03) << info;
    EXPECT_NEAR(std::atof(value("duration", videoBlock).c_str()), recorded / 60.0, 0.001) << info;
}

}  // namespace
