// One frame of the gym's game logic (everything a frame runs but drawing) on the built scene
// of a fresh install, after it has settled; and how much a gym frame allocates. This file
// also replaces the global operator new of the benchmark program with one that only counts,
// on the thread that asks for it, and otherwise allocates exactly as before.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "game/content/game_content.h"
#include "game/core/player_pref_save.h"
#include "game/game_session.h"
#include "game/services/game_manager.h"

namespace {
thread_local bool t_counting = false;
std::atomic<uint64_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (t_counting) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
// The counting new above hands out malloc'd memory, so free is the matching release; the
// compiler cannot see that pairing through the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace rfbench {
void CountAllocations(bool on) { t_counting = on; }
uint64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace rfbench

namespace {

using rfbench::kDt;

/// A fresh install's gym, settled: the first offer has appeared and the hint is showing.
struct Gym : rfbench::FreshSession {
    Gym() : FreshSession("rf_gym_bench") {
        rf::GameManager::firstTime = true;
        session->GetEngine().LoadSceneNow(1);
        Frames(60 * 8);
    }
};

void BM_GymFrame(benchmark::State& state) {
    Gym gym;
    for (auto _ : state) gym.session->Step(kDt);
    state.SetLabel("scene " + std::to_string(rf::SceneManager::ActiveSceneIndex()));
}
BENCHMARK(BM_GymFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// How a frame's cost grows with the objects in it: the gym with its world (the room, the bag,
/// the boxer) and its canvas copied beside it so that it holds 1, 10 or 100 times the gym's
/// objects; the managers, the camera and the lights stay single. The figure per object is the
/// frame's time over every object in the scene.
void BM_GymFrameGrowth(benchmark::State& state) {
    Gym gym;
    rf::Scene& scene = gym.session->GetEngine().ActiveScene();
    std::vector<const rf::SceneObject*> originals;
    for (const auto& root : scene.Roots())
        for (const char* name : {"Canvas", "Player", "PunchingBag", "GymRoom"})
            if (root->Name() == name) originals.push_back(root.get());
    for (int64_t copy = 1; copy < state.range(0); ++copy)
        for (const rf::SceneObject* o : originals) {
            // Each copy 40 m further along, so no copy's colliders touch another's.
            const rf::Vector3 at = o->transform()->Position() + rf::Vector3(40.0f * static_cast<float>(copy), 0, 0);
            rf::Instantiate(*o, at, o->transform()->Rotation());
        }
    gym.Frames(60);
    std::size_t objects = 0;
    for (const auto& root : scene.Roots()) root->ForEachInHierarchy([&](rf::SceneObject&) { ++objects; });
    for (auto _ : state) gym.session->Step(kDt);
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(objects) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GymFrameGrowth)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

/// Allocations per frame over 20 s of gym play, split into frames where a punch landed
/// (the money changed: a spark and a flying number are copied from their templates) and
/// the frames between them, which should allocate nothing.
void BM_GymFrameAllocations(benchmark::State& state) {
    Gym gym;
    uint64_t quietFrames = 0, quietAllocs = 0, impactFrames = 0, impactAllocs = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60 * 20; ++i) {
            const double before = rf::PlayerPrefSave::Money();
            const uint64_t a0 = g_allocations.load(std::memory_order_relaxed);
            t_counting = true;
            gym.session->Step(kDt);
            t_counting = false;
            const uint64_t n = g_allocations.load(std::memory_order_relaxed) - a0;
            if (rf::PlayerPrefSave::Money() != before) {
                ++impactFrames;
                impactAllocs += n;
            } else {
                ++quietFrames;
                quietAllocs += n;
            }
        }
    }
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["allocs_per_quiet_frame"] = quietFrames ? static_cast<double>(quietAllocs) / quietFrames : 0;
    state.counters["allocs_per_impact_frame"] = impactFrames ? static_cast<double>(impactAllocs) / impactFrames : 0;
}
BENCHMARK(BM_GymFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Reading and building the gym's scene file with every prefab it names (the theme, the HUD,
// the effect templates), from a cold start of the files each time: what a scene load or the
// window's F5 pays for the data part of the gym.
static void BM_GymSceneFromFiles(benchmark::State& state) {
    rf::Debug::SetConsole(false);
    std::size_t errors = 0;
    for (auto _ : state) {
        rf::SceneFiles files(rf::DefaultContentDir());
        rf::SceneFileErrors found;
        files.LoadTheme(rf::kThemeFile, found);
        rf::SceneBuild gym = files.Build("scenes/gym.json", found);
        benchmark::DoNotOptimize(gym.Roots().data());
        errors += found.size();
    }
    if (errors) state.SkipWithError("the gym's scene files have errors");
}
BENCHMARK(BM_GymSceneFromFiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
