// One frame of the run's game logic (everything a frame runs but drawing) on scene 2 of a
// fresh install: while the boxer runs down the road, and while an item is being dragged over a
// full board; what a running frame allocates; and the road's chunk recycling on its own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/bench_support.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/world/road_spawner.h"
#include "game/content/game_content.h"
#include "game/core/event_dispatcher.h"
#include "game/core/player_pref_save.h"
#include "game/fight/player_fight_state_manager.h"
#include "game/game_session.h"
#include "game/run/merge_slot.h"

namespace {

using rfbench::kDt;
constexpr const char* kArea = "Canvas/Hud/MergeDisplay/MergeArea";

/// Scene 2 of a fresh install; `farEncounter` puts the spawn point so far ahead that the boxer
/// runs for as long as the benchmark lasts.
struct Run : rfbench::FreshSession {
    explicit Run(bool farEncounter) : FreshSession("rf_run_bench") {
        session->GetEngine().LoadSceneNow(2);
        if (farEncounter) Find("Road/EncounterSpawner")->transform()->SetLocalPosition({0, 0, 1e6f});
        Frames(60 * 6);
    }
    rf::SceneObject* Find(const std::string& path) {
        const std::size_t slash = path.find('/');
        rf::SceneObject* root = session->GetEngine().ActiveScene().FindRoot(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        rf::Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    int State() { return Find("Player")->GetComponent<rf::PlayerFightStateManager>()->CurrentKey(); }
};

void BM_RunFrameRunning(benchmark::State& state) {
    Run run(true);
    for (auto _ : state) run.session->Step(kDt);
    state.SetLabel(run.State() == static_cast<int>(rf::PlayerState::Move) ? "running" : "NOT RUNNING");
}
BENCHMARK(BM_RunFrameRunning)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// On the board with every slot filled, one item held and moved a little every frame: each
/// frame is a drag step (the lock test ran at the drag's start).
void BM_RunFrameDragging(benchmark::State& state) {
    Run run(false);
    rf::Transform* area = run.Find(kArea)->transform();
    const rf::Ref<rf::SceneObject> item3 = rf::GameContent::Current()->Templates().Item(3);
    for (int k = 0; k < area->ChildCount(); ++k)
        if (rf::SlotIsEmpty(*area->GetChild(k))) rf::Instantiate(*item3, area->GetChild(k), true);
    rf::EventDispatcher::Instance().PostEvent(rf::EventID::UpdateSlot, rf::EventParam{});
    run.session->Step(kDt);
    const rf::Vector2 from = rf::AsRect(area->GetChild(0))->ScreenRect().Center();
    const rf::Vector2 to = rf::AsRect(area->GetChild(5))->ScreenRect().Center();
    rf::Input::SetPointer(from, true);
    run.session->Step(kDt);
    rf::Input::SetPointer(from + (to - from) * 0.5f, true);
    run.session->Step(kDt);
    int i = 0;
    for (auto _ : state) {
        rf::Input::SetPointer(from + (to - from) * (0.3f + 0.4f * static_cast<float>(i++ % 32) / 32), true);
        run.session->Step(kDt);
    }
    const bool dragging = area->GetChild(0)->ChildCount() == 0;
    rf::Input::SetPointer(to, false);
    run.session->Step(kDt);
    state.SetLabel(run.State() == static_cast<int>(rf::PlayerState::Merge) && dragging ? "dragging" : "NOT DRAGGING");
}
BENCHMARK(BM_RunFrameDragging)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// Allocations per frame over 20 s of running (the road recycles a chunk every 1.2 s).
void BM_RunFrameAllocations(benchmark::State& state) {
    Run run(true);
    uint64_t frames = 0, allocs = 0;
    for (auto _ : state) {
        for (int i = 0; i < 60 * 20; ++i) {
            const uint64_t a0 = rfbench::Allocations();
            rfbench::CountAllocations(true);
            run.session->Step(kDt);
            rfbench::CountAllocations(false);
            allocs += rfbench::Allocations() - a0;
            ++frames;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_RunFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The road alone: a step of a fast road that recycles a chunk nearly every step.
void BM_RoadRecycling(benchmark::State& state) {
    rf::Engine engine;
    rf::Debug::SetConsole(false);
    auto chunk = rf::SceneObject::CreateDetached("Chunk");
    for (int i = 0; i < 8; ++i) rf::SceneObject::Create("Part", chunk->transform());
    auto* road = rf::SceneObject::Create("Road")->AddComponent<rf::RoadSpawner>();
    road->chunkTemplate = chunk.get();
    road->chunkCount = 10;
    road->chunkLength = 12;
    road->movingSpeed = 600;
    engine.Step(kDt);
    const long long before = road->Recycled();
    const uint64_t a0 = rfbench::Allocations();
    rfbench::CountAllocations(true);
    for (auto _ : state) road->Scroll(kDt);
    rfbench::CountAllocations(false);
    state.counters["recycled"] = static_cast<double>(road->Recycled() - before);
    state.counters["allocs"] = static_cast<double>(rfbench::Allocations() - a0);
}
BENCHMARK(BM_RoadRecycling)->Unit(benchmark::kNanosecond);

}  // namespace
