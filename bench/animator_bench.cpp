// Cost of one animator frame: a looping clip with 20 events (each calling an operation by name
// on a component of the object) and two pose curves. Goal: at most 1 µs a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace {

class AnimatorBenchReceiver : public rf::Component {
    RF_COMPONENT(AnimatorBenchReceiver)
public:
    static void Describe(rf::Description<AnimatorBenchReceiver>& d) {
        d.Op("Hit", &AnimatorBenchReceiver::Hit);
        d.Op("Earn", &AnimatorBenchReceiver::Earn);
    }
    void Hit() { ++hits; }
    void Earn(int n) { hits += n; }
    long hits = 0;
};
RF_COMPONENT_IMPL(AnimatorBenchReceiver)

void BM_Animator20Events(benchmark::State& state) {
    rf::Debug::SetConsole(false);
    rf::Engine engine;
    rf::Json events = rf::Json::array();
    for (int i = 0; i < 20; ++i) {
        rf::Json e = {{"time", i * 0.05}, {"op", i % 2 ? "Hit" : "Earn"}};
        if (i % 2 == 0) e["int"] = 1;
        events.push_back(e);
    }
    rf::Json doc = {
        {"entry", "Punch"},
        {"states",
         {{{"name", "Punch"},
           {"clip",
            {{"length", 1.0},
             {"loop", true},
             {"events", events},
             {"curves",
              {{{"path", "Arm"}, {"property", "localPosition.z"}, {"keys", {{0, 0}, {0.5, 1}, {1, 0}}}},
               {{"path", "Arm"},
                {"property", "localEulerAngles.x"},
                {"interpolation", "smooth"},
                {"keys", {{0, 0}, {0.5, 30}, {1, 0}}}}}}}}}}},
    };
    auto load = rf::ParseAnimatorController(doc, "bench.json");
    if (!load.controller) {
        state.SkipWithError(load.errors.front().ToString().c_str());
        return;
    }
    rf::SceneObject* root = rf::SceneObject::Create("Boxer");
    rf::SceneObject::Create("Arm", root->transform());
    auto* receiver = root->AddComponent<AnimatorBenchReceiver>();
    auto* anim = root->AddComponent<rf::Animator>(load.controller);
    anim->Advance(1.0f / 60);
    for (auto _ : state) anim->Advance(1.0f / 60);
    state.counters["eventsPerFrame"] =
        benchmark::Counter(static_cast<double>(receiver->hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Animator20Events)->Unit(benchmark::kNanosecond);

}  // namespace
