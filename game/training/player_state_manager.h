// PlayerStateManager: the gym boxer's machine. It holds Idle, Boxing and FullPower and starts
// in Boxing; the gym's components (PlayerBoxing, PlayerFullPower) must sit on its object.
#pragma once

#include "game/core/player_state.h"
#include "game/core/state_manager.h"

namespace rf {

class PlayerStateManager : public StateManager<PlayerState> {
    RF_COMPONENT(PlayerStateManager)
public:
    static void Describe(Description<PlayerStateManager>& d);
    void Awake() override;
};

}  // namespace rf
