// EnemyBoxing: an enemy boxing: its attack loop, stagger and distance keeping. Driven by
// EnemyBoxingState; filled in with the enemy fighter.
#pragma once

#include "engine/core/component.h"

namespace rf {

class EnemyBoxing : public Component {
    RF_COMPONENT(EnemyBoxing)
public:
    static void Describe(Description<EnemyBoxing>& d);

    void EnemySetup();
    void Staggered();
    void FightInterval();
    void Distancing();
};

}  // namespace rf
