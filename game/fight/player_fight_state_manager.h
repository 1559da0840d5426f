// PlayerFightStateManager: the run-and-fight boxer's machine. It holds Move, Merge, Fight, Win
// and Lose and starts in Move; PlayerMove, PlayerMerge, PlayerFight, PlayerWin and PlayerLose
// must sit on its object.
#pragma once

#include "game/core/player_state.h"
#include "game/core/state_manager.h"

namespace rf {

class PlayerFightStateManager : public StateManager<PlayerState> {
    RF_COMPONENT(PlayerFightStateManager)
public:
    static void Describe(Description<PlayerFightStateManager>& d);
    void Awake() override;
};

}  // namespace rf
