// One frame of a fight's game logic (everything a frame runs but drawing) in the built scene 2 of
// a fresh install: the boxer armed against the first enemy, both fighters' health kept topped up
// so the fight never ends, the enemy attacking on its own rhythm and a punch tapped every half
// second, so the measured frames include impacts, sparks and damage numbers.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/fight/enemy_health_bar.h"
#include "game/fight/player_fight.h"
#include "game/fight/player_fight_state_manager.h"
#include "game/fight/player_health_bar.h"
#include "game/run/merge_obj.h"
#include "game/run/weapon_slot.h"

namespace {

using rfbench::kDt;
constexpr float kEndless = 1e9f;

struct Fight {
    rfbench::FreshSession fresh{"rf_fight_bench"};
    rf::GameSession* session = fresh.session.get();
    rf::Ref<rf::PlayerFight> fighter;

    Fight() {
        session->GetEngine().LoadSceneNow(2);
        rf::SceneObject* player = rf::SceneObject::FindWithTag("Player");
        auto* machine = player->GetComponent<rf::PlayerFightStateManager>();
        for (int i = 0; i < 60 * 10 && machine->CurrentKey() != static_cast<int>(rf::PlayerState::Merge); ++i)
            session->Step(kDt);
        // Arm with the first item on the board, as a drop on the weapon slot does.
        rf::Transform* area =
            session->GetEngine().ActiveScene().FindRoot("Canvas")->transform()->Find("Hud/MergeDisplay/MergeArea");
        auto* slot = session->GetEngine()
                         .ActiveScene()
                         .FindRoot("Canvas")
                         ->transform()
                         ->Find("Hud/MergeDisplay/WeaponSlot")
                         ->GetComponent<rf::WeaponSlot>();
        slot->DropItem(*area->GetChild(0)->GetChild(0)->GetComponent<rf::MergeObj>());
        fighter = player->GetComponent<rf::PlayerFight>();
        for (int i = 0; i < 60 * 3; ++i) Step(i);
    }
    void Step(int frame) {
        if (frame % 30 == 0) {
            if (rf::PlayerFight* f = fighter.Get()) f->BtnFight();
            for (rf::PlayerHealthBar* b : Bars<rf::PlayerHealthBar>()) b->totalHp = b->currentHp = kEndless;
            for (rf::EnemyHealthBar* b : Bars<rf::EnemyHealthBar>()) b->totalHp = b->currentHp = kEndless;
        }
        session->Step(kDt);
    }
    template <class B>
    std::vector<B*> Bars() {
        rf::SceneObject* canvas = session->GetEngine().ActiveScene().FindRoot("Canvas");
        return canvas ? canvas->GetComponentsInChildren<B>() : std::vector<B*>{};
    }
};

void BM_FightFrame(benchmark::State& state) {
    Fight fight;
    int frame = 0;
    for (auto _ : state) fight.Step(frame++);
    const bool fighting = fight.fighter && fight.fighter->pfsm &&
                          fight.fighter->pfsm->CurrentKey() == static_cast<int>(rf::PlayerState::Fight);
    state.SetLabel(fighting ? "fighting" : "NOT FIGHTING");
}
BENCHMARK(BM_FightFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
