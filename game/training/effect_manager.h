// EffectManager: the gym's effect spawner. Copies the hit sparks next to the bag, the flying
// income numbers onto the HUD and the upgrade bursts onto the boxer, each removing itself,
// and holds the fire that burns while the power bar is full.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace rf {

class EffectManager : public Component {
    RF_COMPONENT(EffectManager)
public:
    static void Describe(Description<EffectManager>& d);

    /// The gym's effect manager, set when it is created (the last one created wins).
    static inline Ref<EffectManager> instance;

    Ref<SceneObject> upgradeHpVFX;
    Ref<SceneObject> upgradeAtkVFX;
    Ref<SceneObject> upgradeIncomeVFX;
    /// Index 0: an ordinary punch, 1: a full-power punch.
    std::vector<Ref<SceneObject>> hitVFX;
    Ref<SceneObject> fireVFX;
    /// The floating income number: a text element with its own flying behaviour.
    Ref<SceneObject> numberVFX;

    void Awake() override;
    void OnDestroy() override;

    void UpgradeHpEff(Transform* parent);
    void UpgradeAtkEff(Transform* parent);
    void UpgradeIncomeEff(Transform* parent);
    /// A spark beside the bag: status 0 ordinary, 1 full power.
    void HitEff(int status);
    /// "+amount" rising from the bag's place on the HUD.
    void IncomeGainEff(float incomeAmount);

private:
    void UpgradeEff(const Ref<SceneObject>& effect, Transform* parent, const char* what);
};

}  // namespace rf
