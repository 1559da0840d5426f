// PlayerFight: operations the state machine calls; their behaviour arrives with the fight code.
#include "game/fight/player_fight.h"

namespace rf {

RF_COMPONENT_IMPL(PlayerFight)

void PlayerFight::Describe(Description<PlayerFight>& d) {
    d.Op("GetAnimator", &PlayerFight::GetAnimator);
    d.Op("Distancing", &PlayerFight::Distancing);
}

void PlayerFight::GetAnimator() {}
void PlayerFight::Distancing() {}

}  // namespace rf
