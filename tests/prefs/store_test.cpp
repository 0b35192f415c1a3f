// The SQLite store: values across reopen, types, refusing files it cannot read, failing saves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <thread>

#include "PrefsTestSupport.h"
#include "runtime/prefs/SqlitePrefs.h"

namespace {

std::unique_ptr<SqlitePrefs> OpenOk(const std::string& dir) {
    std::string error;
    auto store = SqlitePrefs::Open(dir, error);
    EXPECT_TRUE(store) << error;
    EXPECT_EQ(error, "");
    return store;
}

uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Runs SQL on a database file through a connection of its own.
void Sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

TEST(SqlitePrefs, ValuesSurviveReopenWithTheirTypes) {
    TempDir dir;
    const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN, 3};
    const std::vector<float> floats = {0.25f, -0.0f, 0.1f, std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity()};
    {
        auto store = OpenOk(dir.Path());
        for (size_t i = 0; i < ints.size(); ++i) store->SetInt("i" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
        store->SetFloat("nan", std::nanf(""));
        store->SetInt("days", 1);
        store->SetInt("days", 2);  // the last write wins
        EXPECT_EQ(store->GetInt("days", 0), 2) << "a write is visible at once";
    }
    auto store = OpenOk(dir.Path());
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store->GetInt("i" + std::to_string(i), 42), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(Bits(store->GetFloat("f" + std::to_string(i), 42.0f)), Bits(floats[i])) << "f" << i;
    EXPECT_TRUE(std::isnan(store->GetFloat("nan", 0.0f)));
    EXPECT_EQ(store->GetInt("days", 0), 2);
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetFloat("missing", 0.5f), 0.5f);

    const auto all = store->All();
    ASSERT_EQ(all.size(), ints.size() + floats.size() + 2);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return a.key < b.key; }));
}

// Readers that keep a value (the flash guard) look again only when the count moved.
TEST(SqlitePrefs, EveryWriteMovesTheChangeCountAndNoReadDoes) {
    TempDir dir;
    auto store = OpenOk(dir.Path());
    const std::vector<std::function<void(Prefs&)>> writes = {
        [](Prefs& p) { p.SetInt("a", 1); },      // a new key
        [](Prefs& p) { p.SetInt("a", 2); },      // another value
        [](Prefs& p) { p.SetInt("a", 2); },      // the same value again
        [](Prefs& p) { p.SetFloat("a", 0.5f); }, // the other type
        [](Prefs& p) { p.SetFloat("b", 0.0f); },
    };
    for (size_t i = 0; i < writes.size(); ++i) {
        const uint64_t before = store->Changes();
        store->GetInt("a", 0);
        store->GetFloat("b", 0.0f);
        store->All();
        EXPECT_EQ(store->Changes(), before) << "a read, before write " << i;
        writes[i](*store);
        EXPECT_GT(store->Changes(), before) << "write " << i;
    }
}

TEST(SqlitePrefs, ReadingAsTheOtherTypeGivesTheDefault) {
    TempDir dir;
    {
        auto store = OpenOk(dir.Path());
        store->SetInt("quality", 3);
        store->SetFloat("sensitivity", 0.5f);
        store->SetInt("switched", 4);
        store->SetFloat("switched", 2.5f);  // a write of the other type replaces the value and its type
        EXPECT_EQ(store->GetFloat("quality", 9.0f), 9.0f);
        EXPECT_EQ(store->GetInt("sensitivity", 9), 9);
    }
    auto store = OpenOk(dir.Path());
    EXPECT_EQ(store->GetFloat("quality", 9.0f), 9.0f);
    EXPECT_EQ(store->GetInt("quality", 9), 3);
    EXPECT_EQ(store->GetInt("sensitivity", 9), 9);
    EXPECT_EQ(store->GetInt("switched", 9), 9);
    EXPECT_EQ(store->GetFloat("switched", 9.0f), 2.5f);
    bool isFloat = false;
    ASSERT_TRUE(store->Has("switched", &isFloat));
    EXPECT_TRUE(isFloat);
}

TEST(SqlitePrefs, AWriteIsCommittedBeforeItReturns) {
    TempDir dir;
    auto store = OpenOk(dir.Path());
    store->SetInt("days", 5);
    // Another connection sees it while the store is still open: it is in the database, not a buffer.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'days'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 5);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(SqlitePrefs, TheCheckpointCopiesWritesIntoTheFileWhileTheGameRuns) {
    TempDir dir, copy;
    auto store = OpenOk(dir.Path());
    store->SetInt("days", 6);
    // The database file alone, without its WAL, holds the write once the checkpoint has run.
    bool found = false;
    for (int i = 0; i < 50 && !found; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        WriteBytes(copy / "prefs.db", ReadBytes(dir / "prefs.db"));
        std::string error;
        auto alone = SqlitePrefs::Open(copy.Path(), error);
        found = alone && alone->GetInt("days", 0) == 6;
    }
    EXPECT_TRUE(found) << "no checkpoint within 5 s";
}

TEST(SqlitePrefs, AWriteAddsLittleToTheLog) {
    TempDir dir;
    auto store = OpenOk(dir.Path());
    for (int i = 0; i < 30; ++i) store->SetInt("key" + std::to_string(i), i);
    // Writes every frame (a slider drag) can outrun the checkpoint: each one grows the WAL, and the
    // checkpoint's fsync of it holds up the next writes for as long as it takes.
    constexpr int WRITES = 500;
    constexpr std::uintmax_t MOST_BYTES_PER_WRITE = 1024;
    const std::uintmax_t before = std::filesystem::file_size(dir / "prefs.db-wal");
    for (int i = 0; i < WRITES; ++i) store->SetFloat("sensitivity", i * 0.01f);
    const std::uintmax_t after = std::filesystem::file_size(dir / "prefs.db-wal");
    EXPECT_LE(after, before + WRITES * MOST_BYTES_PER_WRITE);
    EXPECT_TRUE(store->Saved());
}

// Bytes a file holds on disk past its end.
long long PastTheEnd(const std::string& file) {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? static_cast<long long>(st.st_blocks) * 512 - st.st_size : 0;
}

// Writes that outrun the checkpoint keep the WAL growing; the store reserves disk past its end so
// an append need not wait for a block to be allocated. That reserve stays within its bound, the
// disk comes back once the writes pause, and every write reads back.
TEST(SqlitePrefs, TheSpaceReservedPastTheLogStaysBoundedWhileWritesOutrunTheCheckpoint) {
    TempDir dir;
    const std::string wal = dir / "prefs.db-wal";
    constexpr auto WRITING = std::chrono::milliseconds(2300);  // two checkpoints and more
    constexpr long long MOST_RESERVED = 16LL << 20;
    constexpr long long SLACK = 1 << 20;  // the file system's own rounding and preallocation
    auto store = OpenOk(dir.Path());
    // A reader holding its snapshot keeps every checkpoint from finishing, so the WAL grows the
    // whole time as it does behind a slow disk's sync; a fast disk would let it start over.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "prefs.db").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
    long long mostPastTheEnd = 0;
    int days = 0;
    for (const auto end = std::chrono::steady_clock::now() + WRITING; std::chrono::steady_clock::now() < end;) {
        store->SetInt("days", ++days);
        if (days % 200 == 0) mostPastTheEnd = std::max(mostPastTheEnd, PastTheEnd(wal));
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    EXPECT_TRUE(store->Saved());
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_LE(mostPastTheEnd, MOST_RESERVED + SLACK);
    // Where the file system can reserve at all, the store did.
    const std::string probe = dir / "probe";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT, 0600);
    if (fd >= 0 && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, SLACK) == 0) {
        EXPECT_GT(mostPastTheEnd, SLACK);
    }
    if (fd >= 0) close(fd);
    // Once the writes pause, the checkpoint starts the WAL over and gives the disk back.
    constexpr long long WAL_LIMIT = 1 << 20;
    long long held = 0;
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        struct stat st {};
        held = stat(wal.c_str(), &st) == 0 ? static_cast<long long>(st.st_blocks) * 512 : 0;
        if (held <= WAL_LIMIT + SLACK) break;
    }
    EXPECT_LE(held, WAL_LIMIT + SLACK) << "the WAL still holds that much disk 3 s after the last write";
    store.reset();
    EXPECT_EQ(OpenOk(dir.Path())->GetInt("days", 0), days);
}

// The WAL header's checkpoint sequence number: it goes up each time the WAL starts over.
uint32_t WalRestarts(const std::string& wal) {
    const std::string header = ReadBytes(wal);
    if (header.size() < 16) return 0;
    const auto byte = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(header[i])); };
    return byte(12) << 24 | byte(13) << 16 | byte(14) << 8 | byte(15);
}

TEST(SqlitePrefs, TheCheckpointStartsTheLogOverItselfSoTheNextWriteDoesNotSync) {
    TempDir dir;
    auto store = OpenOk(dir.Path());
    store->SetInt("days", 1);
    const uint32_t before = WalRestarts(dir / "prefs.db-wal");
    // Starting the WAL over syncs its new header; the game's next write must find that done.
    bool restarted = false;
    for (int i = 0; i < 50 && !restarted; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        restarted = WalRestarts(dir / "prefs.db-wal") != before;
    }
    EXPECT_TRUE(restarted) << "the WAL was not started over within 5 s of a checkpoint";
    store->SetInt("days", 2);
    EXPECT_TRUE(store->Saved());
    store.reset();
    EXPECT_EQ(OpenOk(dir.Path())->GetInt("days", 0), 2);
}

// A store file the game must refuse: bytes and folder left exactly as they were.
struct BadStore {
    const char* name;
    std::function<void(const std::string& file)> make;
    const char* reason;  // part of the message
};

void MakeRealStore(const std::string& file, int keys) {
    std::string error;
    auto store = SqlitePrefs::Open(std::filesystem::path(file).parent_path().string(), error);
    ASSERT_TRUE(store) << error;
    for (int i = 0; i < keys; ++i) store->SetInt("key-with-a-long-name-to-fill-pages-" + std::to_string(i), i);
}

TEST(SqlitePrefs, RefusesAStoreItCannotRead) {
    const std::vector<BadStore> cases = {
        {"garbage",
         [](const std::string& f) {
             std::mt19937 rng(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             WriteBytes(f, bytes);
         },
         "not a SQLite database"},
        {"text file", [](const std::string& f) { WriteBytes(f, "days = 3\n"); }, "not a SQLite database"},
        {"truncated",
         [](const std::string& f) {
             MakeRealStore(f, 2000);
             std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
         },
         "damaged"},
        {"another program's database",
         [](const std::string& f) { Sql(f, "CREATE TABLE contacts(name TEXT, phone TEXT); INSERT INTO contacts VALUES('a', 'b');"); },
         "not a Night Ward store"},
        {"prefs table with other columns",
         [](const std::string& f) {
             Sql(f, "CREATE TABLE prefs(name TEXT, v); PRAGMA application_id = 1314345030; PRAGMA user_version = 1;");
         },
         "other columns"},
        {"newer store format",
         [](const std::string& f) {
             MakeRealStore(f, 1);
             Sql(f, "PRAGMA user_version = 2;");
         },
         "store format 2"},
        {"a text value",
         [](const std::string& f) {
             MakeRealStore(f, 1);
             Sql(f, "INSERT INTO prefs VALUES('days', 'three');");
         },
         "key 'days' holds a value that is neither"},
        {"a damaged freelist, every row still readable",
         [](const std::string& f) {
             MakeRealStore(f, 2000);
             Sql(f, "DELETE FROM prefs WHERE key LIKE '%1%' OR key LIKE '%3%';");
             std::string bytes = ReadBytes(f);
             ASSERT_GT(bytes.size(), 100u);
             ASSERT_NE(bytes[39], 0) << "no free pages to damage";
             bytes[39] = static_cast<char>(bytes[39] + 3);  // the header's count of free pages
             WriteBytes(f, bytes);
         },
         "damaged"},
        {"rows out of key order, every row still readable",
         [](const std::string& f) {
             MakeRealStore(f, 3);  // keys ...-0, ...-1, ...-2 in one leaf page, in key order
             std::string bytes = ReadBytes(f);
             const std::string first = "key-with-a-long-name-to-fill-pages-0", last = "key-with-a-long-name-to-fill-pages-2";
             const size_t a = bytes.find(first), b = bytes.find(last);
             ASSERT_TRUE(a != std::string::npos && b != std::string::npos);
             bytes.replace(a, first.size(), last);  // two keys swapped in place: the page's order is broken
             bytes.replace(b, last.size(), first);
             WriteBytes(f, bytes);
         },
         "damaged"},
        {"a header asking for a newer writer (found by fuzzing: opened, then every save failed)",
         [](const std::string& f) {
             MakeRealStore(f, 1);
             std::string bytes = ReadBytes(f);
             bytes[18] = 3;
             WriteBytes(f, bytes);
         },
         "newer SQLite"},
        {"an int out of range",
         [](const std::string& f) {
             MakeRealStore(f, 1);
             Sql(f, "INSERT INTO prefs VALUES('days', 5000000000);");
         },
         "outside the 32-bit range"},
    };
    for (const BadStore& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir / "prefs.db";
        c.make(file);
        const auto before = Snapshot(dir.Path());
        ASSERT_EQ(before.count("prefs.db"), 1u);

        std::string error;
        EXPECT_FALSE(SqlitePrefs::Open(dir.Path(), error));
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(Snapshot(dir.Path()) == before) << "the folder changed: " << error;
    }
}

TEST(SqlitePrefs, AStoreKilledInItsFirstOpenOpensAtTheNextStart) {
    // What a kill during the very first start can leave: a first page and the journal of the
    // write that was cut short. Read-only, the check refused it as "read-only" at every start after.
    TempDir dir;
    for (const char* f : {"prefs.db", "prefs.db-journal"})
        std::filesystem::copy_file(std::string(NW_FIXTURES "/store_killed_in_first_open/") + f, dir / f);
    {
        auto store = OpenOk(dir.Path());
        ASSERT_TRUE(store);
        store->SetInt("days", 1);
    }
    EXPECT_EQ(OpenOk(dir.Path())->GetInt("days", 0), 1);
}

TEST(SqlitePrefs, AnEmptyFileIsAFreshStore) {
    // What a kill during the very first open can leave behind: nothing to lose, so it is used.
    TempDir dir;
    WriteBytes(dir / "prefs.db", "");
    {
        auto store = OpenOk(dir.Path());
        ASSERT_TRUE(store);
        store->SetInt("days", 1);
    }
    EXPECT_EQ(OpenOk(dir.Path())->GetInt("days", 0), 1);
}

TEST(SqlitePrefs, AFolderThatCannotHoldTheStoreIsAClearError) {
    TempDir dir;
    WriteBytes(dir / "file", "x");
    std::string error;
    EXPECT_FALSE(SqlitePrefs::Open(dir / "file/saves", error));
    EXPECT_NE(error.find(dir / "file/saves"), std::string::npos) << error;
    EXPECT_FALSE(SqlitePrefs::Open("", error));
    EXPECT_NE(error.find("--data-dir"), std::string::npos) << error;
}

TEST(SqlitePrefs, AnUnwritableFolderIsRefusedWithTheReason) {
    TempDir root;
    chmod(root.Path().c_str(), 0755);
    const struct {
        const char* name;
        bool withStore;
    } cases[] = {{"empty folder", false}, {"folder with a store", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = root / c.name;
        std::filesystem::create_directory(dir);
        if (c.withStore) {
            auto store = OpenOk(dir);
            store->SetInt("days", 2);
        }
        chmod(dir.c_str(), 0555);
        if (c.withStore) chmod((dir + "/prefs.db").c_str(), 0444);
        const auto before = Snapshot(dir);

        Helper h = StartHelper("open", dir);  // drops root, which could write anyway
        const std::string out = ReadAll(h.out);
        EXPECT_EQ(Wait(h), 1) << out;
        EXPECT_NE(out.find(dir + "/prefs.db"), std::string::npos) << out;
        EXPECT_NE(out.find(c.withStore ? "read-only" : "cannot save"), std::string::npos) << out;
        EXPECT_TRUE(Snapshot(dir) == before);
    }
}

TEST(SqlitePrefs, AFailingSaveKeepsTheValueAndReportsOnce) {
    TempDir dir;
    Helper h = StartHelper("full", dir.Path());
    const std::string out = ReadAll(h.out);
    const std::string err = ReadAll(h.err);
    ASSERT_EQ(Wait(h), 0) << err;
    EXPECT_EQ(out, "1\n") << "the values were not kept in memory";
    const std::string file = dir / "prefs.db";
    const size_t first = err.find("cannot save 'during' to " + file);
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("cannot save", first + 1), std::string::npos) << "reported more than once: " << err;

    // Once saving works again the kept values went to the file with the next write.
    auto store = OpenOk(dir.Path());
    EXPECT_EQ(store->GetInt("before", 0), 1);
    EXPECT_EQ(store->GetInt("during", 0), 3);
    EXPECT_EQ(store->GetFloat("duringf", 0.0f), 1.5f);
    EXPECT_EQ(store->GetInt("after", 0), 4);
}

}  // namespace
