// What the win and the lose panel share: the labels ("+" and the formatted reward, "Level "
// and the level counted from 1), the claims (the claim sound, money, gems, the level, the way
// back to the gym, the scene one build index below the fight) and the rule that a panel pays
// once, whichever button is pressed and however often. While a rewarded ad is out, or its
// reward is still on the way (it arrives a moment after the ad closes), both buttons wait:
// a quick plain claim would otherwise pay, leave for the gym and lose the ad's reward.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/messages.h"
#include "engine/ui/text.h"

namespace rf {

namespace fight {

/// The notice of a rewarded ad that did not complete.
void NotifyAdFailed();
void ReturnToGym();
inline constexpr const char* kAdFailedNotice = N_("Oopsie something went wrong");

}  // namespace fight

/// The base of UIWin and UILose: their fields and their two claims.
class LevelRewardPanel : public Component {
public:
    /// The reward an ad claim multiplies the plain one by.
    static constexpr int kAdRewardFactor = 5;

    Ref<Text> txtRewardAmount;
    Ref<Text> txtLevel;
    /// The gems a plain claim pays, beside the money: the row is hidden on a panel paying none.
    Ref<SceneObject> gemReward;
    Ref<Text> txtGemAmount;
    int RewardMoney = 0;

    bool Claimed() const { return claimed_; }
    /// A rewarded ad was asked for and has neither paid nor failed yet.
    bool AdPending() const { return adPending_; }

    /// What a claim grants besides the money, and what it logs after an ad.
    struct Terms {
        const char* interstitial;  // placement of the interstitial a plain claim asks for
        double gems;               // with a plain claim; five times as many after an ad
        bool nextLevel;            // the claim advances PlayerPrefSave::LevelCurrent
        void (*logAdClaim)();
    };

protected:
    template <class T>
    static void DescribePanel(Description<T>& d) {
        d.Ref("txtRewardAmount", &T::txtRewardAmount);
        d.Ref("txtLevel", &T::txtLevel);
        d.Ref("gemReward", &T::gemReward);
        d.Ref("txtGemAmount", &T::txtGemAmount);
        d.Field("RewardMoney", &T::RewardMoney);
        d.Field("claimed", &T::Claimed);
        d.Field("adPending", &T::AdPending);
        d.Op("ReturnToTraining", &T::ReturnToTraining);
        d.Op("BtnX5Money", &T::BtnX5Money);
    }

    /// Sets RewardMoney and the labels: the money, the gems (when there are any) and the level.
    void ShowReward(int reward, double gems);
    void PlainClaim(const Terms& terms);
    /// Asks for the rewarded ad "UI Win"; its completion pays five times the reward.
    void AdClaim(const Terms& terms);

private:
    void Grant(double money, double gems, bool nextLevel);

    bool claimed_ = false;
    bool adPending_ = false;
};

}  // namespace rf
