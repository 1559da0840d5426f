// EnemyDie: operations the state machine calls; their behaviour arrives with the fight code.
#include "game/fight/enemy_die.h"

namespace rf {

RF_COMPONENT_IMPL(EnemyDie)

void EnemyDie::Describe(Description<EnemyDie>& d) {
    d.Op("Death", &EnemyDie::Death);
}

void EnemyDie::Death() {}

}  // namespace rf
