#pragma once
// The run's log file: what the game writes to std::cerr goes there too, and what the terminal
// should not see (sound-driver chatter) goes there alone.
#include <string>

// Opens (appends to) file, creating its folder, and copies std::cerr into it from now on.
// False, with the reason in error, when it cannot be written; the game then runs without a log.
bool OpenLog(const std::string& file, std::string& error);

// A line for the log alone; dropped when no log is open.
void LogOnly(const std::string& line);
bool LogIsOpen();

// While alive, what libraries print on the process's stderr goes to the log (or nowhere
// without one) instead of the terminal. The game's own lines (std::cerr) made meanwhile on other
// threads wait for its end, so they still reach the terminal; without a log they are not held
// back, so only the main thread should silence stderr then.
class StderrToLog {
public:
    StderrToLog();
    ~StderrToLog();
    StderrToLog(const StderrToLog&) = delete;
    StderrToLog& operator=(const StderrToLog&) = delete;

private:
    int saved_ = -1;
};

// $XDG_STATE_HOME/nightward, else ~/.local/state/nightward; empty with neither.
std::string DefaultStateDir();
// $XDG_CACHE_HOME/nightward, else ~/.cache/nightward; empty with neither.
std::string DefaultCacheDir();
