// The offline ad network: answers loads after a latency with an ad or "no fill" according to
// the fill setting, plays shown ads for a set time, and posts every report into the
// main-thread dispatcher from its own timeline. Two clocks:
//   - AdClockMode::Real: a thread of its own runs the timeline on wall time (the desktop).
//   - AdClockMode::Engine: the timeline only moves with Advance(), which SdkServices calls at
//     the end of every engine frame with the frame's unscaled time (tests, the headless
//     driver): the same frames give the same reports, and nothing depends on wall time.
// A shown ad is a state the front-ends present (CurrentlyShowing, ShowSecondsLeft) and end
// (CloseCurrentAd, as the player's close button would).
#pragma once

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/sdk/ad_settings.h"
#include "engine/sdk/main_thread_dispatcher.h"
#include "engine/sdk/mobile_ads.h"

namespace rf {

enum class AdClockMode { Engine, Real };

/// What a simulated full-screen ad pays and grants (fixed, so runs repeat exactly).
struct SimulatedAdFacts {
    static constexpr const char* kCurrency = "USD";
    static constexpr const char* kAdapterClassName = "rf.SimulatedAdNetworkAdapter";
    static constexpr const char* kRewardType = "coins";
    static constexpr double kRewardAmount = 10;
    static int64_t PaidMicros(AdFormat format);
};

/// Error codes the simulated network answers with.
enum SimulatedAdErrorCode {
    kAdErrorInvalidUnitId = 1,
    kAdErrorNoFill = 3,
    kAdErrorAlreadyShown = 4,
    kAdErrorAnotherAdShowing = 5,
    kConsentErrorUpdate = 10,
    kConsentErrorForm = 11,
};

class SimulatedAdNetwork final : public MobileAds {
public:
    /// `dispatcher` must outlive the network (SdkServices owns both in that order).
    SimulatedAdNetwork(MainThreadDispatcher& dispatcher, AdClockMode mode, AdSettings settings = {});
    /// Stops and joins the network's thread; reports not yet posted are dropped.
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    // MobileAds. Loads are answered latency seconds after the call; a load with an empty
    // unit id answers kAdErrorInvalidUnitId, a load that does not fill kAdErrorNoFill.
    void Initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    ConsentInformation& Consent() override;
    void LoadAppOpenAd(const std::string& unitId, const AdRequest& request,
                       AdLoadCallback<AppOpenAd> onLoaded) override;
    void LoadInterstitialAd(const std::string& unitId, const AdRequest& request,
                            AdLoadCallback<InterstitialAd> onLoaded) override;
    void LoadRewardedAd(const std::string& unitId, const AdRequest& request,
                        AdLoadCallback<RewardedAd> onLoaded) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) override;
    std::string TestUnitId(AdFormat format) const override;

    // Settings: thread-safe; they apply to loads and shows that start afterwards.
    AdSettings Settings() const;
    void SetSettings(const AdSettings& settings);
    void SetFill(AdFill fill);
    void SetLatency(double seconds);
    void SetShowSeconds(double seconds);
    void SetConsentMode(ConsentMode mode);
    AdClockMode ClockMode() const;

    /// Engine clock only (a no-op on the real clock): moves the timeline on and posts every
    /// report that fell due, in timeline order.
    void Advance(double seconds);
    /// Seconds on the network's timeline since it was made.
    double Now() const;

    // The ad being shown, for the front-ends and the driver.
    std::optional<AdFormat> CurrentlyShowing() const;
    /// Seconds until the shown ad closes itself; 0 when none shows.
    double ShowSecondsLeft() const;
    /// The player's close: the ad closes now (its closed report follows on the network's
    /// timeline). A rewarded ad closed before it played to its end grants no reward.
    /// False when no ad is showing.
    bool CloseCurrentAd();
    /// The player taps the shown ad: a clicked report. False when no ad is showing.
    bool ClickCurrentAd();
    /// Full-screen formats with an ad delivered to the game and not yet shown or destroyed.
    std::vector<AdFormat> LoadedFormats() const;

    struct BannerState {
        std::string unitId;
        AdSize size;
        AdPosition position = AdPosition::Bottom;
        bool loaded = false;       // an ad fills the view
        bool collapsible = false;  // the last load asked for a collapsible banner
    };
    /// Every live banner view, oldest first (what the desktop draws at the screen's edge).
    std::vector<BannerState> Banners() const;
    /// The player taps the newest loaded banner: clicked, opened, closed. False if none.
    bool ClickBanner();

    struct Core;

private:
    std::shared_ptr<Core> core_;
    std::unique_ptr<ConsentInformation> consent_;
    std::thread thread_;
};

}  // namespace rf
