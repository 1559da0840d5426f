// Cost of a frame's tween phase: 1,000 running tweens (endless yoyo loops, so the count stays
// steady) advanced by one engine step. Goal: at most 50 µs a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace {

void BM_Tween1000Running(benchmark::State& state) {
    rf::Debug::SetConsole(false);
    rf::Engine engine;
    std::vector<rf::Transform*> ts;
    for (int i = 0; i < 1000; ++i) ts.push_back(rf::SceneObject::Create("T")->transform());
    const rf::Ease eases[] = {rf::Ease::Linear, rf::Ease::OutQuad, rf::Ease::OutBack, rf::Ease::InOutSine};
    for (int i = 0; i < 1000; ++i) {
        rf::Transform* t = ts[i];
        rf::Tween tw = (i % 3 == 0)   ? rf::Tween::LocalMoveY(t, 2.0f, 0.5f + i * 0.001f)
                       : (i % 3 == 1) ? rf::Tween::Scale(t, 1.2f, 1.0f)
                                      : rf::Tween::Move(t, rf::Vector3(1, 2, 3), 0.7f);
        tw.SetEase(eases[i % 4]).SetLoops(-1, rf::LoopType::Yoyo).SetUpdate(i % 2 == 0);
    }
    engine.Step(1.0f / 60);
    for (auto _ : state) engine.Step(1.0f / 60);
    state.counters["tweens"] = static_cast<double>(rf::Tween::Manager().ActiveCount());
}
BENCHMARK(BM_Tween1000Running)->Unit(benchmark::kMicrosecond);

}  // namespace
