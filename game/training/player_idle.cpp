// PlayerIdle: no fields, no behaviour, no per-frame calls.
#include "game/training/player_idle.h"

namespace rf {

RF_COMPONENT_IMPL(PlayerIdle)

void PlayerIdle::Describe(Description<PlayerIdle>& d) { d.Passive(); }

}  // namespace rf
