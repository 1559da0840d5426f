// What a script pays for driving the gym: one `step` request of 600 frames (ten seconds of
// play) and one `inspect` of the HUD, both through Driver::Handle as a request line; and the
// start of a driver up to its first answered frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/automation/driver.h"
#include "engine/core/log.h"

namespace {

/// A fresh install's driver brought to the gym the way a player gets there.
struct DrivenGym {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rf_driver_bench-" + std::to_string(::getpid()));
    std::unique_ptr<rf::Driver> driver;

    DrivenGym() {
        std::filesystem::remove_all(dir);
        rf::Debug::SetConsole(false);
        rf::SessionOptions o;
        o.dataDir = dir;
        o.fresh = true;
        driver = std::make_unique<rf::Driver>(o);
        Ask(R"({"cmd":"advance","seconds":2.5})");
        Ask(R"({"cmd":"load","index":1})");
        Ask(R"({"cmd":"advance","seconds":6})");  // settled: the first offer is up
    }
    ~DrivenGym() {
        driver.reset();
        std::filesystem::remove_all(dir);
    }
    bool Ask(const std::string& line) { return driver->Handle(line).value("ok", false); }
};

void BM_DriverStep600GymFrames(benchmark::State& state) {
    DrivenGym gym;
    if (gym.driver->Session().GetEngine().ActiveScene().BuildIndex() != 1) {
        state.SkipWithError("the driver did not reach the gym");
        return;
    }
    const std::string step = R"({"cmd":"step","frames":600})";
    for (auto _ : state) benchmark::DoNotOptimize(gym.driver->Handle(step));
}
BENCHMARK(BM_DriverStep600GymFrames)->Unit(benchmark::kMillisecond);

void BM_DriverInspectHud(benchmark::State& state) {
    DrivenGym gym;
    const std::string inspect = R"({"cmd":"inspect","path":"Canvas/Hud"})";
    if (!gym.Ask(inspect)) {
        state.SkipWithError("no HUD to inspect");
        return;
    }
    for (auto _ : state) {
        // The answer as the driver writes it: built and serialised.
        benchmark::DoNotOptimize(gym.driver->Handle(inspect).dump());
    }
}
BENCHMARK(BM_DriverInspectHud)->Unit(benchmark::kMicrosecond);

/// `drive` from its start (content, store, scene 0) to the answer of its first `step`: what a
/// script waits for before it can play. Argument 1: a fresh install (the store file is made
/// anew, with the file system syncs that takes); 0: a returning player's data folder.
void BM_DriverStartToFirstFrame(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("rf_driver_start_bench-" + std::to_string(::getpid()));
    rf::Debug::SetConsole(false);
    rf::SessionOptions o;
    o.dataDir = dir;
    o.fresh = state.range(0) != 0;
    rf::Driver(o).Handle(R"({"cmd":"quit"})");  // the returning player's folder
    for (auto _ : state) {
        auto driver = std::make_unique<rf::Driver>(o);
        benchmark::DoNotOptimize(driver->Handle(R"({"cmd":"step"})"));
        state.PauseTiming();  // shutting down is not part of the start
        driver.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_DriverStartToFirstFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
