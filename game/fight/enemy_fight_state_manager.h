// EnemyFightStateManager: each enemy's machine. It holds Idle, Merge, Boxing and Die and
// starts in Merge; EnemyMerge, EnemyBoxing and EnemyDie must sit on its object.
#pragma once

#include "game/core/enemy_state.h"
#include "game/core/state_manager.h"

namespace rf {

class EnemyFightStateManager : public StateManager<EnemyState> {
    RF_COMPONENT(EnemyFightStateManager)
public:
    static void Describe(Description<EnemyFightStateManager>& d);
    void Awake() override;
};

}  // namespace rf
