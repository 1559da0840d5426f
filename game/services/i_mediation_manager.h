// IMediationManager: what the ad facade needs from an ad network wrapper, one operation per
// step of an ad's life (initialise, load, show) for every format the game uses.
#pragma once

#include <functional>
#include <string>

namespace rf {

/// A parameterless action handed in by an ad request; may be empty.
using AdAction = std::function<void()>;

class IMediationManager {
public:
    virtual ~IMediationManager() = default;
    virtual void Init() = 0;
    virtual void LoadOpenAd() = 0;
    virtual void ShowOpenAd() = 0;
    virtual void LoadInterstitialAd() = 0;
    virtual void ShowInterstitialAd(AdAction complete, AdAction fail, const std::string& placement) = 0;
    virtual void LoadRewardedAd() = 0;
    virtual void ShowRewardedAd(AdAction complete, AdAction fail, const std::string& placement) = 0;
    virtual void LoadBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowBanner() = 0;
};

}  // namespace rf
