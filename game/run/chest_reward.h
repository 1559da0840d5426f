// The chest on the road: ChestReward on the encounter (shakes when the boxer touches it, hides
// itself 3 s after a reward was picked) and ChestRewardAnim on its animated model (the end of
// the shake opens the reward panel).
#pragma once

#include "engine/core/component.h"

namespace rf {

class Animator;
class EventParam;

class ChestReward : public Component {
    RF_COMPONENT(ChestReward)
public:
    static void Describe(Description<ChestReward>& d);

    static constexpr float kHideDelay = 3;

    Ref<Animator> anim;

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;

    void ChestOff(const EventParam& obj);
    void NoMoreChest();
};

class ChestRewardAnim : public Component {
    RF_COMPONENT(ChestRewardAnim)
public:
    static void Describe(Description<ChestRewardAnim>& d);

    /// Called by the chest's "Shake" clip: shows the reward panel.
    void Open();
};

}  // namespace rf
