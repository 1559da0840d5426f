// UILose: the lose panel, shown when the revive countdown runs out. It logs the loss, shows a
// fifth of the level's money reward and "Level n", and pays it (or five times it after a
// rewarded ad) without gems and without changing the level, then returns to the gym. A panel
// pays once.
#pragma once

#include "game/fight/level_reward.h"

namespace rf {

class UILose : public LevelRewardPanel {
    RF_COMPONENT(UILose)
public:
    static void Describe(Description<UILose>& d);

    /// A lost level pays this fraction of its reward (whole money, rounded down).
    static constexpr int kRewardDivisor = 5;

    void OnEnable() override;
    void Start() override;

    void ReturnToTraining();
    void BtnX5Money();
};

}  // namespace rf
