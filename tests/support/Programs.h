#pragma once
// Runs the game's executable as a player would, with its output captured: for the tests of the
// command line, of exit codes and of failing disks.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

inline std::string NightwardProgram() {
    const char* override = std::getenv("NW_NIGHTWARD");  // to try another build of the game
    return override ? override : NW_BINARY_DIR "/nightward";
}

// The environment that gives a program a full disk in one folder (tests/support/FullDisk.cpp).
inline std::vector<std::string> FullDiskEnv(const std::string& dir, long long bytesFirst = 0) {
    // Added to what is preloaded already (the sanitized suite keeps the GL driver loaded that way);
    // a sanitizer runtime would otherwise insist on coming first.
    const char* preloaded = std::getenv("LD_PRELOAD");
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {std::string("LD_PRELOAD=" NW_FULL_DISK_LIB) + (preloaded && *preloaded ? std::string(":") + preloaded : ""),
            "NW_FULL_DISK_DIR=" + dir, "NW_FULL_DISK_AFTER=" + std::to_string(bytesFirst),
            "ASAN_OPTIONS=verify_asan_link_order=0:" + std::string(asan ? asan : "")};
}

struct ProgramRun {
    int status = -1;  // the exit code, 128 + signal when killed
    std::string out, err;
    bool timedOut = false;
};

// Runs program to its end (or kills it after timeoutSeconds); extraEnv entries override the environment.
// With signalOnceExists, sends signal to it as soon as that file appears (the program got that far).
inline ProgramRun RunProgramFor(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& extraEnv = {}, double timeoutSeconds = 120,
                                const std::string& signalOnceExists = "", int signal = SIGTERM) {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extraEnv) replaced |= entry.substr(0, entry.find('=')) == x.substr(0, x.find('='));
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + program);

    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    bool signalled = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!signalled && !signalOnceExists.empty() && access(signalOnceExists.c_str(), F_OK) == 0) {
            kill(pid, signal);
            signalled = true;
        }
        if (elapsed >= timeoutSeconds) {
            run.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, 50) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return run;
}
