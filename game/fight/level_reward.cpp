// The result panels' labels, grants and the way back to the gym.
#include "game/fight/level_reward.h"

#include <fmt/format.h>

#include "engine/core/scene.h"
#include "engine/ui/text.h"
#include "game/core/currency_manager.h"
#include "game/core/player_pref_save.h"
#include "game/fight/fight_common.h"
#include "game/meta/noti_manager.h"
#include "game/ui/coin_flight.h"

namespace rf::fight {

void ShowRewardLabels(Text* amount, Text* level, int reward) {
    if (amount) amount->text = fmt::format("+{}", CurrencyManager::Convert(reward));
    if (level) level->text = fmt::format("Level {}", PlayerPrefSave::LevelCurrent() + 1);
}

void GrantReward(double money, double gems) {
    PlaySound(kSoundClaim);
    CurrencyManager::OnChangeMoney(money);
    if (money > 0) CoinFlight::Request();  // the coins stream into the gym's counter
    if (gems != 0) CurrencyManager::OnChangeGem(gems);
}

void ReturnToGym() { SceneManager::LoadScene(SceneManager::ActiveSceneIndex() - 1); }

void NotifyAdFailed() { NotiManager::Notify(kAdFailedNotice); }

}  // namespace rf::fight
