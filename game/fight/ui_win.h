// UIWin: the win panel. Shown when the run passes its last encounter: it logs the win with the
// level number before it advances, shows the level's money reward and "Level n", and pays the
// reward plus 10 gems (or five times the money plus 50 gems after a rewarded ad), advances the
// level and returns to the gym. A panel pays once.
#pragma once

#include "game/fight/level_reward.h"

namespace rf {

class UIWin : public LevelRewardPanel {
    RF_COMPONENT(UIWin)
public:
    static void Describe(Description<UIWin>& d);

    static constexpr double kGems = 10;

    void OnEnable() override;
    void Start() override;

    void ReturnToTraining();
    void BtnX5Money();
};

}  // namespace rf
