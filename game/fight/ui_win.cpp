// UIWin: the win panel's reward and its two claims.
#include "game/fight/ui_win.h"

#include "engine/ui/text.h"
#include "game/core/data_level.h"
#include "game/core/player_pref_save.h"
#include "game/fight/fight_common.h"
#include "game/fight/level_reward.h"
#include "game/services/ad_manager.h"
#include "game/services/analytic_manager.h"

namespace rf {

RF_COMPONENT_IMPL(UIWin)

void UIWin::Describe(Description<UIWin>& d) {
    d.Ref("txtRewardAmount", &UIWin::txtRewardAmount);
    d.Ref("txtLevel", &UIWin::txtLevel);
    d.Field("RewardMoney", &UIWin::RewardMoney);
    d.Field("claimed", &UIWin::Claimed);
    d.Op("ReturnToTraining", &UIWin::ReturnToTraining);
    d.Op("BtnX5Money", &UIWin::BtnX5Money);
}

void UIWin::OnEnable() {
    AnalyticManager::LogEventWinLevel(PlayerPrefSave::LevelCurrent());
    if (PlayerPrefSave::TutorialShow() == 0) AnalyticManager::LogEventTutorialWin();
    fight::PlaySound(fight::kSoundWinPanel);
}

void UIWin::Start() {
    const Level* level = fight::CurrentLevel();
    RewardMoney = level ? level->moneyReward : 0;
    fight::ShowRewardLabels(txtRewardAmount.Get(), txtLevel.Get(), RewardMoney);
}

void UIWin::ReturnToTraining() {
    if (claimed_) return;
    claimed_ = true;
    if (AdManager* ads = AdManager::Instance.Get()) ads->ShowInterUnbound({}, {}, "Win level");
    fight::GrantReward(RewardMoney, kGems);
    PlayerPrefSave::SetLevelCurrent(PlayerPrefSave::LevelCurrent() + 1);
    fight::ReturnToGym();
    AnalyticManager::LogEventAdsAddMoneyResult();
}

void UIWin::BtnX5Money() {
    if (claimed_) return;
    AdManager* ads = AdManager::Instance.Get();
    if (!ads) {
        fight::NotifyAdFailed();
        return;
    }
    Ref<UIWin> self(this);
    ads->ShowReward(
        [self] {
            UIWin* panel = self.Get();
            if (!panel || panel->claimed_) return;
            panel->claimed_ = true;
            fight::GrantReward(static_cast<double>(fight::kAdRewardFactor) * panel->RewardMoney, kAdGems);
            PlayerPrefSave::SetLevelCurrent(PlayerPrefSave::LevelCurrent() + 1);
            AnalyticManager::LogEventRewardX2Win();
            fight::ReturnToGym();
        },
        [] { fight::NotifyAdFailed(); }, "UI Win");
}

}  // namespace rf
