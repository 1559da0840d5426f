// Costs of the SDK stand-ins on the main thread: a dispatcher round trip, one analytics event
// (JSON line appended and flushed), and a simulated load answered and delivered.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/sdk/analytics_sdk.h"
#include "engine/sdk/simulated_ad_network.h"

namespace {

void BM_SdkDispatcherEnqueueDrain1000(benchmark::State& state) {
    rf::MainThreadDispatcher d;
    int sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) d.Enqueue([&sum] { ++sum; });
        d.Drain();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SdkDispatcherEnqueueDrain1000);

void BM_SdkAnalyticsLogEvent(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("rf_sdk_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    rf::Application::SetPersistentDataPath(dir);
    {
        rf::MainThreadDispatcher d;
        rf::AnalyticsSdk sdk(d);
        int32_t level = 0;
        for (auto _ : state) sdk.LogEvent("fight_level", "level", level++);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SdkAnalyticsLogEvent);

void BM_SdkSimulatedLoadAndDeliver(benchmark::State& state) {
    rf::MainThreadDispatcher d;
    rf::AdSettings s;
    s.latencySeconds = 0;
    rf::SimulatedAdNetwork net(d, rf::AdClockMode::Engine, s);
    std::shared_ptr<rf::InterstitialAd> ad;
    for (auto _ : state) {
        net.LoadInterstitialAd("unit", {}, [&ad](auto a, auto) { ad = std::move(a); });
        net.Advance(0.016);
        d.Drain();
    }
    benchmark::DoNotOptimize(ad);
}
BENCHMARK(BM_SdkSimulatedLoadAndDeliver);

}  // namespace
