// PlayerWin: operations the state machine calls; their behaviour arrives with the fight code.
#include "game/fight/player_win.h"

namespace rf {

RF_COMPONENT_IMPL(PlayerWin)

void PlayerWin::Describe(Description<PlayerWin>& d) {
    d.Op("PopupWin", &PlayerWin::PopupWin);
}

void PlayerWin::PopupWin() {}

}  // namespace rf
