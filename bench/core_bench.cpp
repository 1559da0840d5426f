// Costs of the game's foundation on hot paths: a post to eight listeners, the abbreviated
// amount text shown by every counter, and the saved money read every frame.
#include <benchmark/benchmark.h>

#include <array>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/store/settings_store.h"
#include "game/core/currency_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/player_pref_save.h"

namespace rf {
namespace {

class BenchEar : public Component {
    RF_COMPONENT(BenchEar)
public:
    static void Describe(Description<BenchEar>&) {}
    float total = 0;
    void HitEnemy(const EventParam& p) { total += p.AsFloat(); }
};
RF_COMPONENT_IMPL(BenchEar)

void BM_CorePostEventEightListeners(benchmark::State& state) {
    Debug::SetConsole(false);
    Engine engine;
    EventDispatcher& bus = EventDispatcher::Instance();
    std::array<BenchEar*, 8> ears{};
    for (auto& e : ears) {
        e = SceneObject::Create("ear")->AddComponent<BenchEar>();
        bus.RegisterListener(EventID::HitEnemy, e, &BenchEar::HitEnemy);
    }
    for (auto _ : state) bus.PostEvent(EventID::HitEnemy, 1.5f);
    benchmark::DoNotOptimize(ears[7]->total);
}
BENCHMARK(BM_CorePostEventEightListeners);

void BM_CoreConvert(benchmark::State& state) {
    const double amounts[] = {999.99, 1150, 12345, 999500, 1.5e6, 2.5e9, 7.77e17, 1e90};
    std::size_t i = 0;
    for (auto _ : state) {
        std::string s = CurrencyManager::Convert(amounts[i++ & 7]);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_CoreConvert);

void BM_CoreMoneyRead(benchmark::State& state) {
    PlayerPrefs::Install(nullptr);
    PlayerPrefSave::SetMoney(1234567.89012345);
    for (auto _ : state) {
        double m = PlayerPrefSave::Money();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_CoreMoneyRead);

}  // namespace
}  // namespace rf
