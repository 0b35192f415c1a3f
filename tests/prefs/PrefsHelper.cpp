// The store tests run this binary again as a helper process, chosen by NW_PREFS_HELPER:
//   writer  writes increasing values forever and acknowledges each on stdout (killed by the test)
//   paced-writer  the same with a millisecond between rounds, as a game writes, so runs can last
//           past the first checkpoint without a huge WAL
//   full    writes while the file size limit forbids any growth, then with it lifted
//   open    tries to open the store (as an unprivileged user when run as root), prints the error
// The helper runs before main() and never returns into the tests.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>  // constructs the standard streams before the helper below uses them
#include <string>

#include "runtime/prefs/SqlitePrefs.h"

namespace {

void Ack(long i) {
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%ld\n", i);
    if (write(1, line, static_cast<size_t>(n)) != n) std::_Exit(4);
}

int Writer(const std::string& dir, bool paced) {
    std::string error;
    auto store = SqlitePrefs::Open(dir, error);
    if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 3;
    }
    for (int i = store->GetInt("counter", 0) + 1;; ++i) {
        store->SetInt("k" + std::to_string(i % 7), i);
        store->SetFloat("half", i * 0.5f);
        store->SetInt("counter", i);
        Ack(i);
        if (paced) usleep(1000);
    }
}

void LimitFileSize(rlim_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

int Full(const std::string& dir) {
    std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG instead of killing us
    std::string error;
    auto store = SqlitePrefs::Open(dir, error);
    if (!store) return 3;
    store->SetInt("before", 1);
    LimitFileSize(1000);  // smaller than any WAL frame: every save fails
    store->SetInt("during", 2);
    store->SetFloat("duringf", 1.5f);
    store->SetInt("during", 3);
    if (store->GetInt("during", 0) != 3 || store->GetFloat("duringf", 0.0f) != 1.5f) return 5;
    Ack(1);
    LimitFileSize(RLIM_INFINITY);
    store->SetInt("after", 4);
    return 0;
}

int TryOpen(const std::string& dir) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 6;
    std::string error;
    auto store = SqlitePrefs::Open(dir, error);
    std::printf("%s\n", error.c_str());
    return store ? 0 : 1;
}

int RunHelper() {
    const char* mode = std::getenv("NW_PREFS_HELPER");
    const char* dir = std::getenv("NW_PREFS_HELPER_DIR");
    if (!mode || !dir) return -1;
    const std::string m = mode;
    if (m == "writer" || m == "paced-writer") return Writer(dir, m == "paced-writer");
    if (m == "full") return Full(dir);
    if (m == "open") return TryOpen(dir);
    return 7;
}

const int helperResult = [] {
    const int rc = RunHelper();
    if (rc >= 0) std::exit(rc);
    return 0;
}();

}  // namespace
