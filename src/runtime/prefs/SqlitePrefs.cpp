#include "runtime/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr int APPLICATION_ID = 0x4E575046;  // "NWPF" in the file header: the file is ours
constexpr int STORE_FORMAT = 1;             // user_version; bump when the table changes
constexpr const char* STORE_FILE = "prefs.db";
// A write puts one whole page into the WAL, and the checkpoint's fsync of the WAL holds up the
// game thread's next appends while it runs: small pages keep both the WAL and that fsync short.
constexpr int PAGE_BYTES = 512;
// The most the checkpoint thread reserves past the WAL's end (see ReserveLog).
constexpr long long MOST_RESERVED_BYTES = 16LL << 20;

// Owns a connection until released.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
    sqlite3* Release() { return std::exchange(db, nullptr); }
};

std::string Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return {};
    std::string why = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return why;
}

// A write that failed for want of space (SQLite reports a shared-memory file it could not
// grow as an I/O error; the errno says what it was).
bool IsSpaceError(sqlite3* db, int rc) {
    const int e = db ? sqlite3_system_errno(db) : 0;
    return (rc & 0xff) == SQLITE_FULL || e == ENOSPC || e == EDQUOT || e == EFBIG;
}

// The checkpoint thread holds the write lock for one small commit at a time (see CheckpointLoop):
// retry every tenth of a millisecond rather than in SQLite's steps of 1, 2, 5, 10... ms, and give
// a writer in another process (the prefs command) a second, as a busy timeout would.
int RetrySoon(void*, int tries) {
    constexpr auto RETRY_AFTER = std::chrono::microseconds(100);
    constexpr int MOST_TRIES = 10000;
    if (tries >= MOST_TRIES) return 0;
    std::this_thread::sleep_for(RETRY_AFTER);
    return 1;
}

// Why an open, a read or a write failed, in the player's words where SQLite's are cryptic.
std::string Reason(sqlite3* db, int rc) {
    if (IsSpaceError(db, rc)) {
        const int e = db ? sqlite3_system_errno(db) : 0;
        return std::string("the disk is full") + (e ? std::string(" (") + std::strerror(e) + ")" : "") + "; free some space";
    }
    switch (rc & 0xff) {
        case SQLITE_NOTADB: return "it is not a SQLite database (damaged, or replaced by another file)";
        case SQLITE_CORRUPT: return std::string("it is damaged (") + sqlite3_errmsg(db) + ")";
        case SQLITE_READONLY: return "the file or its folder is read-only";
        case SQLITE_CANTOPEN:
        case SQLITE_PERM: return "it cannot be opened (check the permissions of the file and its folder)";
        default: return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
}

// Errors of permissions (fixed by chmod), not of the file's content.
bool IsAccessError(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// Runs a query returning one integer.
bool QueryInt(sqlite3* db, const char* sql, int& out, std::string& why) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    const bool ok = rc == SQLITE_ROW;
    if (ok) out = sqlite3_column_int(st, 0);
    else why = Reason(db, rc);
    sqlite3_finalize(st);
    return ok;
}

// The side files SQLite may create even when it only reads a WAL store. Those that a look at a
// refused file created are removed again, so the folder is left exactly as it was found.
class SideFiles {
public:
    explicit SideFiles(const std::string& file) : file_(file) {
        std::error_code ec;
        for (int i = 0; i < 3; ++i) existed_[i] = fs::exists(file_ + SUFFIXES[i], ec);
    }
    void RemoveNew() const {
        std::error_code ec;
        for (int i = 0; i < 3; ++i)
            if (!existed_[i]) fs::remove(file_ + SUFFIXES[i], ec);
    }

private:
    static constexpr const char* SUFFIXES[3] = {"-wal", "-shm", "-journal"};
    std::string file_;
    bool existed_[3] = {};
};

}  // namespace

std::string DefaultDataDir() {
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/nightward";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return home && *home ? std::string(home) + "/.local/share/nightward" : std::string();
}

namespace {

struct Loaded {
    bool fresh = false;        // an empty file: nothing to keep, the schema is still to be made
    bool environmentError = false;  // the read failed on permissions, space or I/O, not on what the file holds
    std::map<std::string, Prefs::Entry> values;
};

// Reads and checks the whole store through a read-only connection; "" when it is a sound store of ours.
std::string ReadStore(const std::string& file, Loaded& out, bool afterRollback = false) {
    Connection c;
    int rc = sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READONLY, nullptr);
    out.environmentError = IsAccessError(rc) || IsSpaceError(c.db, rc);
    if (rc != SQLITE_OK) return Reason(c.db, rc);
    std::string why;
    sqlite3_stmt* st = nullptr;
    // The full check reads every page and checks the order of the keys: a garbage or truncated
    // file fails here, and so does one whose rows still read but whose next write would fail.
    rc = sqlite3_prepare_v2(c.db, "PRAGMA integrity_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (!text || std::string(text) != "ok") why = std::string("it is damaged (") + (text ? text : "?") + ")";
    } else if (!afterRollback && sqlite3_extended_errcode(c.db) == SQLITE_READONLY_ROLLBACK) {
        // A write of ours was cut short (killed during the very first start leaves this): its
        // journal takes the file back to before it, which needs a connection that may write.
        sqlite3_finalize(st);
        sqlite3_close(c.Release());
        Connection rw;
        if (sqlite3_open_v2(file.c_str(), &rw.db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            Exec(rw.db, "SELECT count(*) FROM sqlite_master");
        sqlite3_close(rw.Release());
        return ReadStore(file, out, true);
    } else {
        why = Reason(c.db, rc);
        out.environmentError = IsAccessError(rc) || IsSpaceError(c.db, rc) || (rc & 0xff) == SQLITE_IOERR;
    }
    sqlite3_finalize(st);
    if (!why.empty()) return why;

    // SQLite reads a file whose header asks for a newer writer, but refuses every write to it.
    {
        unsigned char header[20] = {};
        std::ifstream in(file, std::ios::binary);
        if (in.read(reinterpret_cast<char*>(header), sizeof header) && header[18] > 2)
            return "its header asks for a newer SQLite to write it (write version " + std::to_string(header[18]) +
                   "): this build could read it but save nothing";
    }
    int applicationId = 0, format = 0, tables = 0;
    if (!QueryInt(c.db, "PRAGMA application_id", applicationId, why) ||
        !QueryInt(c.db, "PRAGMA user_version", format, why) ||
        !QueryInt(c.db, "SELECT count(*) FROM sqlite_master", tables, why))
        return why;
    if (applicationId == 0 && tables == 0) {
        out.fresh = true;
        return {};
    }
    if (applicationId != APPLICATION_ID) return "it is not a Night Ward store (it is another program's database)";
    if (format != STORE_FORMAT)
        return "it was written in store format " + std::to_string(format) + ", this build reads format " +
               std::to_string(STORE_FORMAT);

    rc = sqlite3_prepare_v2(c.db, "SELECT key, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) return "its prefs table is missing or has other columns (" + Reason(c.db, rc) + ")";
    while ((rc = sqlite3_step(st)) == SQLITE_ROW && why.empty()) {
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
            why = "it holds a key that is not text";
            break;
        }
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        Prefs::Entry e{key, false, 0, 0.0f};
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(st, 1);
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                    why = "key '" + key + "' holds " + std::to_string(v) + ", outside the 32-bit range";
                e.intValue = static_cast<int>(v);
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_column_double(st, 1);
                if (std::isfinite(v) && std::fabs(v) > FLT_MAX)
                    why = "key '" + key + "' holds " + std::to_string(v) + ", outside the float range";
                e.isFloat = true;
                e.floatValue = static_cast<float>(v);
                break;
            }
            case SQLITE_NULL:  // SQLite keeps a NaN as NULL
                e.isFloat = true;
                e.floatValue = std::numeric_limits<float>::quiet_NaN();
                break;
            default: why = "key '" + key + "' holds a value that is neither a number nor empty";
        }
        out.values[key] = e;
    }
    if (why.empty() && rc != SQLITE_DONE) why = Reason(c.db, rc);
    sqlite3_finalize(st);
    return why;
}

}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& dir, std::string& error) {
    error.clear();
    if (dir.empty()) {
        error = "no folder for the saves: HOME is not set; pass --data-dir DIR";
        return nullptr;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        error = "cannot use " + dir + " as the folder of the saves: " + (ec ? ec.message() : "not a folder");
        return nullptr;
    }
    const std::string file = (fs::absolute(dir, ec).lexically_normal() / STORE_FILE).string();
    // The link itself, not what it points to: a store on storage that is not there (an unmounted
    // card or share) must be neither replaced by a fresh one nor removed.
    const auto status = fs::symlink_status(file, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        error = "cannot read the save file " + file + ": " + ec.message();
        return nullptr;
    }
    // What a failed first open removes again: the new file, never the link to it.
    std::string created = file;
    if (fs::is_symlink(status) && !fs::exists(file, ec)) {
        const fs::path target = fs::read_symlink(file, ec);
        created = (target.is_absolute() ? target : fs::path(file).parent_path() / target).string();
        if (!fs::is_directory(fs::path(created).parent_path(), ec)) {
            error = "cannot use the save file " + file + ": it is a link to " + target.string() +
                    ", whose folder is not there (storage not mounted?). It was left untouched.";
            return nullptr;
        }
    }
    const bool existed = fs::exists(file, ec);
    const SideFiles sideFiles(file);
    Loaded loaded;
    loaded.fresh = !existed;
    if (existed) {
        if (std::string why = ReadStore(file, loaded); !why.empty()) {
            sideFiles.RemoveNew();
            error = "cannot use the save file " + file + ": " + why + ". It was left untouched";
            // A sound file behind bad permissions is fixed by the permissions, not by moving it.
            error += loaded.environmentError ? "." : "; move it away to start with a new store.";
            return nullptr;
        }
    }

    // From here on a failure leaves no new file behind either.
    Connection db, checkpointDb;
    auto fail = [&](const std::string& why) -> std::unique_ptr<SqlitePrefs> {
        error = "cannot save to " + file + ": " + why;
        sqlite3_close(checkpointDb.Release());
        sqlite3_close(db.Release());
        if (!existed) fs::remove(created, ec);
        sideFiles.RemoveNew();
        return nullptr;
    };
    {
        const int rc = sqlite3_open_v2(file.c_str(), &db.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(Reason(db.db, rc));
    }
    if (sqlite3_db_readonly(db.db, "main") == 1) return fail("the file or its folder is read-only");
    sqlite3_busy_handler(db.db, RetrySoon, nullptr);
    // Only a new file takes a page size; a store made with larger pages keeps them.
    if (loaded.fresh)
        if (std::string why = Exec(db.db, "PRAGMA page_size=" + std::to_string(PAGE_BYTES)); !why.empty()) return fail(why);
    sqlite3_stmt* st = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db.db, "PRAGMA journal_mode=WAL", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        mode = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (mode != "wal") return fail("cannot keep a write-ahead log beside it (" + std::string(sqlite3_errmsg(db.db)) + ")");
    // Checkpoints (the fsyncs) belong to the checkpoint thread, never to a frame. Writes every frame
    // (a slider drag) can keep the WAL growing until they pause; the limit shrinks it back then.
    if (std::string why = Exec(db.db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;"
                                      "PRAGMA journal_size_limit=1048576");
        !why.empty())
        return fail(why);
    // A write transaction now proves the file and folder take writes before the game relies on it.
    const std::string init = loaded.fresh
        ? "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
          "PRAGMA application_id=" + std::to_string(APPLICATION_ID) + "; PRAGMA user_version=" +
          std::to_string(STORE_FORMAT) + "; COMMIT"
        : "BEGIN IMMEDIATE; PRAGMA user_version=" + std::to_string(STORE_FORMAT) + "; COMMIT";  // a real write
    if (std::string why = Exec(db.db, init); !why.empty())
        return fail(IsSpaceError(db.db, sqlite3_errcode(db.db)) ? Reason(db.db, sqlite3_errcode(db.db)) : why);

    {
        const int rc = sqlite3_open_v2(file.c_str(), &checkpointDb.db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) return fail(Reason(checkpointDb.db, rc));
    }
    // A first read attaches the checkpoint connection to the WAL. It restarts the WAL too (see
    // RestartLog): no fsync of its own on that commit, and the same limit on the WAL's size.
    if (std::string why = Exec(checkpointDb.db, "PRAGMA synchronous=NORMAL; PRAGMA journal_size_limit=1048576;"
                                               "SELECT count(*) FROM prefs");
        !why.empty())
        return fail(why);

    sqlite3_stmt* upsert = nullptr;
    if (sqlite3_prepare_v3(db.db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1,
                           SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db.db));

    std::map<std::string, Value> values;
    for (const auto& [key, e] : loaded.values) values[key] = {e.isFloat, e.intValue, e.floatValue};
    return std::unique_ptr<SqlitePrefs>(
        new SqlitePrefs(file, db.Release(), upsert, checkpointDb.Release(), std::move(values)));
}

SqlitePrefs::SqlitePrefs(std::string file, sqlite3* db, sqlite3_stmt* upsert, sqlite3* checkpointDb,
                         std::map<std::string, Value> values)
    : file_(std::move(file)), values_(std::move(values)), db_(db), upsert_(upsert), checkpointDb_(checkpointDb) {
    // SQLite's own name for it (beside the file a link points to). Opening it changes nothing in
    // it; without it the store works as well, only without the reserve.
    logFd_ = open(sqlite3_filename_wal(sqlite3_db_filename(db_, "main")), O_WRONLY | O_CLOEXEC);
    struct stat st {};
    if (logFd_ >= 0 && fstat(logFd_, &st) == 0) logBytesSeen_ = st.st_size;
    checkpointer_ = std::thread([this] { CheckpointLoop(); });
}

SqlitePrefs::~SqlitePrefs() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
    if (logFd_ >= 0) close(logFd_);
    if (!unsaved_.empty() && !SaveUnsaved())
        std::cerr << "nightward: " << unsaved_.size() << " value(s) could not be saved to " << file_ << ": "
                  << saveError_ << "\n";
    sqlite3_finalize(upsert_);
    sqlite3_close(checkpointDb_);
    sqlite3_close(db_);  // the last connection checkpoints the WAL into the file and removes it
}

int SqlitePrefs::GetInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() || it->second.isFloat ? defaultValue : it->second.i;
}

float SqlitePrefs::GetFloat(const std::string& key, float defaultValue) const {
    const auto it = values_.find(key);
    return it == values_.end() || !it->second.isFloat ? defaultValue : it->second.f;
}

void SqlitePrefs::SetInt(const std::string& key, int value) { Store(key, {false, value, 0.0f}); }

void SqlitePrefs::SetFloat(const std::string& key, float value) { Store(key, {true, 0, value}); }

std::vector<Prefs::Entry> SqlitePrefs::All() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, v] : values_) out.push_back({key, v.isFloat, v.i, v.f});
    return out;
}

bool SqlitePrefs::Has(const std::string& key, bool* isFloat) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (isFloat) *isFloat = it->second.isFloat;
    return true;
}

void SqlitePrefs::Store(const std::string& key, Value value) {
    values_[key] = value;  // visible at once, saved or not
    NoteChange();
    if (unsaved_.empty() && Upsert(key, value)) {
        walDirty_.store(true, std::memory_order_relaxed);
        return;
    }
    unsaved_.insert(key);
    if (SaveUnsaved()) {
        walDirty_.store(true, std::memory_order_relaxed);
        failureReported_ = false;
        return;
    }
    if (!failureReported_) {
        std::cerr << "nightward: cannot save '" << key << "' to " << file_ << " (" << saveError_
                  << "); the game keeps it in memory and retries with every later save\n";
        failureReported_ = true;
    }
}

bool SqlitePrefs::Upsert(const std::string& key, const Value& value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (!value.isFloat) sqlite3_bind_int(upsert_, 2, value.i);
    else if (std::isnan(value.f)) sqlite3_bind_null(upsert_, 2);  // what SQLite would store for a NaN anyway
    else sqlite3_bind_double(upsert_, 2, value.f);
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) Failed(rc);
    sqlite3_reset(upsert_);
    return rc == SQLITE_DONE;
}

// Keeps why a save failed before anything else (a rollback) replaces SQLite's message.
void SqlitePrefs::Failed(int rc) { saveError_ = Reason(db_, rc); }

// Saves every unsaved key in one transaction.
bool SqlitePrefs::SaveUnsaved() {
    auto abandon = [this](int rc) {
        if (rc != SQLITE_OK) Failed(rc);
        // A full disk may already have rolled the transaction back.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK) return abandon(rc);
    for (const std::string& key : unsaved_)
        if (!Upsert(key, values_[key])) return abandon(SQLITE_OK);  // Upsert kept the reason
    if (int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) return abandon(rc);
    unsaved_.clear();
    saveError_.clear();
    return true;
}

// Once a second, copies committed writes into the file with fsyncs, off the game thread: this is
// what makes a write survive a power loss, not only the process being killed.
void SqlitePrefs::CheckpointLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; });
        if (stopping_ || !walDirty_.exchange(false)) continue;
        lock.unlock();
        ReserveLog();
        int logFrames = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(checkpointDb_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        if (rc != SQLITE_OK || copied < logFrames) walDirty_ = true;  // held back by a reader: next second
        else if (copied > 0) RestartLog();
        if (rc == SQLITE_OK && copied > 0) checkpoints_.fetch_add(1, std::memory_order_relaxed);
        lock.lock();
    }
}

// Once the whole WAL is in the file, the next write starts it over from the top, and starting it
// over syncs its new header: done by the game's write, that fsync would be a hitch. So this thread
// writes first, a page that does not change (the format number), and the game appends after it.
// Skipped when the game holds the lock: then it is writing, and the WAL is not all copied anyway.
void SqlitePrefs::RestartLog() {
    const std::string format = "BEGIN IMMEDIATE; PRAGMA user_version=" + std::to_string(STORE_FORMAT) + "; COMMIT";
    if (sqlite3_exec(checkpointDb_, format.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK &&
        !sqlite3_get_autocommit(checkpointDb_))
        sqlite3_exec(checkpointDb_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Writes faster than a checkpoint takes (under disk load it takes 10-400 ms) keep the WAL from
// starting over, so it grows, and each append that reaches a block the file has not got waits for
// ext4 to allocate it, behind the allocation that the checkpoint's sync of the WAL is doing, which
// waits for the disk. So this thread reserves blocks past the WAL's end, twice what it grew since
// the last time: reserving (KEEP_SIZE) changes neither the file's size nor a byte of it. The space
// stays reserved (16 MB at most past the end) until SQLite cuts the WAL to its limit or removes it.
void SqlitePrefs::ReserveLog() {
#ifdef __linux__
    struct stat st {};
    if (logFd_ < 0 || fstat(logFd_, &st) != 0) return;
    const long long grown = st.st_size - logBytesSeen_;
    logBytesSeen_ = st.st_size;
    // A failure (no space, a file system without it) only leaves the appends to allocate as before.
    if (grown > 0) fallocate(logFd_, FALLOC_FL_KEEP_SIZE, st.st_size, std::min(2 * grown, MOST_RESERVED_BYTES));
#endif
}

std::unique_ptr<Prefs> OpenPrefs(const std::string& dir, std::string& error) { return SqlitePrefs::Open(dir, error); }
