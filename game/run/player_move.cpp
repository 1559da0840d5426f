// PlayerMove: operations the state machine calls; their behaviour arrives with the run code.
#include "game/run/player_move.h"

namespace rf {

RF_COMPONENT_IMPL(PlayerMove)

void PlayerMove::Describe(Description<PlayerMove>& d) {
    d.Op("SpawnerTimer", &PlayerMove::SpawnerTimer);
    d.Op("MergeItemUpdate", &PlayerMove::MergeItemUpdate);
    d.Op("KeepMovingForward", &PlayerMove::KeepMovingForward);
}

void PlayerMove::SpawnerTimer() {}
void PlayerMove::MergeItemUpdate() {}
void PlayerMove::KeepMovingForward() {}
void PlayerMove::Encounter(Collider&) {}

}  // namespace rf
