// PlayerLose: operations the state machine calls; their behaviour arrives with the fight code.
#include "game/fight/player_lose.h"

namespace rf {

RF_COMPONENT_IMPL(PlayerLose)

void PlayerLose::Describe(Description<PlayerLose>& d) {
    d.Op("PopupLose", &PlayerLose::PopupLose);
}

void PlayerLose::PopupLose() {}

}  // namespace rf
