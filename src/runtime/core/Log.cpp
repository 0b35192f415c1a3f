#include "runtime/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>

namespace fs = std::filesystem;

namespace {

// Held while stderr goes to the log (a sound driver probing on another thread): the game's own
// lines for the terminal wait for it instead of going to the log alone.
std::recursive_mutex g_redirected;

// Writes to the terminal's stream and to the log file alike.
class TeeBuf : public std::streambuf {
public:
    TeeBuf(std::streambuf* terminal, int fd) : terminal_(terminal), fd_(fd) {}
    int fd() const { return fd_; }
    std::streambuf* terminal() const { return terminal_; }

protected:
    int overflow(int c) override {
        if (c == EOF) return 0;
        const char ch = static_cast<char>(c);
        return xsputn(&ch, 1) == 1 ? c : EOF;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        {
            std::lock_guard lock(g_redirected);
            terminal_->sputn(s, n);
        }
        if (::write(fd_, s, static_cast<size_t>(n)) < 0) {}  // a full disk costs the log, not the game
        return n;
    }
    int sync() override {
        std::lock_guard lock(g_redirected);
        return terminal_->pubsync();
    }

private:
    std::streambuf* terminal_;
    int fd_;
};

// Never freed: std::cerr may still write through it while the program exits.
TeeBuf* g_tee = nullptr;

// An absolute XDG variable, or the fallback under $HOME; relative XDG values are ignored.
std::string XdgDir(const char* variable, const char* underHome) {
    if (const char* v = std::getenv(variable); v && v[0] == '/') return (fs::path(v) / "nightward").string();
    if (const char* home = std::getenv("HOME"); home && *home) return (fs::path(home) / underHome / "nightward").string();
    return {};
}

}  // namespace

bool OpenLog(const std::string& file, std::string& error) {
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write the log " + file;
        return false;
    }
    // A second log replaces the first; the terminal stays the one std::cerr had at the start.
    std::streambuf* terminal = g_tee ? g_tee->terminal() : std::cerr.rdbuf();
    TeeBuf* old = g_tee;
    g_tee = new TeeBuf(terminal, fd);
    std::cerr.rdbuf(g_tee);
    if (old) ::close(old->fd());  // the old buffer itself is kept: a stream may hold it
    return true;
}

void LogOnly(const std::string& line) {
    if (!g_tee) return;
    const std::string text = line + "\n";
    if (::write(g_tee->fd(), text.data(), text.size()) < 0) {}
}

bool LogIsOpen() { return g_tee != nullptr; }

StderrToLog::StderrToLog() {
    g_redirected.lock();
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int target = g_tee ? g_tee->fd() : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && target >= 0) ::dup2(target, STDERR_FILENO);
    if (!g_tee && target >= 0) ::close(target);
}

StderrToLog::~StderrToLog() {
    std::fflush(stderr);
    if (saved_ >= 0) {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    g_redirected.unlock();
}

std::string DefaultStateDir() { return XdgDir("XDG_STATE_HOME", ".local/state"); }
std::string DefaultCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache"); }
