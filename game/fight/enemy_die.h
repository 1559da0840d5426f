// EnemyDie: an enemy's death and removal. Driven by EnemyDieState; filled in with the enemy fighter.
#pragma once

#include "engine/core/component.h"

namespace rf {

class EnemyDie : public Component {
    RF_COMPONENT(EnemyDie)
public:
    static void Describe(Description<EnemyDie>& d);

    void Death();
};

}  // namespace rf
