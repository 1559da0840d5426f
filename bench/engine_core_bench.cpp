// Engine core costs: the per-frame dispatch to many components and one routine resumption.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace rf {
namespace {

class Ticker : public Component {
    RF_COMPONENT(Ticker)
public:
    static void Describe(Description<Ticker>&) {}
    int ticks = 0;
    void Update() override { ++ticks; }
};
RF_COMPONENT_IMPL(Ticker)

class Looper : public Component {
    RF_COMPONENT(Looper)
public:
    static void Describe(Description<Looper>&) {}
    long resumes = 0;
    Routine Loop() {
        for (;;) {
            co_await NextFrame();
            ++resumes;
        }
    }
};
RF_COMPONENT_IMPL(Looper)

// One frame with 1,000, 10,000 or 100,000 live components; the figure per component is the
// frame's time over their count, so a flat figure is cost in proportion to the work.
void BM_FrameDispatch(benchmark::State& state) {
    Debug::SetConsole(false);
    Engine engine;
    const int64_t count = state.range(0);
    for (int64_t i = 0; i < count; ++i) SceneObject::Create("t")->AddComponent<Ticker>();
    engine.Step(1.0f / 60);
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameDispatch)->Arg(1000)->Arg(10000)->Arg(100000);

// 1,000 routines resumed every frame; the figure per resumption is time / 1,000.
void BM_RoutineResume1k(benchmark::State& state) {
    Debug::SetConsole(false);
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        auto* l = SceneObject::Create("l")->AddComponent<Looper>();
        l->SetEnabled(false);  // keep the per-frame list out of the figure
        l->StartCoroutine(l->Loop());
    }
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["ns_per_resume"] = benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume1k);

}  // namespace
}  // namespace rf
