// PlayerFullPower: operations the state machine calls; their behaviour arrives with the training code.
#include "game/training/player_full_power.h"

namespace rf {

RF_COMPONENT_IMPL(PlayerFullPower)

void PlayerFullPower::Describe(Description<PlayerFullPower>& d) {
    d.Op("PowerMove", &PlayerFullPower::PowerMove);
}

void PlayerFullPower::PowerMove() {}

}  // namespace rf
