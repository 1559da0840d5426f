// AdNetworkManager: loads, shows and reloads the SDK's ads and logs every report they make.
#include "game/services/ad_network_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/sdk/sdk_services.h"
#include "engine/store/device_clock.h"

namespace rf {

RF_COMPONENT_IMPL(AdNetworkManager)

namespace {

MobileAds& Ads() { return SdkServices::Get().Ads(); }

// What a report handler needs to reach the wrapper from any thread: the dispatcher is taken
// on the main thread when the handler is made, the handle is only resolved on the main thread.
struct Link {
    Ref<AdNetworkManager> self;
    MainThreadDispatcher* dispatcher = nullptr;
};

Link MakeLink(AdNetworkManager* m) { return {Ref<AdNetworkManager>(m), &SdkServices::Get().Dispatcher()}; }

// Hands a report over to the main thread; it acts only if the wrapper still lives then.
// `orphan` runs instead when the wrapper is gone (to release an ad nobody will hold).
void Post(const Link& link, std::function<void(AdNetworkManager&)> act, std::function<void()> orphan = {}) {
    link.dispatcher->Enqueue([self = link.self, act = std::move(act), orphan = std::move(orphan)] {
        if (AdNetworkManager* s = self.Get())
            act(*s);
        else if (orphan)
            orphan();
    });
}

std::string ErrorText(const std::optional<AdError>& error) { return error ? error->ToString() : std::string(); }

}  // namespace

std::string PaidText(const AdValue& v) {
    // The network reports a paid event's value in millionths of the currency unit.
    return fmt::format("{:g} {} ({} micros)", static_cast<double>(v.valueMicros) / 1e6, v.currencyCode, v.valueMicros);
}

namespace {

// The informational reports every full-screen ad makes; `name` starts each line.
void SubscribeInfoReports(FullScreenAd& ad, const Link& self, const std::string& name) {
    ad.onAdPaid = [self, name](const AdValue& v) {
        Post(self, [name, v](AdNetworkManager&) { Debug::Log(fmt::format("{} paid {}.", name, PaidText(v))); });
    };
    ad.onAdImpressionRecorded = [self, name] {
        Post(self, [name](AdNetworkManager&) { Debug::Log(name + " recorded an impression."); });
    };
    ad.onAdClicked = [self, name] { Post(self, [name](AdNetworkManager&) { Debug::Log(name + " was clicked."); }); };
    ad.onAdFullScreenContentOpened = [self, name] {
        Post(self, [name](AdNetworkManager&) { Debug::Log(name + " full screen content opened."); });
    };
}

template <class Ad>
void DestroyHeld(std::shared_ptr<Ad>& held) {
    if (held) {
        held->Destroy();
        held.reset();
    }
}

// Runs a copy: the action may make a new request, which replaces the stored one.
void RunAction(const AdAction& action) {
    if (action) {
        AdAction copy = action;
        copy();
    }
}

}  // namespace

AdNetworkManager::AdNetworkManager(const AdNetworkManager& other)
    : Component(other),
      IMediationManager(other),
      adTest(other.adTest),
      isBannerCollapsible(other.isBannerCollapsible),
      Open_ID(other.Open_ID),
      Inter_ID(other.Inter_ID),
      Reward_ID(other.Reward_ID),
      Banner_ID(other.Banner_ID) {}

AdNetworkManager::~AdNetworkManager() { ReleaseAll(); }

void AdNetworkManager::Describe(Description<AdNetworkManager>& d) {
    d.Field("adTest", &AdNetworkManager::adTest);
    d.Field("isBannerCollapsible", &AdNetworkManager::isBannerCollapsible);
    d.Field("Open_ID", &AdNetworkManager::Open_ID);
    d.Field("Inter_ID", &AdNetworkManager::Inter_ID);
    d.Field("Reward_ID", &AdNetworkManager::Reward_ID);
    d.Field("Banner_ID", &AdNetworkManager::Banner_ID);
    d.Field("openAd", [](const AdNetworkManager& m) { return m.openAd != nullptr; });
    d.Field("interAd", [](const AdNetworkManager& m) { return m.interAd != nullptr; });
    d.Field("rewardAd", [](const AdNetworkManager& m) { return m.rewardAd != nullptr; });
    d.Field("bannerAd", [](const AdNetworkManager& m) { return m.bannerAd != nullptr; });
    d.Field("_expireTime", [](const AdNetworkManager& m) {
        return m._expireTime ? DeviceClock::ToText(*m._expireTime) : std::string();
    });
    d.Field("isFirstShow", &AdNetworkManager::isFirstShow);
    d.Field("interComplete", [](const AdNetworkManager& m) { return static_cast<bool>(m.interComplete); });
    d.Field("interFail", [](const AdNetworkManager& m) { return static_cast<bool>(m.interFail); });
    d.Field("completeReward", [](const AdNetworkManager& m) { return static_cast<bool>(m.completeReward); });
    d.Field("failReward", [](const AdNetworkManager& m) { return static_cast<bool>(m.failReward); });
    d.Field("isReceivedReward", &AdNetworkManager::isReceivedReward);
    d.Op("Init", &AdNetworkManager::Init);
    d.Op("LoadOpenAd", &AdNetworkManager::LoadOpenAd);
    d.Op("ShowOpenAd", &AdNetworkManager::ShowOpenAd);
    d.Op("LoadInterstitialAd", &AdNetworkManager::LoadInterstitialAd);
    // By name the show operations take only the placement; their actions stay empty.
    d.Op("ShowInterstitialAd", 1, [](AdNetworkManager& m, const std::vector<Json>& args) {
        std::string placement;
        if (args.size() != 1 || !FromJson(args[0], placement))
            return OpResult{false, nullptr, "expects a placement text"};
        m.ShowInterstitialAd({}, {}, placement);
        return OpResult{};
    });
    d.Op("LoadRewardedAd", &AdNetworkManager::LoadRewardedAd);
    d.Op("ShowRewardedAd", 1, [](AdNetworkManager& m, const std::vector<Json>& args) {
        std::string placement;
        if (args.size() != 1 || !FromJson(args[0], placement))
            return OpResult{false, nullptr, "expects a placement text"};
        m.ShowRewardedAd({}, {}, placement);
        return OpResult{};
    });
    d.Op("LoadBanner", &AdNetworkManager::LoadBanner);
    d.Op("HideBanner", &AdNetworkManager::HideBanner);
    d.Op("ShowBanner", &AdNetworkManager::ShowBanner);
    d.Op("LoadBannerCollapsible", &AdNetworkManager::LoadBannerCollapsible);
    d.Op("DelayReward", &AdNetworkManager::DelayReward);
}

void AdNetworkManager::Awake() {
    // Ids the scene leaves empty come from the ad settings, never from code.
    const AdUnitIds release = SdkServices::Get().AdConfiguration().releaseUnitIds;
    if (Open_ID.empty()) Open_ID = release.appOpen;
    if (Inter_ID.empty()) Inter_ID = release.interstitial;
    if (Reward_ID.empty()) Reward_ID = release.rewarded;
    if (Banner_ID.empty()) Banner_ID = release.banner;
}

void AdNetworkManager::OnDestroy() { ReleaseAll(); }

void AdNetworkManager::ReleaseAll() {
    DestroyHeld(openAd);
    DestroyHeld(interAd);
    DestroyHeld(rewardAd);
    DestroyHeld(bannerAd);
}

// ---- initialisation ---------------------------------------------------------------------

void AdNetworkManager::Init() {
    const Link self = MakeLink(this);
    Ads().Initialize([self](const InitializationStatus&) {
        Post(self, [](AdNetworkManager& m) {
            m.initialised_ = true;
            m.LoadOpenAd();
            if (m.isBannerCollapsible)
                m.LoadBannerCollapsible();
            else
                m.LoadBanner();
            m.LoadInterstitialAd();
            m.LoadRewardedAd();
        });
    });
}

// ---- app-open ---------------------------------------------------------------------------

void AdNetworkManager::LoadOpenAd() {
    DestroyHeld(openAd);
    LoadStarted(AdFormat::AppOpen);
    Debug::Log("Loading the app open ad.");
    AdRequest request;
    if (adTest) Open_ID = Ads().TestUnitId(AdFormat::AppOpen);
    const Link self = MakeLink(this);
    Ads().LoadAppOpenAd(Open_ID, request, [self](std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
        Post(
            self, [ad, error](AdNetworkManager& m) { m.OnOpenAdLoaded(ad, error); },
            [ad] {
                if (ad) ad->Destroy();
            });
    });
}

void AdNetworkManager::OnOpenAdLoaded(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error) {
    if (!ad || error) {
        Debug::LogError("app open ad failed to load an ad with error : " + ErrorText(error));
        if (ad) ad->Destroy();
        LoadAnswered(AdFormat::AppOpen, false);
        return;
    }
    LoadAnswered(AdFormat::AppOpen, true);
    Debug::Log("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
    _expireTime = DeviceClock::Now() + kOpenAdFreshFor;
    // Two loads in flight: the later answer wins and the earlier ad is released.
    if (openAd && openAd != ad) openAd->Destroy();
    openAd = ad;
    SubscribeOpenAd(*ad);
}

void AdNetworkManager::SubscribeOpenAd(AppOpenAd& ad) {
    const Link self = MakeLink(this);
    SubscribeInfoReports(ad, self, "App open ad");
    ad.onAdFullScreenContentClosed = [self] {
        Post(self, [](AdNetworkManager& m) {
            Debug::Log("App open ad full screen content closed.");
            m.LoadOpenAd();
        });
    };
    ad.onAdFullScreenContentFailed = [self](const AdError& error) {
        Post(self, [error](AdNetworkManager& m) {
            Debug::LogError("App open ad failed to open full screen content with error : " + error.ToString());
            m.LoadOpenAd();
        });
    };
}

void AdNetworkManager::ShowOpenAd() {
    if (!openAd || !openAd->CanShowAd()) {
        LoadIfNoneComing(AdFormat::AppOpen);
        return;
    }
    // The first show of the run ignores staleness; every later one needs a fresh ad.
    if (!isFirstShow) {
        isFirstShow = true;
        openAd->Show();
        return;
    }
    if (_expireTime && DeviceClock::Now() < *_expireTime) openAd->Show();
}

// ---- interstitial -----------------------------------------------------------------------

void AdNetworkManager::LoadInterstitialAd() {
    DestroyHeld(interAd);
    LoadStarted(AdFormat::Interstitial);
    Debug::Log("Loading the interstitial ad.");
    AdRequest request;
    if (adTest) Inter_ID = Ads().TestUnitId(AdFormat::Interstitial);
    const Link self = MakeLink(this);
    Ads().LoadInterstitialAd(Inter_ID, request,
                             [self](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
                                 Post(
                                     self, [ad, error](AdNetworkManager& m) { m.OnInterAdLoaded(ad, error); },
                                     [ad] {
                                         if (ad) ad->Destroy();
                                     });
                             });
}

void AdNetworkManager::OnInterAdLoaded(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
    if (!ad || error) {
        Debug::LogError("interstitial ad failed to load an ad with error : " + ErrorText(error));
        if (ad) ad->Destroy();
        LoadAnswered(AdFormat::Interstitial, false);
        return;
    }
    LoadAnswered(AdFormat::Interstitial, true);
    Debug::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
    if (interAd && interAd != ad) interAd->Destroy();
    interAd = ad;
    SubscribeInterAd(*ad);
}

void AdNetworkManager::SubscribeInterAd(InterstitialAd& ad) {
    const Link self = MakeLink(this);
    SubscribeInfoReports(ad, self, "Interstitial ad");
    ad.onAdFullScreenContentClosed = [self] { Post(self, [](AdNetworkManager& m) { m.OnInterClosed(); }); };
    ad.onAdFullScreenContentFailed = [self](const AdError& error) {
        Post(self, [error](AdNetworkManager& m) { m.OnInterFailedToOpen(error); });
    };
}

void AdNetworkManager::ShowInterstitialAd(AdAction complete, AdAction fail, const std::string& /*placement*/) {
    interComplete = std::move(complete);
    interFail = std::move(fail);
    if (interAd && interAd->CanShowAd()) {
        interAd->Show();
        return;
    }
    RunAction(interFail);
    LoadIfNoneComing(AdFormat::Interstitial);
}

void AdNetworkManager::OnInterClosed() {
    Debug::Log("Interstitial ad full screen content closed.");
    LoadInterstitialAd();
    RunAction(interComplete);
}

void AdNetworkManager::OnInterFailedToOpen(const AdError& error) {
    Debug::LogError("Interstitial ad failed to open full screen content with error : " + error.ToString());
    LoadInterstitialAd();
    RunAction(interFail);
}

// ---- rewarded ---------------------------------------------------------------------------

void AdNetworkManager::LoadRewardedAd() {
    DestroyHeld(rewardAd);
    LoadStarted(AdFormat::Rewarded);
    Debug::Log("Loading the rewarded ad.");
    AdRequest request;
    if (adTest) Reward_ID = Ads().TestUnitId(AdFormat::Rewarded);
    const Link self = MakeLink(this);
    Ads().LoadRewardedAd(Reward_ID, request, [self](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
        Post(
            self, [ad, error](AdNetworkManager& m) { m.OnRewardAdLoaded(ad, error); },
            [ad] {
                if (ad) ad->Destroy();
            });
    });
}

void AdNetworkManager::OnRewardAdLoaded(std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
    if (!ad || error) {
        Debug::LogError("Rewarded ad failed to load an ad with error : " + ErrorText(error));
        if (ad) ad->Destroy();
        LoadAnswered(AdFormat::Rewarded, false);
        return;
    }
    LoadAnswered(AdFormat::Rewarded, true);
    Debug::Log("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
    if (rewardAd && rewardAd != ad) rewardAd->Destroy();
    rewardAd = ad;
    SubscribeRewardAd(*ad);
}

void AdNetworkManager::SubscribeRewardAd(RewardedAd& ad) {
    const Link self = MakeLink(this);
    SubscribeInfoReports(ad, self, "Rewarded ad");
    ad.onAdFullScreenContentClosed = [self] { Post(self, [](AdNetworkManager& m) { m.OnRewardClosed(); }); };
    ad.onAdFullScreenContentFailed = [self](const AdError& error) {
        Post(self, [error](AdNetworkManager& m) { m.OnRewardFailedToOpen(error); });
    };
}

void AdNetworkManager::ShowRewardedAd(AdAction complete, AdAction fail, const std::string& /*placement*/) {
    completeReward = std::move(complete);
    failReward = std::move(fail);
    if (rewardAd && rewardAd->CanShowAd()) {
        isReceivedReward = true;
        const Link self = MakeLink(this);
        // The reward itself grants nothing here: the completion runs after the close.
        rewardAd->Show([self](const Reward& reward) {
            Post(self, [reward](AdNetworkManager&) {
                Debug::Log(
                    fmt::format("Rewarded ad rewarded the user. Type: {}, amount: {}.", reward.type, reward.amount));
            });
        });
        return;
    }
    RunAction(failReward);
    LoadIfNoneComing(AdFormat::Rewarded);
}

void AdNetworkManager::OnRewardClosed() {
    Debug::Log("Rewarded ad full screen content closed.");
    // The owed reward runs in the frame that handles the close, not a moment later: its
    // writes reach storage before anything else happens, so a game killed right after the
    // close (a phone's task killer, a browser closed) keeps it.
    const bool owed = isReceivedReward;
    isReceivedReward = false;
    LoadRewardedAd();
    if (owed) DelayReward();
}

void AdNetworkManager::DelayReward() { RunAction(completeReward); }

void AdNetworkManager::OnRewardFailedToOpen(const AdError& error) {
    Debug::LogError("Rewarded ad failed to open full screen content with error : " + error.ToString());
    LoadRewardedAd();
    RunAction(failReward);
}

// ---- retrying failed loads -----------------------------------------------------------------

float AdNetworkManager::LoadRetryDelay(int failures) {
    float delay = kFirstLoadRetry;
    for (int i = 1; i < failures && delay < kMaxLoadRetry; ++i) delay *= 2;
    return std::min(delay, kMaxLoadRetry);
}

AdNetworkManager::LoadState& AdNetworkManager::StateOf(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen: return openLoad_;
        case AdFormat::Interstitial: return interLoad_;
        default: return rewardLoad_;
    }
}

void AdNetworkManager::Load(AdFormat format) {
    switch (format) {
        case AdFormat::AppOpen: LoadOpenAd(); break;
        case AdFormat::Interstitial: LoadInterstitialAd(); break;
        default: LoadRewardedAd(); break;
    }
}

void AdNetworkManager::LoadStarted(AdFormat format) {
    LoadState& state = StateOf(format);
    state.loading = true;
    if (state.retry) StopCoroutine(state.retry);  // this load is the retry
    state.retry = {};
}

void AdNetworkManager::LoadAnswered(AdFormat format, bool loaded) {
    LoadState& state = StateOf(format);
    state.loading = false;
    if (loaded) {
        state.failures = 0;
        return;
    }
    ++state.failures;
    const float delay = LoadRetryDelay(state.failures);
    Debug::Log(fmt::format("Loading the {} ad again in {:g} s ({} failed in a row).", ToString(format), delay,
                           state.failures));
    if (state.retry) StopCoroutine(state.retry);
    state.retry = IsActiveAndEnabled() ? StartCoroutine(RetryLoad(format, delay)) : RoutineHandle{};
}

void AdNetworkManager::LoadIfNoneComing(AdFormat format) {
    // Before the SDK is ready its start-up loads are still to come; an ad held but unable to
    // show is on screen (or closing), and its close loads the next.
    const bool held = format == AdFormat::AppOpen        ? openAd != nullptr
                      : format == AdFormat::Interstitial ? interAd != nullptr
                                                         : rewardAd != nullptr;
    if (initialised_ && !held && !StateOf(format).loading) Load(format);
}

Routine AdNetworkManager::RetryLoad(AdFormat format, float seconds) {
    co_await UnscaledSeconds{seconds};
    StateOf(format).retry = {};
    Load(format);
}

// ---- banner -----------------------------------------------------------------------------

void AdNetworkManager::LoadBanner() { LoadBannerWith(AdRequest{}); }

void AdNetworkManager::LoadBannerCollapsible() {
    AdRequest request;
    request.AddExtra("collapsible", "bottom");
    LoadBannerWith(request);
}

void AdNetworkManager::LoadBannerWith(const AdRequest& request) {
    if (!bannerAd) ShowBanner();
    Debug::Log("Loading banner ad.");
    bannerAd->LoadAd(request);
}

void AdNetworkManager::ShowBanner() {
    if (bannerAd) HideBanner();
    if (adTest) Banner_ID = Ads().TestUnitId(AdFormat::Banner);
    bannerAd = Ads().CreateBannerView(Banner_ID, AdSize::AnchoredAdaptiveLandscape(), AdPosition::Bottom);
    if (bannerAd) SubscribeBanner(*bannerAd);
}

void AdNetworkManager::HideBanner() {
    if (!bannerAd) return;
    Debug::Log("Destroying banner ad.");
    bannerAd->Destroy();
    bannerAd.reset();
}

void AdNetworkManager::SubscribeBanner(BannerView& view) {
    const Link self = MakeLink(this);
    std::weak_ptr<BannerView> weak = bannerAd;
    view.onBannerAdLoaded = [self, weak] {
        Post(self, [weak](AdNetworkManager&) {
            const std::shared_ptr<BannerView> v = weak.lock();
            Debug::Log("Banner view loaded an ad with response : " +
                       (v ? v->GetResponseInfo().ToString() : std::string()));
        });
    };
    view.onBannerAdLoadFailed = [self](const AdError& error) {
        Post(self, [error](AdNetworkManager&) {
            Debug::LogError("Banner view failed to load an ad with error : " + error.ToString());
        });
    };
    view.onAdPaid = [self](const AdValue& v) {
        Post(self, [v](AdNetworkManager&) { Debug::Log(fmt::format("Banner view paid {}.", PaidText(v))); });
    };
    view.onAdImpressionRecorded = [self] {
        Post(self, [](AdNetworkManager&) { Debug::Log("Banner view recorded an impression."); });
    };
    view.onAdClicked = [self] { Post(self, [](AdNetworkManager&) { Debug::Log("Banner view was clicked."); }); };
    view.onAdFullScreenContentOpened = [self] {
        Post(self, [](AdNetworkManager&) { Debug::Log("Banner view full screen content opened."); });
    };
    view.onAdFullScreenContentClosed = [self] {
        Post(self, [](AdNetworkManager&) { Debug::Log("Banner view full screen content closed."); });
    };
}

}  // namespace rf
