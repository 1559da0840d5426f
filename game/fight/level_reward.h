// What the win and the lose panel share: the labels ("+" and the formatted reward, "Level "
// and the level counted from 1), the money (and gem) grant of a claim with its sound, and the
// way back to the gym, the scene one build index below the fight.
#pragma once

#include <string>

namespace rf {

class Text;

namespace fight {

void ShowRewardLabels(Text* amount, Text* level, int reward);
/// The claim sound, then money + `money` and gems + `gems`.
void GrantReward(double money, double gems);
void ReturnToGym();
/// The notice of a rewarded ad that did not complete.
void NotifyAdFailed();
inline constexpr const char* kAdFailedNotice = "Oopsie something went wrong";
/// The reward an ad claim multiplies the plain one by.
inline constexpr int kAdRewardFactor = 5;

}  // namespace fight
}  // namespace rf
