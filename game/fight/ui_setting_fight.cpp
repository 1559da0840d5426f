// UISettingFight: the plain way out of the fight.
#include "game/fight/ui_setting_fight.h"

#include "game/fight/level_reward.h"
#include "game/services/ad_manager.h"

namespace rf {

RF_COMPONENT_IMPL(UISettingFight)

void UISettingFight::Describe(Description<UISettingFight>& d) { d.Op("ExitToIdle", &UISettingFight::ExitToIdle); }

void UISettingFight::ExitToIdle() {
    if (AdManager* ads = AdManager::Instance.Get()) ads->ShowInter({}, {}, "UI setting");
    fight::ReturnToGym();
}

}  // namespace rf
