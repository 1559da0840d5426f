// PlayerBoxing: operations the state machine calls; their behaviour arrives with the training code.
#include "game/training/player_boxing.h"

namespace rf {

RF_COMPONENT_IMPL(PlayerBoxing)

void PlayerBoxing::Describe(Description<PlayerBoxing>& d) {
    d.Field("firstSetup", &PlayerBoxing::firstSetup);
    d.Op("SetupPlayer", &PlayerBoxing::SetupPlayer);
    d.Op("SetupPunchingBag", &PlayerBoxing::SetupPunchingBag);
    d.Op("PowerBarDropRate", &PlayerBoxing::PowerBarDropRate);
    d.Op("PowerfullLoad", &PlayerBoxing::PowerfullLoad);
    d.Op("UpdateForm", &PlayerBoxing::UpdateForm);
    d.Op("UpdateBag", &PlayerBoxing::UpdateBag);
    d.Op("EmptyPowerBar", &PlayerBoxing::EmptyPowerBar);
}

void PlayerBoxing::SetupPlayer() {}
void PlayerBoxing::SetupPunchingBag() {}
void PlayerBoxing::PowerBarDropRate() {}
void PlayerBoxing::PowerfullLoad() {}
void PlayerBoxing::UpdateForm() {}
void PlayerBoxing::UpdateBag() {}
void PlayerBoxing::EmptyPowerBar() {}

}  // namespace rf
