// UISettingFight: the fight's settings panel; its exit button goes back to the gym without a
// reward, after asking for a paced interstitial. The gear button opens the panel and its close
// button hides it again.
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
};

}  // namespace rf
