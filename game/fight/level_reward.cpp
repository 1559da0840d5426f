// The result panels' labels, grants and the way back to the gym.
#include "game/fight/level_reward.h"

#include <fmt/format.h>

#include "engine/core/messages.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text.h"
#include "game/core/currency_manager.h"
#include "game/core/player_pref_save.h"
#include "game/fight/fight_common.h"
#include "game/meta/audio_manager.h"
#include "game/meta/noti_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/analytic_manager.h"
#include "game/ui/coin_flight.h"

namespace rf {

namespace fight {

void ReturnToGym() { SceneManager::LoadScene(SceneManager::ActiveSceneIndex() - 1); }

void NotifyAdFailed() { NotiManager::Notify(kAdFailedNotice); }

}  // namespace fight

void LevelRewardPanel::ShowReward(int reward, double gems) {
    RewardMoney = reward;
    if (Text* amount = txtRewardAmount.Get()) amount->text = fmt::format("+{}", CurrencyManager::Convert(reward));
    if (SceneObject* row = gemReward.Get()) row->SetActive(gems > 0);
    if (Text* amount = txtGemAmount.Get()) amount->text = fmt::format("+{}", CurrencyManager::Convert(gems));
    if (Text* level = txtLevel.Get()) level->text = TrFormat("Level {0}", PlayerPrefSave::LevelCurrent() + 1);
}

void LevelRewardPanel::Grant(double money, double gems, bool nextLevel) {
    claimed_ = true;
    PlaySound(fight::kSoundClaim);
    CurrencyManager::OnChangeMoney(money);
    if (money > 0) CoinFlight::Request();  // the coins stream into the gym's counter
    if (gems != 0) CurrencyManager::OnChangeGem(gems);
    if (nextLevel) PlayerPrefSave::SetLevelCurrent(PlayerPrefSave::LevelCurrent() + 1);
}

void LevelRewardPanel::PlainClaim(const Terms& terms) {
    if (claimed_ || adPending_) return;
    // Asked for and not waited on: a missing or failing interstitial holds nothing up. It shows
    // over the gym once that has its new balances and level, not over the panel left behind.
    if (AdManager* ads = AdManager::Instance.Get()) ads->ShowInterAfterSceneChange(terms.interstitial);
    Grant(RewardMoney, terms.gems, terms.nextLevel);
    fight::ReturnToGym();
    AnalyticManager::LogEventAdsAddMoneyResult();
}

void LevelRewardPanel::AdClaim(const Terms& terms) {
    if (claimed_ || adPending_) return;
    AdManager* ads = AdManager::Instance.Get();
    if (!ads) {
        fight::NotifyAdFailed();
        return;
    }
    Ref<LevelRewardPanel> self(this);
    // Raised before the request: a failure with no ad ready answers inside ShowReward.
    adPending_ = true;
    ads->ShowReward(
        [self, terms] {
            LevelRewardPanel* panel = self.Get();
            if (!panel || panel->claimed_) return;
            panel->adPending_ = false;
            panel->Grant(static_cast<double>(kAdRewardFactor) * panel->RewardMoney, kAdRewardFactor * terms.gems,
                         terms.nextLevel);
            terms.logAdClaim();
            fight::ReturnToGym();
        },
        [self] {
            if (LevelRewardPanel* panel = self.Get()) panel->adPending_ = false;
            fight::NotifyAdFailed();
        },
        "UI Win");
}

}  // namespace rf
