// The analytics catalogue: every logging function's event name and parameter, the start-up
// event after the SDK's check, and the order of the ad events around a caller's own event.
#include "game/services/analytic_manager.h"
#include "tests/game/services_test_support.h"

namespace rf::services_test {
namespace {

using ServicesAnalyticsTest = ServicesFixture;

// Each row pairs one call with the exact name and parameters it must produce. Functions without
// arguments go in as plain pointers; those that take a number are wrapped in a lambda that fixes
// it, because the table holds callables without parameters. A new logging function is covered only
// once it has a row here.
TEST_F(ServicesAnalyticsTest, EveryFunctionSendsItsOwnEventWithItsParameter) {
    struct Case {
        std::function<void()> call;
        const char* name;
        Json params;
    };
    const Json none = Json::object();
    // The numbers differ from row to row, so an argument sent under the wrong event would show.
    // Level 0 and level -1 must arrive unchanged, which rules out clamping or skipping such
    // values.
    const std::vector<Case> cases = {
        {&AnalyticManager::LogEventAdsOpen, "open_ads", none},
        {&AnalyticManager::LogEventAdsInter, "inter_ads", none},
        {&AnalyticManager::LogEventAdsInterSuccess, "inter_ads_success", none},
        {&AnalyticManager::LogEventAdsReward, "reward_ads", none},
        {&AnalyticManager::LogEventAdsRewardSuccess, "reward_ads_success", none},
        {&AnalyticManager::LogEventAdsAddMoneyResult, "ads_add_money_result", none},
        {&AnalyticManager::LogEventRewardMoney, "reward_money", none},
        {&AnalyticManager::LogEventRewardAutoTap, "reward_auto_tap", none},
        {[] { AnalyticManager::LogEventRewardUltWeapon(7); }, "reward_ult_weapon", {{"level_id", 7}}},
        {&AnalyticManager::LogEventRewardUpgradeAttack, "reward_upgrade_attack", none},
        {&AnalyticManager::LogEventRewardUpgradeHp, "reward_upgrade_hp", none},
        {&AnalyticManager::LogEventRewardUpgradeIncome, "reward_upgrade_income", none},
        {&AnalyticManager::LogEventRewardX2Win, "reward_x2_win", none},
        {&AnalyticManager::LogEventRewardX2Lose, "reward_x2_lose", none},
        {&AnalyticManager::LogEventRewardRevive, "reward_revive", none},
        {&AnalyticManager::LogEventRewardSkin, "reward_skin", none},
        {&AnalyticManager::LogEventUpgradeHealth, "upgrade_health", none},
        {&AnalyticManager::LogEventUpgradeAttack, "upgrade_attack", none},
        {&AnalyticManager::LogEventUpgradeIncome, "upgrade_income", none},
        {[] { AnalyticManager::LogEventUnlockBag(3); }, "unlock_bag", {{"bag_id", 3}}},
        {[] { AnalyticManager::LogEventUnlockForm(4); }, "unlock_form", {{"form_id", 4}}},
        {[] { AnalyticManager::LogEventFightLevel(12); }, "fight_level", {{"level", 12}}},
        {[] { AnalyticManager::LogEventWinLevel(0); }, "win_level", {{"level", 0}}},
        {[] { AnalyticManager::LogEventLoseLevel(-1); }, "lose_level", {{"level", -1}}},
        {&AnalyticManager::LogEventOpenShop, "open_shop", none},
        {&AnalyticManager::LogEventBuyHair, "buy_hair", none},
        {&AnalyticManager::LogEventBuyShirt, "buy_shirt", none},
        {&AnalyticManager::LogEventBuyPant, "buy_pant", none},
        {&AnalyticManager::LogEventBuyShoes, "buy_shoes", none},
        {&AnalyticManager::LogEventTutorialMerge, "tutorial_merge", none},
        {&AnalyticManager::LogEventTutorialUseWeapon, "tutorial_use_weapon", none},
        {&AnalyticManager::LogEventTutorialAttack, "tutorial_attack", none},
        {&AnalyticManager::LogEventTutorialDefense, "tutorial_defense", none},
        {&AnalyticManager::LogEventTutorialWin, "tutorial_win", none},
        {&AnalyticManager::LogEventTutorialRevive, "tutorial_revive", none},
        {&AnalyticManager::LogEventTutorialLose, "tutorial_lose", none},
        {&AnalyticManager::LogEventOpenArmory, "open_armory", none},
        {&AnalyticManager::LogEventOpenInfoLocked, "open_info_locked", none},
        {&AnalyticManager::LogEventOpenInfoUnlocked, "open_info_unlocked", none},
        {&AnalyticManager::LogEventInitAnalytics, "Init_Insights", {{"total_join", ""}}},
    };
    for (const Case& c : cases) {
        // The sequence number is taken before the call, so the query below returns this row's
        // events and not those of earlier rows.
        const uint64_t since = sdk.Analytics().NextSeq();
        c.call();
        const auto events = sdk.Analytics().Events(since);
        // This has to be an ASSERT: with no event recorded, events[0] below would read past the
        // end. It also ends the test at the first row that sends nothing or sends twice.
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].name, c.name);
        EXPECT_EQ(events[0].params, c.params) << c.name;
    }
}

TEST_F(ServicesAnalyticsTest, StartUpEventFollowsASuccessfulCheckOnly) {
    SceneObject* o = SceneObject::Create("Analytics");
    AnalyticManager* a = o->AddComponent<AnalyticManager>();
    AnalyticManager::LogEventOpenShop();  // before the answer: still sent
    Frames(1);                            // Start asks the SDK
    // The answer may still be outstanding after the frame that asked for it, so the test waits
    // before reading App() and the event list.
    sdk.Analytics().WaitForPendingChecks();
    EXPECT_NE(a->App(), nullptr);
    // The whole list is compared, so the shop event must come first, and neither event may be held
    // back or sent twice.
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"open_shop", "Init_" + AnalyticsSdk::ProductName()}));
}

TEST_F(ServicesAnalyticsTest, FailedCheckIsLoggedOnTheMainThreadAndSendsNoStartUpEvent) {
    // The status must be set before the first frame, because that is when Start asks for it.
    sdk.Analytics().SetDependencyStatus(DependencyStatus::UnavailableMissing);
    SceneObject* o = SceneObject::Create("Analytics");
    AnalyticManager* a = o->AddComponent<AnalyticManager>();
    Frames(1);
    sdk.Analytics().WaitForPendingChecks();
    // The error is expected from the main thread, which advances only when frames are stepped, so
    // two are run before the log is read.
    Frames(2);
    EXPECT_EQ(a->App(), nullptr);
    EXPECT_TRUE(EventNames().empty());
    // Level, keyword and status name must all be found in the same line; three separate lines that
    // each match one of them do not count.
    bool logged = false;
    for (const LogLine& l : Debug::Lines())
        if (l.level == LogLevel::Error && l.text.find("dependencies") != std::string::npos &&
            l.text.find(ToString(DependencyStatus::UnavailableMissing)) != std::string::npos)
            logged = true;
    EXPECT_TRUE(logged);
    // The static logging functions do not depend on the check: this event goes out although App()
    // is null.
    AnalyticManager::LogEventOpenArmory();
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"open_armory"}));
}

TEST_F(ServicesAnalyticsTest, AdEventsAroundTheCallersOwnEvent) {
    AdManager* ads = StartedFacade();
    const uint64_t since = sdk.Analytics().NextSeq();

    bool done = false;
    ads->ShowReward(
        [&] {
            AnalyticManager::LogEventRewardRevive();
            done = true;
        },
        {}, "UI Revive");
    // 640 frames are 10 s, twice the 5 s for which the fixture shows an ad, so a reward that never
    // comes fails here instead of hanging.
    ASSERT_TRUE(RunUntil([&] { return done; }, 64 * 10));
    // The flag is set inside the reward callback, but the success event follows that callback, so
    // a little more time is allowed for it.
    Frames(2);
    // The request is logged first, then the caller's event from inside the callback, then the
    // success. Logging the success before running the callback would swap the last two.
    EXPECT_EQ(EventNames(since), (std::vector<std::string>{"reward_ads", "reward_revive", "reward_ads_success"}));

    // A paced interstitial refused sends nothing; an unpaced one with no ad sends only its request.
    Seconds(1);
    SetFill(AdFill::Kind::Never);
    // An interstitial may be loaded from the start-up, so a new load is requested under the
    // changed fill, and the following second outlasts the fixture's 0.25 s latency.
    ads->networkAds->LoadInterstitialAd();
    Seconds(1);
    const uint64_t later = sdk.Analytics().NextSeq();
    // Clearing Ready is what makes the paced call below be refused. It stays 0 for the unpaced
    // call, which must go ahead regardless.
    PlayerPrefSave::SetInterReady(0);
    ads->ShowInter({}, {}, "UI collection");
    EXPECT_TRUE(EventNames(later).empty());
    ads->ShowInterUnbound(
        {}, [] { AnalyticManager::LogEventAdsAddMoneyResult(); }, "Win level");
    Seconds(1);
    // The mark from before the refused call is reused, which works because that call added
    // nothing. The caller's event comes from the failure callback, and no inter_ads_success may
    // appear.
    EXPECT_EQ(EventNames(later), (std::vector<std::string>{"inter_ads", "ads_add_money_result"}));
}

}  // namespace
}  // namespace rf::services_test
