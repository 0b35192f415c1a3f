// nw_soak: many days in a row, headless, on one data folder, each day dying or winning by script
// (die.nws, trap.nws, win.nws beside this file, in turn). After every day, with the game closed
// as a process exit would, the store must open, pass SQLite's full integrity check and hold only
// keys the game knows, each within its range.
//   nw_soak DAYS [--data-dir DIR]      (tools/soak.sh runs it under the sanitizers)
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "app/App.h"
#include "runtime/prefs/SqlitePrefs.h"

namespace {

struct Range {
    bool isFloat;
    double min, max;
};

// Every key the game stores, with the values it may hold.
const std::map<std::string, Range>& KeyRanges() {
    static const std::map<std::string, Range> ranges = [] {
        std::map<std::string, Range> r;
        for (const char* flag : {"nursekeycollected", "mainkey", "crowbarcollected", "guncollected", "fuelcollected",
                                 "antinurseshellcollected", "generatorup", "fuelplaced", "mainhallfuse",
                                 "bulletgenerationallowed", "firsttime"})
            r[flag] = {false, 0, 1};
        for (const char* count : {"fusescollected", "placedfuses", "sixthsensecount", "shellcount"}) r[count] = {false, 0, 100};
        r["days"] = {false, 0, 1000000};
        r["difficulty"] = {false, 0, 3};
        r["quality"] = {false, 1, 3};
        r["resolution"] = {false, 0, 2};
        r["crowbarrandom"] = {false, 0, 3};
        r["nursekeyrandom"] = {false, 0, 2};
        r["adcounter"] = {false, 0, 1000000};
        r["sensitivity"] = {true, 0, 10};
        return r;
    }();
    return ranges;
}

// "" when the store in dir is sound; otherwise what is wrong.
std::string CheckStore(const std::string& dir) {
    std::string error;
    auto store = SqlitePrefs::Open(dir, error);
    if (!store) return "the store does not open: " + error;
    for (const Prefs::Entry& e : store->All()) {
        const auto it = KeyRanges().find(e.key);
        if (it == KeyRanges().end()) return "unknown key '" + e.key + "'";
        const Range& r = it->second;
        const double v = e.isFloat ? e.floatValue : e.intValue;
        if (e.isFloat != r.isFloat) return "key '" + e.key + "' holds the wrong type";
        if (!(v >= r.min && v <= r.max)) return "key '" + e.key + "' = " + std::to_string(v) + " is out of its range";
    }
    const std::string file = store->File();
    store.reset();
    sqlite3* db = nullptr;
    std::string result = "cannot open for the integrity check";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result == "ok" ? "" : "integrity check: " + result;
}

}  // namespace

int main(int argc, char** argv) {
    long days = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    std::string dir = argc > 3 && std::string(argv[2]) == "--data-dir" ? argv[3] : "soak-data";
    if (days <= 0) {
        std::cerr << "usage: nw_soak DAYS [--data-dir DIR]\n";
        return 2;
    }
    const std::string scripts = std::filesystem::path(__FILE__).parent_path().string();
    const char* kinds[] = {"die", "win", "die", "trap", "win"};
    std::map<std::string, int> counts;
    const auto start = std::chrono::steady_clock::now();
    std::cout.setf(std::ios::unitbuf);
    for (long day = 1; day <= days; ++day) {
        const std::string kind = kinds[day % 5];
        std::string error;
        int rc = 0;
        {
            auto store = SqlitePrefs::Open(dir, error);
            if (!store) {
                std::cerr << "day " << day << ": " << error << "\n";
                return 1;
            }
            RunOptions options;
            options.headless = true;
            options.seed = static_cast<uint64_t>(day);
            options.dataDir = dir;
            options.script = scripts + "/" + kind + ".nws";
            auto runtime = CreateRuntime(options, *store);
            rc = RunHeadless(*runtime);
        }
        if (rc != 0) {
            std::cerr << "day " << day << " (" << kind << "): the script failed\n";
            return 1;
        }
        if (const std::string problem = CheckStore(dir); !problem.empty()) {
            std::cerr << "day " << day << " (" << kind << "): " << problem << "\n";
            return 1;
        }
        ++counts[kind];
        if (day % 50 == 0 || day == days) {
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%ld days (die %d, trap %d, win %d) in %.0f s, store sound after each\n", day, counts["die"],
                        counts["trap"], counts["win"], s);
        }
    }
    return 0;
}
