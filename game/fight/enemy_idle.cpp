// EnemyIdle: the switch to the idle state when the boxer falls.
#include "game/fight/enemy_idle.h"

#include "game/core/event_dispatcher_extension.h"
#include "game/fight/enemy_fight_state_manager.h"

namespace rf {

RF_COMPONENT_IMPL(EnemyIdle)

void EnemyIdle::Describe(Description<EnemyIdle>& d) {
    d.Ref("efsm", &EnemyIdle::efsm);
    d.Op("StateEnemyIdle", &EnemyIdle::StateEnemyIdle);
}

void EnemyIdle::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::EnemyIdle, &EnemyIdle::StateEnemyIdle);
}

void EnemyIdle::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, EventID::EnemyIdle, &EnemyIdle::StateEnemyIdle);
}

void EnemyIdle::StateEnemyIdle() {
    if (EnemyFightStateManager* m = efsm.Get()) m->TransitionToState(EnemyState::Idle, 0);
}

}  // namespace rf
