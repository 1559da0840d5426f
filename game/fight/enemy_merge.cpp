// EnemyMerge: operations the state machine calls; their behaviour arrives with the fight code.
#include "game/fight/enemy_merge.h"

namespace rf {

RF_COMPONENT_IMPL(EnemyMerge)

void EnemyMerge::Describe(Description<EnemyMerge>& d) {
    d.Op("SetupEnemy", &EnemyMerge::SetupEnemy);
}

void EnemyMerge::SetupEnemy() {}

}  // namespace rf
