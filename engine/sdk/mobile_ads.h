// The mobile ad SDK as the game sees it: initialisation, the consent service, the three
// full-screen formats (app-open, interstitial, rewarded), the banner view and their reports.
// This is an interface so a real network can replace the simulated one (simulated_ad_network.h).
//
// Threading contract, which every implementation keeps:
//   - Call everything from the main thread.
//   - Every answer and report (load answers, init completion, consent answers, paid,
//     impression, clicked, opened, closed, failed to open, reward earned, banner reports) is
//     produced on the network's own thread and posted into the MainThreadDispatcher, so the
//     handlers below run on the main thread when the dispatcher drains, never re-entrantly
//     inside the call that caused them.
//   - A destroyed ad or banner delivers nothing more, even reports already posted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace rf {

enum class AdFormat { AppOpen, Interstitial, Rewarded, Banner };

/// "appopen", "interstitial", "rewarded", "banner" (the names the driver uses).
const char* ToString(AdFormat format);
std::optional<AdFormat> ParseAdFormat(std::string_view text);

struct AdError {
    int code = 0;
    std::string message;
    /// "Code: 3, Message: No fill." (what the facade appends to its log lines).
    std::string ToString() const;
};

/// An impression's value as the network reports it: micros of the currency (1e-6 units).
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

/// Printable facts about the answer that filled an ad.
struct ResponseInfo {
    std::string responseId;
    std::string mediationAdapterClassName;
    std::string ToString() const;
};

/// A request; extras are network-specific text pairs (the banner's "collapsible": "bottom").
struct AdRequest {
    std::map<std::string, std::string> extras;
    AdRequest& AddExtra(std::string key, std::string value) {
        extras[std::move(key)] = std::move(value);
        return *this;
    }
};

struct AdSize {
    /// Width for "the full width of the screen"; resolved against Screen::Width().
    static constexpr int kFullWidth = -1;
    int width = 320;
    int height = 50;
    bool adaptive = false;
    /// The anchored adaptive size for landscape orientation at `width` pixels (kFullWidth:
    /// the screen's width): full width, a height of 1/10 of the width kept within 50..90.
    static AdSize AnchoredAdaptiveLandscape(int width = kFullWidth);
};

enum class AdPosition { Top, Bottom };

struct AdapterStatus {
    bool ready = false;
    std::string description;
};

struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;
};

/// Reports shared by every full-screen format. Set them on the main thread before Show().
struct FullScreenAdEvents {
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
    std::function<void(const AdError&)> onAdFullScreenContentFailed;
};

/// One loaded full-screen ad. Showing it consumes it: after its close it cannot show again.
class FullScreenAd : public FullScreenAdEvents {
public:
    virtual ~FullScreenAd() = default;
    virtual AdFormat Format() const = 0;
    /// Loaded, not yet shown and not destroyed.
    virtual bool CanShowAd() const = 0;
    /// Releases the ad; no report reaches this object afterwards. Safe to call twice.
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
};

class AppOpenAd : public FullScreenAd {
public:
    AdFormat Format() const override { return AdFormat::AppOpen; }
    virtual void Show() = 0;
};

class InterstitialAd : public FullScreenAd {
public:
    AdFormat Format() const override { return AdFormat::Interstitial; }
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
public:
    AdFormat Format() const override { return AdFormat::Rewarded; }
    /// `onUserEarnedReward` runs (on the main thread) if the viewer earns the reward.
    virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

/// Load answers: exactly one of the ad and the error is set.
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

/// A banner view on screen. Creating it requests nothing; LoadAd fills it.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    /// Removes the view; no report reaches this object afterwards. Safe to call twice.
    virtual void Destroy() = 0;
    virtual ResponseInfo GetResponseInfo() const = 0;
    virtual AdSize Size() const = 0;
    virtual AdPosition Position() const = 0;

    std::function<void()> onBannerAdLoaded;
    std::function<void(const AdError&)> onBannerAdLoadFailed;
    std::function<void(const AdValue&)> onAdPaid;
    std::function<void()> onAdImpressionRecorded;
    std::function<void()> onAdClicked;
    std::function<void()> onAdFullScreenContentOpened;
    std::function<void()> onAdFullScreenContentClosed;
};

struct FormError {
    int code = 0;
    std::string message;
    std::string ToString() const;
};

/// Default parameters are all the game asks for; the flag exists for testing set-ups.
struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ToString(ConsentStatus status);

/// The consent service: refresh what the user must be asked, then ask if needed.
class ConsentInformation {
public:
    using Callback = std::function<void(std::optional<FormError> error)>;
    virtual ~ConsentInformation() = default;
    virtual void Update(const ConsentRequestParameters& parameters, Callback onDone) = 0;
    /// Loads and shows the form only when the last update said consent is required.
    virtual void LoadAndShowConsentFormIfRequired(Callback onDone) = 0;
    virtual ConsentStatus Status() const = 0;
    virtual bool CanRequestAds() const = 0;
};

class MobileAds {
public:
    virtual ~MobileAds() = default;
    virtual void Initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    virtual ConsentInformation& Consent() = 0;
    virtual void LoadAppOpenAd(const std::string& unitId, const AdRequest& request,
                               AdLoadCallback<AppOpenAd> onLoaded) = 0;
    virtual void LoadInterstitialAd(const std::string& unitId, const AdRequest& request,
                                    AdLoadCallback<InterstitialAd> onLoaded) = 0;
    virtual void LoadRewardedAd(const std::string& unitId, const AdRequest& request,
                                AdLoadCallback<RewardedAd> onLoaded) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                         AdPosition position) = 0;
    /// The network's public test unit id of a format (always fills per the fill setting).
    virtual std::string TestUnitId(AdFormat format) const = 0;
};

}  // namespace rf
