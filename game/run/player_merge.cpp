// PlayerMerge: operations the state machine calls; their behaviour arrives with the run code.
#include "game/run/player_merge.h"

namespace rf {

RF_COMPONENT_IMPL(PlayerMerge)

void PlayerMerge::Describe(Description<PlayerMerge>& d) {
    d.Op("SetupPlayer", &PlayerMerge::SetupPlayer);
    d.Op("ShowWeaponBtn", &PlayerMerge::ShowWeaponBtn);
    d.Op("ActiveWeaponSlot", &PlayerMerge::ActiveWeaponSlot);
}

void PlayerMerge::SetupPlayer() {}
void PlayerMerge::ShowWeaponBtn() {}
void PlayerMerge::ActiveWeaponSlot() {}

}  // namespace rf
