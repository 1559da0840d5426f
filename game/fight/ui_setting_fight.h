// UISettingFight: the fight's settings panel; its exit button goes back to the gym without a
// reward, after asking for a paced interstitial. The gear button opens the panel and its close
// button hides it again. While it is open the fight stands still: game time stops (both
// fighters, the enemy's next attack, every timer and tween of the scene), and it goes on
// where it was when the panel closes, however it closes.
#pragma once

#include "engine/core/component.h"

namespace rf {

class UISettingFight : public Component {
    RF_COMPONENT(UISettingFight)
public:
    static void Describe(Description<UISettingFight>& d);

    void ExitToIdle();
    void Open();
    void Close();

    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleBefore_ = 1;  // the time scale the panel found when it opened
};

}  // namespace rf
