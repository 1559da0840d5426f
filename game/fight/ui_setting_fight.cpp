// UISettingFight: the plain way out of the fight.
#include "game/fight/ui_setting_fight.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "game/fight/level_reward.h"
#include "game/services/ad_manager.h"

namespace rf {

RF_COMPONENT_IMPL(UISettingFight)

void UISettingFight::Describe(Description<UISettingFight>& d) {
    d.Op("ExitToIdle", &UISettingFight::ExitToIdle);
    d.Op("Open", &UISettingFight::Open);
    d.Op("Close", &UISettingFight::Close);
}

void UISettingFight::Open() { gameObject()->SetActive(true); }
void UISettingFight::Close() { gameObject()->SetActive(false); }

void UISettingFight::OnEnable() {
    scaleBefore_ = Time::TimeScale();
    Time::SetTimeScale(0);
}

void UISettingFight::OnDisable() { Time::SetTimeScale(scaleBefore_); }

void UISettingFight::ExitToIdle() {
    if (AdManager* ads = AdManager::Instance.Get()) ads->ShowInter({}, {}, "UI setting");
    fight::ReturnToGym();
}

}  // namespace rf
