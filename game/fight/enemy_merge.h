// EnemyMerge: an enemy waiting while the player merges: its appearance and health bar. Driven by
// EnemyMergeState; filled in with the enemy fighter.
#pragma once

#include "engine/core/component.h"

namespace rf {

class EnemyMerge : public Component {
    RF_COMPONENT(EnemyMerge)
public:
    static void Describe(Description<EnemyMerge>& d);

    void SetupEnemy();
};

}  // namespace rf
