/*
 * Gives the store tests throwaway folders, whole-file reads and writes, and child processes whose
 * output is captured. StartHelper and RunProgram both go through Spawn, which hands back a pid and
 * the read ends of two pipes. The caller drains those with ReadAll and then calls Wait once, which
 * reaps the child and closes both descriptors.
 */
#include "PrefsTestSupport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "nw-prefs-XXXXXX").string();
    // mkdtemp fills in the trailing X characters in place, so path_ is copied from pattern only
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A folder whose owner rights were taken away could not be emptied, so they are added back
    // first. The error_code overloads keep the destructor from throwing on file system errors.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// A missing file and an empty one both come back as an empty string.
std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = ReadBytes(e.path().string());
    return files;
}

namespace {

Helper Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child keeps only descriptors 1 and 2; the pipe originals are closed after the dup2 steps
    // that need them.
    for (int fd : {out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    // Pointers are taken once env has its final size, since growing the vector could move the
    // strings.
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    Helper h;
    const int rc = posix_spawn(&h.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, ReadAll would never see end of file.
    close(out[1]);
    close(err[1]);
    if (rc != 0) throw std::runtime_error("posix_spawn failed");
    h.out = out[0];
    h.err = err[0];
    return h;
}

}  // namespace

Helper StartHelper(const std::string& mode, const std::string& dir) {
    return Spawn(fs::read_symlink("/proc/self/exe").string(), {},
                 {"NW_PREFS_HELPER=" + mode, "NW_PREFS_HELPER_DIR=" + dir});
}

Finished RunProgram(const std::string& program, const std::vector<std::string>& args) {
    Helper h = Spawn(program, args, {});
    Finished f;
    f.out = ReadAll(h.out);  // the programs under test write little to stderr, so one pipe at a time is safe
    f.err = ReadAll(h.err);
    // Waiting comes after reading: a child blocked on a full pipe would never exit.
    f.status = Wait(h);
    return f;
}

std::string ReadAll(int fd) {
    std::string s;
    char buf[4096];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
    return s;
}

int Wait(const Helper& helper) {
    int status = 0;
    waitpid(helper.pid, &status, 0);
    if (helper.out >= 0) close(helper.out);
    if (helper.err >= 0) close(helper.err);
    // A helper killed by SIGKILL (9) gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}
