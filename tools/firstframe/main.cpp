// Time from launch to the first frame in a window, as a player starting the game sees it:
//   LP_NUM_THREADS=2 taskset -c 6,7 build/nw_firstframe [--cache warm|empty|empty-shaders] [--runs N]
// Each run starts nightward windowed on SDL's offscreen driver with a fresh data folder. Its caches
// are Mesa's shader cache and the game's own (textures, navmeshes): warm = both filled once by an
// unmeasured run first (a second launch), empty = none (the first launch), empty-shaders = Mesa's
// empty and the game's warm. The time runs from just before the fork to the
// return of the first SDL_GL_SwapWindow (libnw_first_swap.so, preloaded, reports it and ends the
// game there). The game inherits this tool's CPU affinity and environment.
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int RUN_TIMEOUT_MS = 60000;            // a first frame slower than this is a hang
constexpr const char* WARM_UP_SECONDS = "2";    // game time an unmeasured run plays to fill the caches
constexpr int MAX_WARM_UP_RUNS = 8;

enum class Caches { WARM, EMPTY, EMPTY_SHADERS };
// Indexed by the value of Caches, so both lists must keep the same order; CacheIndex searches
// these names and Parse casts the index it finds back to the enum.
constexpr const char* CACHE_NAMES[] = {"warm", "empty", "empty-shaders"};

struct Options {
    Caches caches = Caches::WARM;
    int runs = 7;
    std::string scene = "MainGame";
    std::string size = "1280x720";
    std::string game;
    bool keep = false;
    std::vector<std::string> extra;
};

// Reads the same clock as the preloaded hook. CLOCK_MONOTONIC is shared by all processes of the
// machine, so a time written by the game can be subtracted from one taken here.
long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

fs::path ThisProgramDir() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path(".") : self.parent_path();
}

// Counts regular files at any depth. A folder that cannot be opened, such as one that does not
// exist yet, sets ec and counts as 0 instead of throwing.
int FilesIn(const fs::path& dir) {
    std::error_code ec;
    int n = 0;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        n += it->is_regular_file() ? 1 : 0;
    return n;
}

std::string Tail(const fs::path& file, size_t bytes) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

struct Launch {
    fs::path data, cache, shaders, state, output;
    std::vector<std::string> args;
    bool keepRunning = false;  // play on after the first frame (the warm-up run)
};

// Seconds to the first swap, or < 0 with the reason in error.
double Run(const Launch& launch, const fs::path& hook, std::string& error) {
    // The output file needs no folder of its own here: it lies beside the data folder or above it,
    // so creating that one makes its parent too.
    for (const fs::path& dir : {launch.data, launch.cache, launch.shaders, launch.state}) fs::create_directories(dir);
    int fds[2];
    if (pipe(fds) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    std::vector<std::string> env;
    // Inherited copies of the variables set below are dropped, since getenv finds the first match
    // and an old entry would win over the one appended later. The "NW_FIRST_SWAP_" prefix has no
    // '=' so that it covers both FD and KEEP.
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        for (const char* drop : {"XDG_DATA_HOME=", "XDG_CACHE_HOME=", "XDG_STATE_HOME=", "MESA_SHADER_CACHE_DIR=",
                                 "NW_FIRST_SWAP_", "LD_PRELOAD="})
            if (kv.rfind(drop, 0) == 0) goto skip;
        env.push_back(kv);
    skip:;
    }
    // A library the caller preloads stays in the list but comes after the hook, so the hook's
    // SDL_GL_SwapWindow is the one the game finds first.
    const char* preload = std::getenv("LD_PRELOAD");
    env.push_back("LD_PRELOAD=" + hook.string() + (preload && *preload ? std::string(":") + preload : ""));
    env.push_back("XDG_DATA_HOME=" + launch.data.string());
    env.push_back("XDG_CACHE_HOME=" + launch.cache.string());
    env.push_back("XDG_STATE_HOME=" + launch.state.string());
    env.push_back("MESA_SHADER_CACHE_DIR=" + launch.shaders.string());
    env.push_back("NW_FIRST_SWAP_FD=" + std::to_string(fds[1]));
    if (launch.keepRunning) env.push_back("NW_FIRST_SWAP_KEEP=1");
    if (!std::getenv("SDL_VIDEODRIVER")) env.push_back("SDL_VIDEODRIVER=offscreen");
    // These arrays only point into launch.args and env, so neither may change before execve.
    // Building them ahead of the fork also keeps that work out of the measured time.
    std::vector<char*> argv, envp;
    for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const long long start = NowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::FILE* out = std::fopen(launch.output.c_str(), "w");
        if (out) dup2(fileno(out), STDOUT_FILENO), dup2(fileno(out), STDERR_FILENO);
        // Returns only on failure. The message then lands in the output file, where the parent's
        // Tail picks it up, and _exit leaves the stdio buffers copied from the parent unflushed.
        execve(argv[0], argv.data(), envp.data());
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    // The parent must give up its own write end. Otherwise a game that dies before its first frame
    // would never cause an end of file, and poll would sit out the whole timeout.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error = std::string("fork: ") + std::strerror(errno);
        return -1;
    }
    char line[32] = "";
    pollfd p{fds[0], POLLIN, 0};
    ssize_t got = 0;
    // poll also returns 1 when the game closes the pipe without writing; read then gives 0, which
    // counts as no frame, just like a timeout. Reading one byte less than the buffer holds keeps
    // the text terminated.
    if (poll(&p, 1, RUN_TIMEOUT_MS) == 1) got = read(fds[0], line, sizeof line - 1);
    close(fds[0]);
    if (got <= 0 && !launch.keepRunning) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // A measured run ends in the hook's _exit(0), a warm-up run by itself through --seconds. In
    // both cases another exit code or a signal makes the run fail, even if a time was reported.
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (got <= 0 || !ok) {
        error = (got <= 0 ? std::string("no frame was shown") : "the game failed after its first frame") +
                " (exit " + (WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "by signal") + "); its output ends:\n" +
                Tail(launch.output, 2000);
        return -1;
    }
    // Both values are nanoseconds: a start of 5000000000 and a reported 6250000000 give 1.25 s.
    return double(std::atoll(line) - start) / 1e9;
}

// Needs sorted, non-empty input. Seven runs give the value at index 3, four runs the mean of those
// at indexes 1 and 2.
double Median(const std::vector<double>& sorted) {
    const size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

int CacheIndex(const char* name) {
    for (int c = 0; c < 3; ++c)
        if (std::strcmp(CACHE_NAMES[c], name) == 0) return c;
    return -1;
}

// An option whose value is missing or not acceptable, such as "--runs 0", matches no branch and
// ends in the usage message. The ++i in a branch steps over the value it used.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--") {
            o.extra.assign(argv + i + 1, argv + argc);
            break;
        } else if (a == "--keep") {
            o.keep = true;
        } else if (a == "--cache" && hasValue && CacheIndex(argv[i + 1]) >= 0) {
            o.caches = static_cast<Caches>(CacheIndex(argv[++i]));
        } else if (a == "--runs" && hasValue && std::atoi(argv[i + 1]) > 0) {
            o.runs = std::atoi(argv[++i]);
        } else if (a == "--scene" && hasValue) {
            o.scene = argv[++i];
        } else if (a == "--size" && hasValue) {
            o.size = argv[++i];
        } else if (a == "--game" && hasValue) {
            o.game = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: nw_firstframe [--cache warm|empty|empty-shaders] [--runs N] [--scene NAME] [--size WxH] "
                         "[--game PATH] [--keep] [-- more nightward options]\n(got '%s')\n",
                         a.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) return 2;
    const fs::path here = ThisProgramDir();
    if (o.game.empty()) o.game = (here / "nightward").string();
    const fs::path hook = here / "libnw_first_swap.so";
    // The hook is checked as well because the dynamic linker merely warns about a preload it
    // cannot find; the game would then run without ever reporting a time.
    for (const fs::path& need : {fs::path(o.game), hook})
        if (!fs::exists(need)) {
            std::fprintf(stderr, "%s is missing: build it first (cmake --build build)\n", need.c_str());
            return 2;
        }
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char rootTemplate[] = "/tmp/nw-firstframe-XXXXXX";
    if (!mkdtemp(rootTemplate)) {
        std::fprintf(stderr, "cannot make a folder in /tmp: %s\n", std::strerror(errno));
        return 1;
    }
    const fs::path root = rootTemplate;
    // The first entry serves both as the program that execve starts and as its argv[0].
    std::vector<std::string> args = {o.game, "--windowed", "--size", o.size, "--scene", o.scene};
    args.insert(args.end(), o.extra.begin(), o.extra.end());

    std::string error;
    int rc = 0;
    std::vector<double> seconds;
    const bool gameWarm = o.caches != Caches::EMPTY;
    const bool shadersWarm = o.caches == Caches::WARM;
    // Mesa stores some programs only on a later launch (those it made from its cache the launch
    // before), so warm means: launched until its cache stopped growing.
    for (int i = 0, entries = -1; gameWarm && i < MAX_WARM_UP_RUNS; ++i) {
        // The game cache is the one the measured runs use, while data and state stay in the
        // warm-up folder. For empty-shaders Mesa's cache goes there too, so no measured run sees
        // it.
        Launch warmUp{root / "warm-up" / "data", root / "cache", shadersWarm ? root / "shaders" : root / "warm-up" / "shaders",
                      root / "warm-up" / "state", root / "warm-up.out", args, true};
        warmUp.args.insert(warmUp.args.end(), {"--seconds", WARM_UP_SECONDS});
        if (Run(warmUp, hook, error) < 0) {
            std::fprintf(stderr, "warm-up run: %s\n", error.c_str());
            rc = 1;
            break;
        }
        const int now = FilesIn(warmUp.shaders);
        if (shadersWarm) std::printf("warm-up launch %d: %d files in the shader cache\n", i + 1, now);
        if (now == entries || !shadersWarm) break;
        entries = now;
    }
    for (int i = 0; rc == 0 && i < o.runs; ++i) {
        // Each run gets its own data and state folders; a cache is either shared from the root or,
        // when it has to be empty, new in this folder.
        const fs::path dir = root / ("run-" + std::to_string(i + 1));
        Launch run{dir / "data", gameWarm ? root / "cache" : dir / "cache", shadersWarm ? root / "shaders" : dir / "shaders",
                   dir / "state", dir / "out.txt", args, false};
        const double s = Run(run, hook, error);
        if (s < 0) {
            std::fprintf(stderr, "run %d: %s\n", i + 1, error.c_str());
            rc = 1;
            break;
        }
        seconds.push_back(s);
        std::printf("run %d: %.3f s\n", i + 1, s);
        std::fflush(stdout);
    }
    // After a failed run the summary still covers the runs that finished before it, while rc stays
    // 1.
    if (!seconds.empty()) {
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        // The game inherits this affinity mask, so the count is the number of cores it could run
        // on; -1 means the mask could not be read.
        const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : -1;
        const char* lp = std::getenv("LP_NUM_THREADS");
        std::printf("first frame of '%s', cache %s, %zu runs on %d cores (LP_NUM_THREADS=%s): min %.3f s, median %.3f s, max %.3f s\n",
                    o.scene.c_str(), CACHE_NAMES[int(o.caches)], sorted.size(), cores, lp ? lp : "unset", sorted.front(),
                    Median(sorted), sorted.back());
    }
    if (o.keep) std::printf("runs kept in %s\n", root.c_str());
    else fs::remove_all(root);
    return rc;
}
