// The store as the game uses it: a write on the game thread (WAL, synchronous=NORMAL, the fsyncs
// on the checkpoint thread) and a read from memory.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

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

// Each write timed alone while checkpoints run (one a second): the median, and the tail a frame
// would feel if a write ever waited on the checkpoint's fsyncs. Steady: 100,000 writes 50 us
// apart, so the run spans several checkpoints; paced: a write every 2 ms, nearer to a game (a
// pickup, a slider drag); sparse: a write now and then, each checkpoint catching up with the log
// before the next; flood: back to back, the WAL growing while it is checkpointed.
// tools/diskload.sh beside it (on other cores) loads the disk as a build does.
// On a busy machine a write may also wait for a core: max_own_us leaves out the writes during
// which the thread was preempted (an involuntary switch), preempted_over_1ms counts those.
long InvoluntarySwitches() {
    rusage r{};
    getrusage(RUSAGE_THREAD, &r);
    return r.ru_nivcsw;
}

void WriteLatency(benchmark::State& state) {
    const std::chrono::microseconds pause(state.range(0));
    Store store;
    if (!store.prefs) return state.SkipWithError("cannot open the store");
    std::vector<double> us;
    us.reserve(state.max_iterations);
    double ownMax = 0.0;
    int preemptedSlow = 0;
    const int checkpointsBefore = store.prefs->Checkpoints();
    int i = 0;
    for (auto _ : state) {
        const long switches = InvoluntarySwitches();
        const auto start = std::chrono::steady_clock::now();
        store.prefs->SetInt("days", ++i);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (InvoluntarySwitches() == switches) ownMax = std::max(ownMax, us.back());
        else if (us.back() > 1000.0) ++preemptedSlow;
        if (pause.count()) std::this_thread::sleep_for(pause);
    }
    if (!store.prefs->Saved()) return state.SkipWithError(store.prefs->SaveError().c_str());
    std::sort(us.begin(), us.end());
    state.counters["p50_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
    state.counters["max_own_us"] = ownMax;
    state.counters["preempted_over_1ms"] = preemptedSlow;
    state.counters["writes_over_1ms"] = static_cast<double>(us.end() - std::lower_bound(us.begin(), us.end(), 1000.0));
    state.counters["checkpoints"] = store.prefs->Checkpoints() - checkpointsBefore;
    // The WAL at the end: its size, and the disk it holds with the blocks reserved past its end.
    struct stat wal {};
    if (stat((store.dir + "/prefs.db-wal").c_str(), &wal) == 0) {
        state.counters["wal_mb"] = wal.st_size / 1048576.0;
        state.counters["wal_disk_mb"] = wal.st_blocks * 512 / 1048576.0;
    }
}
BENCHMARK(WriteLatency)->Name("BM_StoreWriteLatencySteady")->Arg(50)->Iterations(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteLatency)->Name("BM_StoreWriteLatencyPaced")->Arg(2000)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteLatency)->Name("BM_StoreWriteLatencySparse")->Arg(300000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteLatency)->Name("BM_StoreWriteLatencyFlood")->Arg(0)->Iterations(400000)->Unit(benchmark::kMillisecond);

void BM_StoreReadInt(benchmark::State& state) {
    Store store;
    if (!store.prefs) return state.SkipWithError("cannot open the store");
    const std::string key = "key17";
    for (auto _ : state) benchmark::DoNotOptimize(store.prefs->GetInt(key, 0));
}
BENCHMARK(BM_StoreReadInt);

}  // namespace

BENCHMARK_MAIN();
