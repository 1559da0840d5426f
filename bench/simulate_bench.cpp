// How fast the balance simulator plays: the bot plays whole levels of a fresh install (the gym,
// the run, the fights, the panels) through the driver, and the counter "realtime_factor" is the
// game time played per second of wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/automation/driver.h"
#include "app/sim/bot.h"
#include "engine/core/log.h"

namespace {

void BM_SimulateLevel(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rf_simulate_bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    rf::Debug::SetConsole(false);
    rf::SessionOptions o;
    o.dataDir = dir;
    o.fresh = true;
    auto driver = std::make_unique<rf::Driver>(o);
    rf::Bot bot(*driver, *rf::BotPolicy::Find("casual"));
    // The first level starts in the run; from the second on a level is the gym and then the run.
    bot.PlayAttempt();
    double gameSeconds = 0;
    double wallSeconds = 0;
    int levels = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double before = bot.Now();
        const rf::BotAttempt a = bot.PlayAttempt();
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += bot.Now() - before;
        ++levels;
        benchmark::DoNotOptimize(a);
    }
    state.counters["realtime_factor"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["game_s_per_level"] = levels > 0 ? gameSeconds / levels : 0;
    driver.reset();
    std::filesystem::remove_all(dir);
}
// Ten levels (2 to 11) per repetition: each is a different level of the authored table.
BENCHMARK(BM_SimulateLevel)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
