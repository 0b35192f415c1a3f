#pragma once
// The preferences store on SQLite: one file, prefs.db, in the data folder, WAL journal.
// Reads come from memory. A write goes to the WAL before it returns (so kill -9 loses nothing
// that returned); a background thread checkpoints once a second, which is where the fsyncs happen.
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

// $XDG_DATA_HOME/nightward, or ~/.local/share/nightward.
std::string DefaultDataDir();

class SqlitePrefs final : public Prefs {
public:
    // Opens DIR/prefs.db, creating the folder and a fresh store when there is none. A file that is
    // not a sound store of ours is left exactly as it is: nullptr, with the file and the reason in error.
    static std::unique_ptr<SqlitePrefs> Open(const std::string& dir, std::string& error);
    ~SqlitePrefs() override;

    // A key holds one value of one type: reading an int key as a float (or the reverse) gives the default.
    int GetInt(const std::string& key, int defaultValue) const override;
    float GetFloat(const std::string& key, float defaultValue) const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    std::vector<Entry> All() const override;

    // Whether the key is stored, and as a float.
    bool Has(const std::string& key, bool* isFloat = nullptr) const;
    const std::string& File() const { return file_; }
    // Every write so far is in the file; otherwise SaveError() says why the last save failed.
    bool Saved() const { return unsaved_.empty(); }
    const std::string& SaveError() const { return saveError_; }
    // Checkpoints that copied the WAL into the file so far.
    int Checkpoints() const { return checkpoints_.load(std::memory_order_relaxed); }

private:
    struct Value {
        bool isFloat = false;
        int i = 0;
        float f = 0.0f;
    };
    SqlitePrefs(std::string file, sqlite3* db, sqlite3_stmt* upsert, sqlite3* checkpointDb,
                std::map<std::string, Value> values);
    void Store(const std::string& key, Value value);
    bool Upsert(const std::string& key, const Value& value);
    bool SaveUnsaved();
    void Failed(int rc);
    void CheckpointLoop();
    void RestartLog();
    void ReserveLog();

    std::string file_;
    std::map<std::string, Value> values_;
    sqlite3* db_ = nullptr;                // the game thread's connection
    sqlite3_stmt* upsert_ = nullptr;
    std::set<std::string> unsaved_;        // keys whose last save failed (disk full); retried on the next write
    bool failureReported_ = false;
    std::string saveError_;                // why the last save failed

    sqlite3* checkpointDb_ = nullptr;      // the checkpoint thread's own connection
    int logFd_ = -1;                       // the WAL again, only to reserve its blocks (see ReserveLog)
    long long logBytesSeen_ = 0;           // the WAL's size at the last reserve
    std::thread checkpointer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;                // guarded by mutex_
    std::atomic<bool> walDirty_{false};    // frames written since the last checkpoint
    std::atomic<int> checkpoints_{0};
};

// Opens the store as the runtime's Prefs (see SqlitePrefs::Open).
std::unique_ptr<Prefs> OpenPrefs(const std::string& dir, std::string& error);
