// EnemyFightStateManager and its four states: each hands the machine's calls to the enemy
// component of that state.
#include "game/fight/enemy_fight_state_manager.h"

#include "game/fight/enemy_boxing.h"
#include "game/fight/enemy_die.h"
#include "game/fight/enemy_merge.h"

namespace rf {

/// The enemy stands still (the player is down) until a revive restarts the fight.
class EnemyIdleState final : public BaseState<EnemyState> {
public:
    EnemyIdleState(EnemyState key, rf::StateManager<EnemyState>& m) : BaseState(key, m) {}
    void EnterState() override {}
    void ExiteState() override {}
    void UpdateState() override {}
    void LateUpdateState() override {}
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}
};

class EnemyMergeState final : public BaseState<EnemyState> {
public:
    EnemyMergeState(EnemyState key, rf::StateManager<EnemyState>& m) : BaseState(key, m), enemyMerge(m) {}
    void EnterState() override {
        if (EnemyMerge* e = enemyMerge.Get()) e->SetupEnemy();
    }
    void ExiteState() override {}
    void UpdateState() override {}
    void LateUpdateState() override {}
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}

private:
    StateBehaviour<EnemyMerge> enemyMerge;
};

class EnemyBoxingState final : public BaseState<EnemyState> {
public:
    EnemyBoxingState(EnemyState key, rf::StateManager<EnemyState>& m) : BaseState(key, m), enemyBoxing(m) {}
    void EnterState() override {
        if (EnemyBoxing* e = enemyBoxing.Get()) e->EnemySetup();
    }
    void ExiteState() override {
        if (EnemyBoxing* e = enemyBoxing.Get()) e->Staggered();
    }
    void UpdateState() override {
        if (EnemyBoxing* e = enemyBoxing.Get()) {
            e->FightInterval();
            e->Distancing();
        }
    }
    void LateUpdateState() override {}
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}

private:
    StateBehaviour<EnemyBoxing> enemyBoxing;
};

class EnemyDieState final : public BaseState<EnemyState> {
public:
    EnemyDieState(EnemyState key, rf::StateManager<EnemyState>& m) : BaseState(key, m), enemyDie(m) {}
    void EnterState() override {
        if (EnemyDie* e = enemyDie.Get()) e->Death();
    }
    void ExiteState() override {}
    void UpdateState() override {}
    void LateUpdateState() override {}
    void TriggerEnterState(Collider&) override {}
    void TriggerExitState(Collider&) override {}

private:
    StateBehaviour<EnemyDie> enemyDie;
};

RF_COMPONENT_IMPL(EnemyFightStateManager)

void EnemyFightStateManager::Describe(Description<EnemyFightStateManager>& d) {
    d.Field("CurrentState", &EnemyFightStateManager::CurrentKey);
}

void EnemyFightStateManager::Awake() {
    RegisterState<EnemyIdleState>(EnemyState::Idle);
    RegisterState<EnemyMergeState>(EnemyState::Merge);
    RegisterState<EnemyBoxingState>(EnemyState::Boxing);
    RegisterState<EnemyDieState>(EnemyState::Die);
    SetInitialState(EnemyState::Merge);
}

}  // namespace rf
