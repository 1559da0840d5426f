// EnemyBoxing: operations the state machine calls; their behaviour arrives with the fight code.
#include "game/fight/enemy_boxing.h"

namespace rf {

RF_COMPONENT_IMPL(EnemyBoxing)

void EnemyBoxing::Describe(Description<EnemyBoxing>& d) {
    d.Op("EnemySetup", &EnemyBoxing::EnemySetup);
    d.Op("Staggered", &EnemyBoxing::Staggered);
    d.Op("FightInterval", &EnemyBoxing::FightInterval);
    d.Op("Distancing", &EnemyBoxing::Distancing);
}

void EnemyBoxing::EnemySetup() {}
void EnemyBoxing::Staggered() {}
void EnemyBoxing::FightInterval() {}
void EnemyBoxing::Distancing() {}

}  // namespace rf
