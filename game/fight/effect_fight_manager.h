// EffectFightManager: the fight scene's effect spawner. Hit sparks land beside the struck
// fighter at a random height and depth, the heal effect rises at the boxer, and the damage
// numbers appear on the merge and fight screen: the boxer's left of centre, the enemy's right.
// Every spawned object removes itself (sparks after 2 s, numbers through their DamageEffMove).
#pragma once

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class EffectFightManager : public Component {
    RF_COMPONENT(EffectFightManager)
public:
    static void Describe(Description<EffectFightManager>& d);

    /// The fight scene's effect manager, set when it is created (the last one created wins).
    static inline Ref<EffectFightManager> instance;

    static constexpr float kEffectLife = 2.0f;

    Ref<SceneObject> hitVFX;
    Ref<SceneObject> hitCritVFX;
    Ref<SceneObject> hitEVFX;
    Ref<SceneObject> damageAmount;
    Ref<SceneObject> damageEnemyAmount;
    Ref<SceneObject> healVFX;

    void Awake() override;
    void OnDestroy() override;

    void PlayerHitEff(Transform* pos);
    void EnemyHitEff(Transform* pos);
    void EnemyHitCritEff(Transform* pos);
    void HealEffect(Transform* pos);
    void PlayerDamageVFX(float damage);
    void EnemyDamageVFX(float damage);

    /// The text of a damage number: the damage raised to a whole number, formatted.
    static std::string DamageText(float damage);

private:
    SceneObject* Spawn(const Ref<SceneObject>& tmpl, Transform* parent, Vector3 local, const char* what);
    void HitEff(const Ref<SceneObject>& tmpl, Transform* pos, float side, const char* what);
    void DamageNumber(const Ref<SceneObject>& tmpl, float damage, Vector2 place, const char* what);
};

}  // namespace rf
