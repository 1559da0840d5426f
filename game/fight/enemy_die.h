// EnemyDie: the end of a defeated enemy. A second after its health ran out it tells the merge
// screen's level display, takes its entry off the front of the level's enemy queue (so the next
// encounter takes the next row) and removes itself. Driven by EnemyDieState.
#pragma once

#include "engine/core/component.h"

namespace rf {

class EnemyFightStateManager;

class EnemyDie : public Component {
    RF_COMPONENT(EnemyDie)
public:
    static void Describe(Description<EnemyDie>& d);

    Ref<EnemyFightStateManager> efsm;

    void OnEnable() override;
    void OnDisable() override;

    void EnemyDeath();
    void Death();
};

}  // namespace rf
