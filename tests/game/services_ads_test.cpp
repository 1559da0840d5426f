// The ad facade and the network wrapper: request chains and their bookkeeping, the readiness
// gate, closes before the reward, overlapping requests, app-open on resume with freshness,
// test ids, banner, consent and the facade's survival across scene loads.
#include "engine/sdk/ad_screen.h"
#include "tests/game/services_test_support.h"

namespace rf::services_test {
namespace {

using ServicesAdsTest = ServicesFixture;

TEST_F(ServicesAdsTest, RewardedWithNoAdReadyFailsBeforeReturningThenDoesTheBookkeeping) {
    SetFill(AdFill::Kind::Never);
    AdManager* ads = StartedFacade();
    PlayerPrefSave::SetInterReady(1);
    PlayerPrefSave::SetInterInterval(12);
    const uint64_t since = sdk.Analytics().NextSeq();

    std::vector<std::string> seen;
    ads->ShowReward(
        [&] { seen.push_back("complete"); },
        [&] {
            // The caller's action runs before the facade's bookkeeping.
            seen.push_back(fmt::format("fail ready={} back={}", PlayerPrefSave::InterReady(), ads->maxBackFromAds));
        },
        "UI Revive");

    EXPECT_EQ(seen, (std::vector<std::string>{"fail ready=1 back=false"}));
    EXPECT_EQ(PlayerPrefSave::InterReady(), 0);
    EXPECT_EQ(PlayerPrefSave::InterInterval(), 0);
    EXPECT_TRUE(ads->maxBackFromAds);
    EXPECT_FALSE(ads->openads_available);
    EXPECT_EQ(EventNames(since), (std::vector<std::string>{"reward_ads"}));

    Frames(kFramesPerSecond / 2 - 1);
    EXPECT_FALSE(ads->openads_available);
    Frames(2);
    EXPECT_TRUE(ads->openads_available);
    Seconds(2);
    EXPECT_EQ(seen.size(), 1u) << "no completion ever follows a failure";
}

TEST_F(ServicesAdsTest, PacedInterstitialNotReadyDoesNothingAtAll) {
    AdManager* ads = StartedFacade();
    PlayerPrefSave::SetInterReady(0);
    PlayerPrefSave::SetInterInterval(7);
    const uint64_t since = sdk.Analytics().NextSeq();
    const uint64_t logSince = Debug::NextSeq();
    int ran = 0;

    ads->ShowInter([&] { ++ran; }, [&] { ++ran; }, "UI collection");
    Seconds(6);

    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(EventNames(since).empty());
    EXPECT_TRUE(ads->openads_available);
    EXPECT_FALSE(ads->maxBackFromAds);
    EXPECT_EQ(PlayerPrefSave::InterInterval(), 7);
    EXPECT_FALSE(net().CurrentlyShowing());
    EXPECT_FALSE(Debug::Contains("Interstitial ad", logSince));
}

TEST_F(ServicesAdsTest, RewardedClosedBeforeTheRewardStillCompletesInTheFrameThatHandlesTheClose) {
    AdManager* ads = StartedFacade();
    double completedAt = -1;
    int failed = 0;
    ads->ShowReward([&] { completedAt = Time::TimeSinceStartPrecise(); }, [&] { ++failed; }, "Hair");
    ASSERT_EQ(net().CurrentlyShowing(), AdFormat::Rewarded);
    Seconds(1);
    ASSERT_TRUE(net().CloseCurrentAd());  // the player closes it early: no reward is granted

    double closedAt = -1;
    ASSERT_TRUE(RunUntil([&] {
        if (closedAt < 0 && Debug::Contains("Rewarded ad full screen content closed."))
            closedAt = Time::TimeSinceStartPrecise();
        return completedAt >= 0;
    }));
    ASSERT_GE(closedAt, 0);
    EXPECT_LT(completedAt - closedAt, kDt / 2) << "the reward is saved before the game goes on";
    EXPECT_FALSE(Debug::Contains("Rewarded ad rewarded the user."));
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 0) << "a rewarded ad resets the paced interstitial like any ad";
    EXPECT_TRUE(ads->maxBackFromAds);
    EXPECT_FALSE(ads->networkAds->isReceivedReward);
    EXPECT_TRUE(RunUntil([&] { return Debug::Contains("Loading the rewarded ad.", 0) && ads->networkAds->rewardAd; }));
    // The card the player closed says as much: no watching to the end is asked for.
    const std::string line = AdScreenTextOf(AdFormat::Rewarded).line;
    EXPECT_EQ(line.find("end"), std::string::npos) << line;
    EXPECT_NE(line.find("any time"), std::string::npos) << line;
}

TEST_F(ServicesAdsTest, RewardedWatchedToTheEndLogsTheRewardAndCompletesOnce) {
    AdManager* ads = StartedFacade();
    int completed = 0;
    ads->ShowReward([&] { ++completed; }, {}, "Auto Tap");
    ASSERT_TRUE(RunUntil([&] { return completed > 0; }, 64 * 10));
    EXPECT_TRUE(Debug::Contains("Rewarded ad rewarded the user. Type: coins, amount: 10."));
    // The network pays in millionths of a dollar: 30000 of them are three cents.
    EXPECT_TRUE(Debug::Contains("Rewarded ad paid 0.03 USD (30000 micros)."));
    Seconds(2);
    EXPECT_EQ(completed, 1);
}

TEST_F(ServicesAdsTest, TwoRewardedRequestsBeforeTheFirstClosesRunOnlyTheSecondRequestsActions) {
    AdManager* ads = StartedFacade();
    std::vector<std::string> seen;
    ads->ShowReward([&] { seen.push_back("first complete"); }, [&] { seen.push_back("first fail"); }, "HpUpgrade");
    Frames(4);
    // The first ad is on screen, so the second finds none ready and fails at once.
    ads->ShowReward([&] { seen.push_back("second complete"); }, [&] { seen.push_back("second fail"); }, "AtkUpgrade");
    EXPECT_EQ(seen, (std::vector<std::string>{"second fail"}));
    ASSERT_TRUE(net().CloseCurrentAd());
    Seconds(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"second fail", "second complete"}));
}

TEST_F(ServicesAdsTest, InterstitialCompletionRunsAtTheCloseAndLoadsTheNext) {
    AdManager* ads = StartedFacade();
    int completed = 0, failed = 0;
    ads->ShowInterUnbound([&] { ++completed; }, [&] { ++failed; }, "Win level");
    ASSERT_EQ(net().CurrentlyShowing(), AdFormat::Interstitial);
    EXPECT_FALSE(ads->openads_available);
    ASSERT_TRUE(RunUntil([&] { return completed > 0; }, 64 * 10));
    EXPECT_TRUE(Debug::Contains("Interstitial ad full screen content closed."));
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(ads->maxBackFromAds);
    EXPECT_TRUE(RunUntil([&] { return ads->networkAds->interAd != nullptr; }));
    EXPECT_TRUE(ads->networkAds->interAd->CanShowAd());
}

TEST_F(ServicesAdsTest, ResumingJustAfterAFullScreenAdShowsNoAppOpenAd) {
    AdManager* ads = StartedFacade();
    bool completed = false;
    ads->ShowInterUnbound([&] { completed = true; }, {}, "Lose level");
    ASSERT_TRUE(RunUntil([&] { return completed; }, 64 * 10));
    Seconds(0.3f);
    const uint64_t since = sdk.Analytics().NextSeq();
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_FALSE(net().CurrentlyShowing());
    EXPECT_TRUE(EventNames(since).empty());

    Seconds(0.25f);  // 0.55 s after the outcome, app-open ads are allowed again
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_EQ(EventNames(since), (std::vector<std::string>{"open_ads"}));
    EXPECT_EQ(net().CurrentlyShowing(), AdFormat::AppOpen);
}

TEST_F(ServicesAdsTest, AppOpenAdsAfterTheFirstShowOnlyWhileFresh) {
    AdManager* ads = StartedFacade();
    AdNetworkManager& n = *ads->networkAds;
    // The first show of the run ignores freshness, even for a stale ad.
    DeviceClock::AddOffset(5 * 3600.0);
    ads->ShowOpen();
    ASSERT_EQ(net().CurrentlyShowing(), AdFormat::AppOpen);
    EXPECT_TRUE(n.isFirstShow);
    ASSERT_TRUE(net().CloseCurrentAd());
    ASSERT_TRUE(RunUntil([&] { return Debug::Contains("App open ad full screen content closed.") && n.openAd; }));
    const auto loadedAt = DeviceClock::Now();
    EXPECT_NEAR(std::chrono::duration<double>(*n._expireTime - loadedAt).count(), 4 * 3600.0, 5.0);

    struct Case {
        double hoursAfterLoad;
        bool shows;
    };
    for (const Case& c : {Case{5, false}, Case{3, true}}) {
        DeviceClock::ResetOffset();
        DeviceClock::AddOffset(5 * 3600.0 + c.hoursAfterLoad * 3600.0);
        const uint64_t since = sdk.Analytics().NextSeq();
        engine.SetPaused(true);
        engine.SetPaused(false);
        EXPECT_EQ(EventNames(since), (std::vector<std::string>{"open_ads"})) << c.hoursAfterLoad;
        EXPECT_EQ(net().CurrentlyShowing().has_value(), c.shows) << c.hoursAfterLoad;
        // A stale ad is kept, neither shown nor replaced.
        if (!c.shows) {
            EXPECT_TRUE(n.openAd && n.openAd->CanShowAd());
        }
    }
}

TEST_F(ServicesAdsTest, TestModeLoadsWithThePublicTestIdsAndStoresThem) {
    AdManager* ads = StartedFacade(/*adTest=*/true);
    const AdNetworkManager& n = *ads->networkAds;
    EXPECT_EQ(n.Open_ID, net().TestUnitId(AdFormat::AppOpen));
    EXPECT_EQ(n.Inter_ID, net().TestUnitId(AdFormat::Interstitial));
    EXPECT_EQ(n.Reward_ID, net().TestUnitId(AdFormat::Rewarded));
    EXPECT_EQ(n.Banner_ID, net().TestUnitId(AdFormat::Banner));
    ASSERT_EQ(net().Banners().size(), 1u);
    EXPECT_EQ(net().Banners()[0].unitId, n.Banner_ID);
    EXPECT_TRUE(n.openAd && n.interAd && n.rewardAd);
}

TEST_F(ServicesAdsTest, ReleaseIdsComeFromTheAdSettings) {
    AdSettings s = sdk.AdConfiguration();
    s.releaseUnitIds = {"rel/open", "rel/inter", "rel/reward", "rel/banner"};
    sdk.SetAdConfiguration(s);
    AdManager* ads = StartedFacade();
    const AdNetworkManager& n = *ads->networkAds;
    EXPECT_EQ(n.Open_ID, "rel/open");
    EXPECT_EQ(n.Inter_ID, "rel/inter");
    EXPECT_EQ(n.Reward_ID, "rel/reward");
    EXPECT_EQ(n.Banner_ID, "rel/banner");
}

// A network without fill for a while is common: a failed load is logged and tried again after
// 2 s, then after twice as long each time in a row, never more than 4 minutes apart; the first
// load that succeeds starts the waits from 2 s again.
TEST_F(ServicesAdsTest, AFailedLoadIsLoggedAndRetriedAfterAWaitThatDoublesUpToFourMinutes) {
    SetFill(AdFill::Kind::Never);
    AdManager* ads = StartedFacade();
    std::vector<double> loadsAt;
    uint64_t logSince = 0;
    auto countLoads = [&] {
        for (const LogLine& l : Debug::Lines())
            if (l.seq >= logSince && l.text == "Loading the rewarded ad.")
                loadsAt.push_back(Time::TimeSinceStartPrecise());
        logSince = Debug::NextSeq();
    };
    logSince = Debug::NextSeq();  // from the first retry on, when the loop sees each load start
    for (int frame = 0; frame < 13 * 60 * kFramesPerSecond; ++frame) {
        Frames(1);
        countLoads();
    }
    bool errorLine = false;
    for (const LogLine& l : Debug::Lines())
        if (l.level == LogLevel::Error && l.text.rfind("Rewarded ad failed to load an ad with error : Code: ", 0) == 0)
            errorLine = true;
    EXPECT_TRUE(errorLine);
    EXPECT_FALSE(ads->networkAds->rewardAd);
    // Each gap is the wait plus the network's answer (0.25 s); the first wait, 2 s, came before.
    EXPECT_EQ(AdNetworkManager::LoadRetryDelay(1), 2.0f);
    const std::vector<double> waits = {4, 8, 16, 32, 64, 128, 240, 240};
    ASSERT_GE(loadsAt.size(), waits.size() + 1);
    for (std::size_t i = 0; i < waits.size(); ++i)
        EXPECT_NEAR(loadsAt[i + 1] - loadsAt[i], waits[i] + 0.25, 2 * kDt) << "wait " << i;

    SetFill(AdFill::Kind::Always);
    ASSERT_TRUE(RunUntil([&] { return ads->networkAds->rewardAd != nullptr; }, 241 * kFramesPerSecond));
    EXPECT_EQ(AdNetworkManager::LoadRetryDelay(1000), 240.0f);
}

// A request that finds no ad fails as before (the notice, the same events), and starts a load at
// once rather than waiting for the next retry, so the player's next try can show one.
TEST_F(ServicesAdsTest, ARequestThatFindsNoAdFailsAndStartsALoadAtOnce) {
    SetFill(AdFill::Kind::Never);
    AdManager* ads = StartedFacade();
    Seconds(3);  // the first retry failed too: the next waits 4 s
    SetFill(AdFill::Kind::Always);
    const uint64_t since = sdk.Analytics().NextSeq();
    const uint64_t logSince = Debug::NextSeq();
    int failed = 0, completed = 0;
    ads->ShowReward([&] { ++completed; }, [&] { ++failed; }, "Auto Tap");
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(EventNames(since), (std::vector<std::string>{"reward_ads"}));
    EXPECT_TRUE(Debug::Contains("Loading the rewarded ad.", logSince));
    Seconds(0.5f);
    ASSERT_TRUE(ads->networkAds->rewardAd);
    ads->ShowReward([&] { ++completed; }, [&] { ++failed; }, "Auto Tap");
    EXPECT_EQ(net().CurrentlyShowing(), AdFormat::Rewarded);
    // An ad on screen is not replaced by a request that finds it busy.
    ads->ShowReward([&] { ++completed; }, [&] { ++failed; }, "Auto Tap");
    EXPECT_EQ(net().CurrentlyShowing(), AdFormat::Rewarded);
    EXPECT_EQ(failed, 2);
}

TEST_F(ServicesAdsTest, CollapsibleBannerAtStartUpStaysForTheRun) {
    MakeFacade(false, /*collapsible=*/true);
    ASSERT_TRUE(RunUntil([] { return Debug::Contains("Banner view loaded an ad with response : "); }));
    ASSERT_EQ(net().Banners().size(), 1u);
    EXPECT_TRUE(net().Banners()[0].collapsible);
    EXPECT_EQ(net().Banners()[0].position, AdPosition::Bottom);
    ASSERT_TRUE(RunUntil([] { return Debug::Contains("Banner view paid "); }));
    EXPECT_TRUE(Debug::Contains("Banner view paid 0.0012 USD (1200 micros)."));
}

TEST_F(ServicesAdsTest, ConsentErrorIsLoggedAndAdsStartRegardless) {
    AdSettings s = sdk.AdConfiguration();
    s.consent = ConsentMode::UpdateError;
    sdk.SetAdConfiguration(s);
    AdManager* ads = StartedFacade();
    bool consentError = false;
    for (const LogLine& l : Debug::Lines())
        if (l.level == LogLevel::Error && l.text.find("Code: ") != std::string::npos) consentError = true;
    EXPECT_TRUE(consentError);
    EXPECT_TRUE(ads->networkAds->rewardAd);
}

TEST_F(ServicesAdsTest, TheFacadeSurvivesSceneLoadsAndASecondOneRemovesItself) {
    Ref<AdManager> second;
    bool made = false;
    SceneManager::Register(1, "gym", [this, &second, &made](Scene&) {
        second = MakeFacade();
        made = true;
    });
    SceneManager::Register(2, "fight", [](Scene&) {});
    AdManager* first = MakeFacade();
    Frames(2);
    engine.LoadSceneNow(1);
    Frames(2);
    ASSERT_TRUE(made) << "the gym made its own facade";
    EXPECT_EQ(second.Get(), nullptr) << "the duplicate is gone, object and all";
    EXPECT_EQ(AdManager::Instance.Get(), first);
    EXPECT_EQ(first->gameObject()->GetScene(), &engine.PersistentScene());
    ASSERT_TRUE(RunUntil([] { return Debug::Contains("Banner view loaded an ad with response : "); }));
    Frames(64);
    EXPECT_EQ(net().Banners().size(), 1u) << "one banner, not one per facade";
    SceneManager::LoadScene(2);
    Frames(2);
    EXPECT_EQ(AdManager::Instance.Get(), first);
    EXPECT_EQ(net().Banners().size(), 1u);
}

}  // namespace
}  // namespace rf::services_test
