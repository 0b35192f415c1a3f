// The bot's whole ghost-mode game headless, from the launch scene through the menu to the exit:
// the frames per second one core runs a bot day at.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/App.h"
#include "bot/Bot.h"
#include "runtime/core/Script.h"
#include "runtime/prefs/SqlitePrefs.h"

namespace {

void BM_BotGhostGame(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time from deleting each other's store.
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("nw-bench-bot-" + std::to_string(::getpid()))).string();
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each game starts from an empty directory, so prefs saved during the previous iteration
        // do not carry over into this one.
        std::filesystem::remove_all(dir);
        std::string error;
        // Declared before the runtime, which is given a reference to it, so at the end of the
        // iteration the runtime is destroyed first.
        auto prefs = SqlitePrefs::Open(dir, error);
        RunOptions o;
        o.headless = true;
        o.seed = 7;
        auto runtime = CreateRuntime(o, *prefs);
        if (!runtime->engine->LoadNow(DefaultScene(), error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        ScriptContext ctx(*runtime->engine, o.frameSeconds);
        long counted = 0;
        ctx.beforeFrame.push_back([&counted] { ++counted; });
        std::ostringstream report;
        BotOptions bot;
        bot.difficulty = 3;
        state.ResumeTiming();
        if (RunBot(ctx, runtime->steps, bot, report) != 0) {
            state.SkipWithError(("the bot did not escape: " + report.str()).c_str());
            return;
        }
        frames += counted;
    }
    std::filesystem::remove_all(dir);
    // kIsRate divides the total by the measured time, which leaves out the paused setup: 60000
    // frames in 2 s would show as 30000.
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotGhostGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
