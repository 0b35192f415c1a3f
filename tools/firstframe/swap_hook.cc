// Preloaded into nightward by nw_firstframe (LD_PRELOAD): when the first SDL_GL_SwapWindow
// returns, writes CLOCK_MONOTONIC in nanoseconds to the descriptor NW_FIRST_SWAP_FD names and,
// unless NW_FIRST_SWAP_KEEP is set, ends the process there (its teardown is not launch time).
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Window;

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static bool swapped = false;
    if (real) real(window);
    if (swapped) return;
    swapped = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (const char* fd = std::getenv("NW_FIRST_SWAP_FD")) {
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%lld\n", now.tv_sec * 1000000000LL + now.tv_nsec);
        if (write(std::atoi(fd), line, static_cast<size_t>(n)) < 0) {}  // the launcher reports a missing time
    }
    if (!std::getenv("NW_FIRST_SWAP_KEEP")) _exit(0);
}
