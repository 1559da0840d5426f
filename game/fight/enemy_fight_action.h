// EnemyFightAction: one enemy form's punches landing. The attack clips call Fight or
// FightCritical at impact (the same for an enemy): the damage is the held weapon's power plus
// the attack of the current level's enemy row; the boxer loses health only with his shield
// down, always reacts, and the enemy's attack rhythm goes back to slow. Sits on each form model.
#pragma once

#include "engine/core/component.h"

namespace rf {

class WeaponStat;

class EnemyFightAction : public Component {
    RF_COMPONENT(EnemyFightAction)
public:
    static void Describe(Description<EnemyFightAction>& d);

    Ref<Transform> currentHand;
    Ref<WeaponStat> currentWeapon;

    void Start() override;

    void Fight();
    void FightCritical();
    /// The clips may call it; an enemy's combo has nothing to release.
    void ComboBreaker();

    /// The damage of an impact now.
    float Damage();
};

}  // namespace rf
