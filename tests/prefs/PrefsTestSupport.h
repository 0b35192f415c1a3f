#pragma once
// Temporary data folders, file snapshots and the helper processes of the store tests.
#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// A fresh folder under the temp directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string ReadBytes(const std::string& file);
void WriteBytes(const std::string& file, const std::string& bytes);
// Every file in a folder with its bytes, to show a refused store was left as it was.
std::map<std::string, std::string> Snapshot(const std::string& dir);

// This test binary run again as a helper (see PrefsHelper.cpp): MODE on the store in DIR.
struct Helper {
    pid_t pid = -1;
    int out = -1;  // the helper's stdout
    int err = -1;  // the helper's stderr
};
Helper StartHelper(const std::string& mode, const std::string& dir);
// Everything left to read on fd, until the writer closes it.
std::string ReadAll(int fd);
// Runs a program to its end with stdout and stderr captured.
struct Finished {
    int status = -1;
    std::string out, err;
};
Finished RunProgram(const std::string& program, const std::vector<std::string>& args);

// Waits for the helper and returns its exit status (128 + signal when killed).
int Wait(const Helper& helper);
