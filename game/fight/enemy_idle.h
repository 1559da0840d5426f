// EnemyIdle: the enemy stands still while the boxer is down, until a revive restarts the
// fight. Listens for the player's fall and moves the enemy's machine to its idle state.
#pragma once

#include "engine/core/component.h"

namespace rf {

class EnemyFightStateManager;

class EnemyIdle : public Component {
    RF_COMPONENT(EnemyIdle)
public:
    static void Describe(Description<EnemyIdle>& d);

    Ref<EnemyFightStateManager> efsm;

    void OnEnable() override;
    void OnDisable() override;
    void StateEnemyIdle();
};

}  // namespace rf
