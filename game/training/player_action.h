// PlayerAction: the impact moments of a body-form model's clips. The form's animator calls
// these by name from its clip events; no code calls them.
#pragma once

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace rf {

class Animator;
class PlayerStateManager;

class PlayerAction : public Component {
    RF_COMPONENT(PlayerAction)
public:
    static void Describe(Description<PlayerAction>& d);

    Ref<Animator> punchingBagAnim;
    Ref<Transform> punchingBag;  // kept for the scene; nothing reads it
    Ref<PlayerStateManager> psm;

    /// A blow lands: the bag bounces, the hit sound and spark play (full-power ones in a combo).
    void Hit();
    /// An ordinary blow pays the income (doubled by the booster).
    void EarnSomeMoney();
    /// A combo blow pays fifty times the income.
    void EarnSomeBigMoney();
    /// The combo clip has ended.
    void EndingCombo();

private:
    bool InFullPower() const;
    void Earn(float amount);
};

}  // namespace rf
