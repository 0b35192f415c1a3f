// A full disk for one folder, for tests, loaded with LD_PRELOAD (no root, no mount needed):
//   NW_FULL_DISK_DIR=/path      writes to files under /path fail with ENOSPC
//   NW_FULL_DISK_AFTER=BYTES    ... once that many bytes have gone to them (default 0)
// Writes that do not grow a file still fail, as a real full disk's copy-on-write ones may;
// shrinking (truncating) works, as it does on a full disk.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long long> g_written{0};

// Whether fd is a file under the full folder, and the disk is full by now.
bool Full(int fd, size_t adding) {
    const char* dir = std::getenv("NW_FULL_DISK_DIR");
    if (!dir || !*dir || adding == 0) return false;
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = '\0';
    const size_t len = std::strlen(dir);
    if (std::strncmp(path, dir, len) != 0 || (path[len] != '/' && path[len] != '\0')) return false;
    const char* after = std::getenv("NW_FULL_DISK_AFTER");
    const long long budget = after ? std::atoll(after) : 0;
    if (g_written.fetch_add(static_cast<long long>(adding)) + static_cast<long long>(adding) <= budget) return false;
    errno = ENOSPC;
    return true;
}

template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

size_t Total(const iovec* iov, int count) {
    size_t n = 0;
    for (int i = 0; i < count; ++i) n += iov[i].iov_len;
    return n;
}

bool Grows(int fd, off_t length) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && length > st.st_size;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t n) {
    static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    return Full(fd, n) ? -1 : real(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at) {
    static auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return Full(fd, n) ? -1 : real(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at) {
    static auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return Full(fd, n) ? -1 : real(fd, buf, n, at);
}

ssize_t writev(int fd, const iovec* iov, int count) {
    static auto real = Real<ssize_t (*)(int, const iovec*, int)>("writev");
    return Full(fd, Total(iov, count)) ? -1 : real(fd, iov, count);
}

int ftruncate(int fd, off_t length) {
    static auto real = Real<int (*)(int, off_t)>("ftruncate");
    return Grows(fd, length) && Full(fd, 1) ? -1 : real(fd, length);
}

int ftruncate64(int fd, off64_t length) {
    static auto real = Real<int (*)(int, off64_t)>("ftruncate64");
    return Grows(fd, length) && Full(fd, 1) ? -1 : real(fd, length);
}

int fallocate(int fd, int mode, off_t at, off_t length) {
    static auto real = Real<int (*)(int, int, off_t, off_t)>("fallocate");
    return Full(fd, 1) ? -1 : real(fd, mode, at, length);
}

int posix_fallocate(int fd, off_t at, off_t length) {
    static auto real = Real<int (*)(int, off_t, off_t)>("posix_fallocate");
    return Full(fd, 1) ? ENOSPC : real(fd, at, length);
}

}  // extern "C"
