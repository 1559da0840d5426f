// PlayerFightAction: one body form's punches landing. The punch clips call Fight (an ordinary
// impact), FightCritical (1.2 times the damage) and ComboBreaker (the next tap may come); the
// damage is the saved attack plus the held weapon's power. Sits on each form model.
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class Animator;

class PlayerFightAction : public Component {
    RF_COMPONENT(PlayerFightAction)
public:
    static void Describe(Description<PlayerFightAction>& d);

    static constexpr float kCriticalFactor = 1.2f;

    Ref<Transform> currentHand;
    Ref<SceneObject> weapon;
    float weaponDamage = 0;
    Ref<Animator> anim;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Fight();
    void FightCritical();
    void ComboBreaker();
    void WieldWeapon();
    void Disarm();

    /// The damage of an ordinary impact now.
    float Damage() const;
};

}  // namespace rf
