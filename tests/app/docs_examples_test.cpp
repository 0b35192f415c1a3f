// The examples in the docs run, so they cannot drift from the game: every fenced scene or
// component is loaded, every fenced script is played in "MainGame", every fenced command line
// of the game is run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/Programs.h"
#include "support/TestScenes.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(NW_SOURCE_ASSETS).parent_path();

struct Example {
    std::string where;  // docs/scenes.md:7
    std::string language;
    std::string text;
};

// The fenced blocks of a Markdown file, with the line of their opening fence.
std::vector<Example> Fenced(const fs::path& file) {
    std::vector<Example> out;
    std::ifstream in(file);
    std::string line;
    int lineNo = 0;
    Example* open = nullptr;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.rfind("```", 0) == 0) {
            if (open) {
                open = nullptr;
            } else {
                out.push_back({fs::relative(file, kRoot).string() + ":" + std::to_string(lineNo), line.substr(3), ""});
                open = &out.back();
            }
        } else if (open) {
            open->text += line + "\n";
        }
    }
    return out;
}

std::vector<Example> AllExamples() {
    std::vector<fs::path> files = {kRoot / "README.md"};
    for (const auto& e : fs::directory_iterator(kRoot / "docs"))
        if (e.path().extension() == ".md") files.push_back(e.path());
    std::vector<Example> all;
    for (const fs::path& f : files)
        for (Example& e : Fenced(f)) all.push_back(std::move(e));
    return all;
}

std::string Write(const std::string& name, const std::string& text) {
    const std::string file = ScratchFile(name);
    std::ofstream(file) << text;
    return file;
}

std::string Report(const Example& e, const ProgramRun& run) {
    return e.where + " (" + e.language + "): exit " + std::to_string(run.status) + "\n" + run.out + run.err;
}

// A scene as it stands; a lone component inside an object of a scene of its own.
void LoadJson(const Example& e, int n) {
    nlohmann::json j = nlohmann::json::parse(e.text);
    if (!j.contains("objects")) {
        ASSERT_TRUE(j.contains("type")) << e.where << ": a JSON example is a scene or a component";
        j = {{"scene", "Example"}, {"objects", {{{"name", "Example"}, {"components", {j}}}}}};
    }
    const std::string file = Write("example" + std::to_string(n) + ".json", j.dump(1));
    const ProgramRun run = RunProgramFor(NightwardProgram(),
        {"--headless", "--scene", file, "--seconds", "0", "--data-dir", ScratchFile("data" + std::to_string(n))}, {}, 60);
    EXPECT_EQ(run.status, 0) << Report(e, run);
    EXPECT_EQ(run.err, "") << Report(e, run);
}

void PlayScript(const Example& e, int n) {
    const std::string file = Write("example" + std::to_string(n) + ".nws", e.text);
    const ProgramRun run = RunProgramFor(NightwardProgram(),
        {"--headless", "--scene", "MainGame", "--seed", "7", "--script", file, "--data-dir", ScratchFile("data" + std::to_string(n))}, {}, 60);
    EXPECT_EQ(run.status, 0) << Report(e, run);
}

// Each `build/nightward ...` line, with the saves moved into scratch and the files it names
// read from the source tree.
void RunCommands(const Example& e, int n) {
    std::istringstream lines(e.text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        if (args.empty() || args[0] != "build/nightward") continue;
        args.erase(args.begin());
        bool dataDir = false;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--data-dir" && i + 1 < args.size()) {
                args[i + 1] = ScratchFile("data" + std::to_string(n));
                dataDir = true;
            } else if (args[i].find('/') != std::string::npos && fs::exists(kRoot / args[i])) {
                args[i] = (kRoot / args[i]).string();
            }
        }
        if (!dataDir) args.insert(args.end(), {"--data-dir", ScratchFile("data" + std::to_string(n))});
        const ProgramRun run = RunProgramFor(NightwardProgram(), args, {}, 60);
        EXPECT_EQ(run.status, 0) << Report(e, run) << "\n  " << line;
    }
}

}  // namespace

TEST(DocsExamples, EverySceneScriptAndCommandOfTheDocsRuns) {
    const std::vector<Example> all = AllExamples();
    int json = 0, scripts = 0;
    for (size_t n = 0; n < all.size(); ++n) {
        const Example& e = all[n];
        SCOPED_TRACE(e.where);
        if (e.language == "json") {
            LoadJson(e, static_cast<int>(n));
            ++json;
        } else if (e.language == "sh") {
            RunCommands(e, static_cast<int>(n));
        } else if (e.language.empty() || e.language == "nws") {
            PlayScript(e, static_cast<int>(n));
            ++scripts;
        } else {
            ADD_FAILURE() << e.where << ": a fenced block of unknown kind '" << e.language
                          << "' (json, sh, or nws / none for a script)";
        }
    }
    // The docs hold these today; an extraction that finds none tests nothing.
    EXPECT_GE(json, 2);
    EXPECT_GE(scripts, 1);
}
