// UILose: the lose panel, shown when the revive countdown runs out. It logs the loss, shows a
// fifth of the level's money reward and "Level n", and pays it (or five times it after a
// rewarded ad) without gems and without changing the level, then returns to the gym. A panel
// pays once.
#pragma once

#include "engine/core/component.h"

namespace rf {

class Text;

class UILose : public Component {
    RF_COMPONENT(UILose)
public:
    static void Describe(Description<UILose>& d);

    /// A lost level pays this fraction of its reward (whole money, rounded down).
    static constexpr int kRewardDivisor = 5;

    Ref<Text> txtRewardAmount;
    Ref<Text> txtLevel;
    int RewardMoney = 0;

    void OnEnable() override;
    void Start() override;

    void ReturnToTraining();
    void BtnX5Money();

    bool Claimed() const { return claimed_; }

private:
    bool claimed_ = false;
};

}  // namespace rf
