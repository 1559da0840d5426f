// AdNetworkManager: the wrapper around the mobile ad SDK. It holds one loaded ad of each
// full-screen format and the banner view, shows them on request, logs every report of the
// network and loads the next ad after each close or failure to open. A failed load is tried
// again after a delay that starts at kFirstLoadRetry and doubles with each failure in a row up
// to kMaxLoadRetry (a network without fill for a while is common), and a request that finds no
// ad of its format loaded starts a load at once; either way the request itself fails as before.
//
// - Every report of the network is handed to the main thread through the main-thread
//   dispatcher before it acts, so a close report never runs inside the ad that sent it
//   (acting may destroy that ad).
// - A new load destroys the ad of that format held before it.
// - Ad unit ids left empty in the scene take the release ids of the ad settings
//   (data/ads.json); with adTest every load uses the network's public test id and stores it.
// - The stored actions belong to the latest request of their format and are never cleared.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/sdk/mobile_ads.h"
#include "game/services/i_mediation_manager.h"

namespace rf {

/// A paid report's value as the log prints it: the network counts in millionths of the
/// currency, so 1200 reads "0.0012 USD (1200 micros)".
std::string PaidText(const AdValue& v);

class AdNetworkManager : public Component, public IMediationManager {
    RF_COMPONENT(AdNetworkManager)
public:
    static void Describe(Description<AdNetworkManager>& d);
    AdNetworkManager() = default;
    /// A copy holds no ads: the SDK objects belong to the wrapper that loaded them.
    AdNetworkManager(const AdNetworkManager& other);
    ~AdNetworkManager() override;

    bool adTest = false;
    bool isBannerCollapsible = false;
    std::string Open_ID;
    std::string Inter_ID;
    std::string Reward_ID;
    std::string Banner_ID;

    std::shared_ptr<AppOpenAd> openAd;
    std::shared_ptr<InterstitialAd> interAd;
    std::shared_ptr<RewardedAd> rewardAd;
    std::shared_ptr<BannerView> bannerAd;

    /// When the held app-open ad goes stale: its load time (local clock) + 4 hours.
    std::optional<std::chrono::system_clock::time_point> _expireTime;
    bool isFirstShow = false;

    AdAction interComplete;
    AdAction interFail;
    AdAction completeReward;
    AdAction failReward;
    bool isReceivedReward = false;

    static constexpr std::chrono::hours kOpenAdFreshFor{4};
    /// The wait before the first retry of a failed load, and the longest wait (unscaled seconds).
    static constexpr float kFirstLoadRetry = 2;
    static constexpr float kMaxLoadRetry = 240;
    /// The wait before the next retry after `failures` failed loads in a row (1 or more).
    static float LoadRetryDelay(int failures);

    // IMediationManager
    void Init() override;
    void LoadOpenAd() override;
    void ShowOpenAd() override;
    void LoadInterstitialAd() override;
    void ShowInterstitialAd(AdAction complete, AdAction fail, const std::string& placement) override;
    void LoadRewardedAd() override;
    void ShowRewardedAd(AdAction complete, AdAction fail, const std::string& placement) override;
    void LoadBanner() override;
    void HideBanner() override;
    void ShowBanner() override;

    void LoadBannerCollapsible();
    /// Runs the latest rewarded completion action; called by name 0.3 s after a close.
    void DelayReward();

    void Awake() override;
    void OnDestroy() override;

private:
    void LoadBannerWith(const AdRequest& request);
    void OnOpenAdLoaded(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error);
    void OnInterAdLoaded(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error);
    void OnRewardAdLoaded(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error);
    void SubscribeOpenAd(AppOpenAd& ad);
    void SubscribeInterAd(InterstitialAd& ad);
    void SubscribeRewardAd(RewardedAd& ad);
    void SubscribeBanner(BannerView& view);
    void OnInterClosed();
    void OnInterFailedToOpen(const AdError& error);
    void OnRewardClosed();
    void OnRewardFailedToOpen(const AdError& error);
    void ReleaseAll();

    /// One full-screen format's loading: whether a load is in flight, the failures in a row
    /// and the timer of the pending retry.
    struct LoadState {
        bool loading = false;
        int failures = 0;
        RoutineHandle retry;
    };
    LoadState& StateOf(AdFormat format);
    void Load(AdFormat format);
    void LoadStarted(AdFormat format);
    void LoadAnswered(AdFormat format, bool loaded);
    /// A request found no ad to show: load one now unless a load is on its way.
    void LoadIfNoneComing(AdFormat format);
    Routine RetryLoad(AdFormat format, float seconds);

    LoadState openLoad_, interLoad_, rewardLoad_;
    bool initialised_ = false;  // the SDK reported its start-up done
};

}  // namespace rf
