// The store as the game uses it: a write on the game thread (WAL, synchronous=NORMAL, the fsyncs
// on the checkpoint thread) and a read from memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "runtime/prefs/SqlitePrefs.h"

namespace {

struct Store {
    Store() {
        std::string pattern = (std::filesystem::temp_directory_path() / "nw-bench-prefs-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : "";
        std::string error;
        prefs = SqlitePrefs::Open(dir, error);
        // The game's own keys, so the table has the size it has in play.
        for (int i = 0; i < 30; ++i) prefs->SetInt("key" + std::to_string(i), i);
    }
    ~Store() {
        prefs.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::unique_ptr<SqlitePrefs> prefs;
};

void BM_StoreWriteInt(benchmark::State& state) {
    Store store;
    if (!store.prefs) return state.SkipWithError("cannot open the store");
    const std::string key = "shellcount";
    int i = 0;
    for (auto _ : state) store.prefs->SetInt(key, ++i);
}
BENCHMARK(BM_StoreWriteInt)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BM_StoreWriteFloat(benchmark::State& state) {
    Store store;
    if (!store.prefs) return state.SkipWithError("cannot open the store");
    const std::string key = "sensitivity";
    float f = 0.0f;
    for (auto _ : state) store.prefs->SetFloat(key, f += 0.001f);
}
BENCHMARK(BM_StoreWriteFloat)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

// Each write timed alone over a few seconds, so checkpoints run meanwhile: the median, and the
// tail a frame would feel if a write ever waited on an fsync. Flood: back-to-back writes;
// paced: a write every 2 ms, nearer to a game (a pickup, a slider drag).
void WriteLatency(benchmark::State& state, std::chrono::microseconds pause) {
    Store store;
    if (!store.prefs) return state.SkipWithError("cannot open the store");
    std::vector<double> us;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store.prefs->SetInt("days", ++i);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (pause.count()) std::this_thread::sleep_for(pause);
    }
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
    state.counters["writes_over_1ms"] = static_cast<double>(us.end() - std::lower_bound(us.begin(), us.end(), 1000.0));
}
void BM_StoreWriteLatencyFlood(benchmark::State& state) { WriteLatency(state, std::chrono::microseconds(0)); }
BENCHMARK(BM_StoreWriteLatencyFlood)->Iterations(100000)->Unit(benchmark::kMillisecond);
void BM_StoreWriteLatencyPaced(benchmark::State& state) { WriteLatency(state, std::chrono::microseconds(2000)); }
BENCHMARK(BM_StoreWriteLatencyPaced)->Iterations(2000)->Unit(benchmark::kMillisecond);

void BM_StoreReadInt(benchmark::State& state) {
    Store store;
    if (!store.prefs) return state.SkipWithError("cannot open the store");
    const std::string key = "key17";
    for (auto _ : state) benchmark::DoNotOptimize(store.prefs->GetInt(key, 0));
}
BENCHMARK(BM_StoreReadInt);

}  // namespace

BENCHMARK_MAIN();
