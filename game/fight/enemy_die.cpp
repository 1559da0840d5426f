// EnemyDie: the switch to the death state and the enemy's removal.
#include "game/fight/enemy_die.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/core/data_level.h"
#include "game/core/event_dispatcher_extension.h"
#include "game/fight/enemy_fight_state_manager.h"
#include "game/fight/fight_common.h"

namespace rf {

RF_COMPONENT_IMPL(EnemyDie)

void EnemyDie::Describe(Description<EnemyDie>& d) {
    d.Ref("efsm", &EnemyDie::efsm);
    d.Op("EnemyDeath", &EnemyDie::EnemyDeath);
    d.Op("Death", &EnemyDie::Death);
}

void EnemyDie::OnEnable() {
    EventDispatcherExtension::RegisterListener(this, EventID::EnemyDeath, &EnemyDie::EnemyDeath);
}

void EnemyDie::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, EventID::EnemyDeath, &EnemyDie::EnemyDeath);
}

void EnemyDie::EnemyDeath() {
    if (EnemyFightStateManager* m = efsm.Get()) m->TransitionToState(EnemyState::Die, 0);
}

void EnemyDie::Death() {
    EventDispatcherExtension::PostEvent(this, EventID::UpdateLevelDisplay);
    if (Level* level = fight::CurrentLevel(); level && !level->enemyLevel.empty()) {
        std::vector<int>& queue = level->enemyLevel;
        queue.erase(std::find(queue.begin(), queue.end(), queue.front()));
    }
    Destroy(gameObject());
}

}  // namespace rf
