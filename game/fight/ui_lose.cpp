// UILose: the lose panel's reward and its two claims.
#include "game/fight/ui_lose.h"

#include "engine/ui/text.h"
#include "game/core/data_level.h"
#include "game/core/player_pref_save.h"
#include "game/fight/fight_common.h"
#include "game/fight/level_reward.h"
#include "game/services/ad_manager.h"
#include "game/services/analytic_manager.h"

namespace rf {

RF_COMPONENT_IMPL(UILose)

void UILose::Describe(Description<UILose>& d) {
    d.Ref("txtRewardAmount", &UILose::txtRewardAmount);
    d.Ref("txtLevel", &UILose::txtLevel);
    d.Field("RewardMoney", &UILose::RewardMoney);
    d.Field("claimed", &UILose::Claimed);
    d.Op("ReturnToTraining", &UILose::ReturnToTraining);
    d.Op("BtnX5Money", &UILose::BtnX5Money);
}

void UILose::OnEnable() {
    AnalyticManager::LogEventLoseLevel(PlayerPrefSave::LevelCurrent());
    if (PlayerPrefSave::TutorialShow() == 0) AnalyticManager::LogEventTutorialLose();
    fight::PlaySound(fight::kSoundLosePanel);
}

void UILose::Start() {
    const Level* level = fight::CurrentLevel();
    RewardMoney = level ? level->moneyReward / kRewardDivisor : 0;
    fight::ShowRewardLabels(txtRewardAmount.Get(), txtLevel.Get(), RewardMoney);
}

void UILose::ReturnToTraining() {
    if (claimed_) return;
    claimed_ = true;
    if (AdManager* ads = AdManager::Instance.Get()) ads->ShowInterUnbound({}, {}, "Lose level");
    fight::GrantReward(RewardMoney, 0);
    fight::ReturnToGym();
    AnalyticManager::LogEventAdsAddMoneyResult();
}

void UILose::BtnX5Money() {
    if (claimed_) return;
    AdManager* ads = AdManager::Instance.Get();
    if (!ads) {
        fight::NotifyAdFailed();
        return;
    }
    Ref<UILose> self(this);
    ads->ShowReward(
        [self] {
            UILose* panel = self.Get();
            if (!panel || panel->claimed_) return;
            panel->claimed_ = true;
            fight::GrantReward(static_cast<double>(fight::kAdRewardFactor) * panel->RewardMoney, 0);
            AnalyticManager::LogEventRewardX2Lose();
            fight::ReturnToGym();
        },
        [] { fight::NotifyAdFailed(); }, "UI Win");
}

}  // namespace rf
