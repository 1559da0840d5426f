// Pointer hit test over a board-sized UI: 500 elements on one canvas (25 panels of 19 images).
// The miss and the bottom hit both visit every element; the layout pass runs once per frame.
#include <benchmark/benchmark.h>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace {

struct Board {
    rf::Engine engine;
    rf::RectTransform* canvas = nullptr;
    rf::RectTransform* bottom = nullptr;
    int elements = 0;

    Board() {
        rf::Screen::SetSize(1080, 1920);
        rf::SceneObject* c = rf::SceneObject::CreateWith<rf::RectTransform>("Canvas");
        c->AddComponent<rf::CanvasScaler>();
        c->AddComponent<rf::Canvas>();
        canvas = rf::AsRect(c->transform());
        for (int p = 0; p < 25; ++p) {
            rf::SceneObject* panel = rf::SceneObject::CreateWith<rf::RectTransform>("Panel", canvas);
            auto* prt = rf::AsRect(panel->transform());
            prt->SetSizeDelta({200, 300});
            prt->SetAnchoredPosition({-400.0f + (p % 5) * 200, -600.0f + (p / 5) * 300});
            panel->AddComponent<rf::Image>();
            ++elements;
            if (!bottom) bottom = prt;
            for (int i = 0; i < 19; ++i) {
                rf::SceneObject* e = rf::SceneObject::CreateWith<rf::RectTransform>("Item", prt);
                auto* ert = rf::AsRect(e->transform());
                ert->SetSizeDelta({30, 30});
                ert->SetAnchoredPosition({-80.0f + (i % 5) * 40, 100.0f - (i / 5) * 40});
                e->AddComponent<rf::Image>();
                ++elements;
            }
        }
        engine.Step(1.0f / 60);
    }
};

void BM_UiHitTestMiss500(benchmark::State& state) {
    Board b;
    auto& es = b.engine.GetSystem<rf::EventSystem>();
    const rf::Vector2 px{1079, 5};  // outside every panel
    for (auto _ : state) benchmark::DoNotOptimize(es.Raycast(px));
    state.counters["elements"] = b.elements;
}
BENCHMARK(BM_UiHitTestMiss500);

void BM_UiHitTestBottomPanel500(benchmark::State& state) {
    Board b;
    auto& es = b.engine.GetSystem<rf::EventSystem>();
    const rf::Vector2 px = b.bottom->ScreenRect().Min() + rf::Vector2(2, 2);  // the first panel's corner
    if (es.Raycast(px) != b.bottom->gameObject()) state.SkipWithError("wrong hit");
    for (auto _ : state) benchmark::DoNotOptimize(es.Raycast(px));
}
BENCHMARK(BM_UiHitTestBottomPanel500);

void BM_UiLayoutPass500(benchmark::State& state) {
    Board b;
    auto& es = b.engine.GetSystem<rf::EventSystem>();
    for (auto _ : state) es.UpdateLayouts();
}
BENCHMARK(BM_UiLayoutPass500);

void BM_UiEventSystemTick500(benchmark::State& state) {
    Board b;
    auto& es = b.engine.GetSystem<rf::EventSystem>();
    rf::Input::SetPointer({540, 960}, false);
    for (auto _ : state) es.Tick();
}
BENCHMARK(BM_UiEventSystemTick500);

// Ending one object that carries N images (as a scene's end or a Destroy does): the time per
// image stays flat as N grows, where a search for the next graphic on every removal made it
// grow with N.
void BM_UiEndObjectWithManyImages(benchmark::State& state) {
    rf::Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        rf::SceneObject* o = rf::SceneObject::CreateWith<rf::RectTransform>("Slot");
        for (int64_t i = 0; i < state.range(0); ++i) o->AddComponent<rf::Image>();
        engine.Step(1.0f / 60);
        state.ResumeTiming();
        rf::Destroy(o);
        engine.Step(1.0f / 60);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UiEndObjectWithManyImages)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
