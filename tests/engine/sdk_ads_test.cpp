// The simulated ad network on the engine clock: loads, fill, shows and their report order,
// the player's close, consent, banners, the dispatcher and the settings sources.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/sdk/sdk_services.h"

namespace rf {
namespace {

// Drives a simulated ad network with engine frames of 1/8 s and checks when its answers reach the
// game. An answer becomes due on the network's clock, is posted to the dispatcher at the end of a
// frame and runs when the queue is drained at the start of the next. Later tests use the
// dispatcher by itself, run the network once on a real thread, and read settings from files,
// command lines and JSON. The services come from a shared instance, so the fixture sets its
// configuration before a test begins.
constexpr float kDt = 0.125f;  // exact in binary: frame counts below are exact seconds

class SdkAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AdSettings s;
        // Half a second is four frames, so with the frame that drains the queue a load is answered
        // on the fifth.
        s.latencySeconds = 0.5;
        // A full show lasts 40 frames.
        s.showSeconds = 5;
        sdk.SetAdConfiguration(s);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(kDt);
    }

    /// Loads a rewarded ad with the test id and runs frames until it is delivered.
    std::shared_ptr<RewardedAd> LoadRewarded() {
        std::shared_ptr<RewardedAd> ad;
        net().LoadRewardedAd(net().TestUnitId(AdFormat::Rewarded), {}, [&](auto a, auto) { ad = a; });
        // Gives up after 20 frames (2.5 s) and then returns null, so callers assert the result
        // before using it.
        for (int i = 0; i < 20 && !ad; ++i) Frames(1);
        return ad;
    }

    /// Subscribes to every report of an ad, writing one line each to `events`.
    void Record(FullScreenAd& ad) {
        ad.onAdFullScreenContentOpened = [this] { events.push_back("opened"); };
        ad.onAdImpressionRecorded = [this] { events.push_back("impression"); };
        ad.onAdPaid = [this](const AdValue& v) {
            events.push_back(fmt::format("paid {} {}", v.valueMicros, v.currencyCode));
        };
        ad.onAdClicked = [this] { events.push_back("clicked"); };
        ad.onAdFullScreenContentClosed = [this] {
            events.push_back("closed");
            // Takes the time at which the report is delivered, which is later than the moment the
            // ad ended on the network.
            closedAt = Time::UnscaledTimePrecise();
        };
        ad.onAdFullScreenContentFailed = [this](const AdError& e) {
            events.push_back(fmt::format("failed {}", e.code));
        };
    }

    // Looks the network up on each use instead of keeping a reference, so tests that call
    // UseSimulatedAds go on with the one then in place.
    SimulatedAdNetwork& net() { return *sdk.SimulatedAds(); }

    Engine engine;
    SdkServices& sdk = SdkServices::Get();
    std::vector<std::string> events;
    // Negative until a closed report arrives.
    double closedAt = -1;
};

TEST_F(SdkAdsTest, LoadAnswersAfterLatencyOnlyWhenTheDispatcherDrains) {
    std::shared_ptr<InterstitialAd> ad;
    int answers = 0;
    net().LoadInterstitialAd(net().TestUnitId(AdFormat::Interstitial), {}, [&](auto a, auto error) {
        ++answers;
        ad = a;
        EXPECT_FALSE(error);
    });
    // One frame short of the latency: neither the callback nor the queue may show anything yet.
    Frames(3);  // 0.375 s on the engine clock
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(sdk.Dispatcher().Pending(), 0u);
    Frames(1);  // 0.5 s: the network answers at the end of this frame, into the queue
    EXPECT_EQ(answers, 0);
    // The answer exists but waits in the queue, because callbacks run when the dispatcher drains
    // and not from within the network.
    EXPECT_EQ(sdk.Dispatcher().Pending(), 1u);
    EXPECT_TRUE(net().LoadedFormats().empty()) << "not held by the game until delivered";
    Frames(1);  // drained at the start of the next frame
    ASSERT_EQ(answers, 1);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    EXPECT_EQ(ad->Format(), AdFormat::Interstitial);
    EXPECT_EQ(ad->GetResponseInfo().mediationAdapterClassName, SimulatedAdFacts::kAdapterClassName);
    EXPECT_FALSE(ad->GetResponseInfo().responseId.empty());
    EXPECT_EQ(net().LoadedFormats(), std::vector<AdFormat>{AdFormat::Interstitial});
}

TEST_F(SdkAdsTest, LoadsThatFindNoAdAnswerAnError) {
    struct Case {
        const char* name;
        AdFill fill;
        bool emptyUnitId;
        int expectedCode;  // 0: an ad
    };
    // The words and the numbers 0 and 1 must agree at both ends of the scale. The last row keeps
    // the default fill, so its error comes from the empty id alone.
    const Case cases[] = {
        {"always", AdFill{}, false, 0},
        {"never", *AdFill::Parse("never"), false, kAdErrorNoFill},
        {"probability 0", *AdFill::Parse("0"), false, kAdErrorNoFill},
        {"probability 1", *AdFill::Parse("1"), false, 0},
        {"empty unit id", AdFill{}, true, kAdErrorInvalidUnitId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net().SetFill(c.fill);
        std::shared_ptr<AppOpenAd> ad;
        std::optional<AdError> error;
        // Tells a callback that did not come from one that came without an ad, which ad and error
        // alone could not do.
        bool answered = false;
        net().LoadAppOpenAd(c.emptyUnitId ? "" : "any-unit", {}, [&](auto a, auto e) {
            answered = true;
            ad = a;
            error = e;
        });
        // Four frames of latency and one to drain the queue.
        Frames(5);
        ASSERT_TRUE(answered);
        if (c.expectedCode == 0) {
            EXPECT_TRUE(ad);
            EXPECT_FALSE(error);
        } else {
            EXPECT_FALSE(ad);
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code, c.expectedCode);
            EXPECT_FALSE(error->ToString().empty());
        }
    }
}

TEST_F(SdkAdsTest, ProbabilityFillIsRepeatableForTheSameSeed) {
    auto run = [&](uint64_t seed) {
        AdSettings s = net().Settings();
        s.fill = *AdFill::Parse("0.5");
        s.seed = seed;
        // Sets the network up with the given seed, so the two runs with 7 begin at the same point
        // of the random sequence.
        sdk.UseSimulatedAds(AdClockMode::Engine, s);
        std::string fills;
        // Sixteen loads are requested together, and their answers add one character each to the
        // string, so the comparison covers both results and order.
        for (int i = 0; i < 16; ++i)
            net().LoadInterstitialAd("unit", {}, [&](auto a, auto) { fills += a ? '1' : '0'; });
        Frames(5);
        return fills;
    };
    const std::string first = run(7);
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(run(7), first);
    // A fill that gave the same answer throughout would also be repeatable. With an even chance,
    // 16 equal results would come up about twice in 65536 seeds.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}

TEST_F(SdkAdsTest, RewardedAdThatPlaysToItsEndEarnsTheRewardBeforeItCloses) {
    auto ad = LoadRewarded();
    ASSERT_TRUE(ad);
    Record(*ad);
    ad->Show([&](const Reward& r) { events.push_back(fmt::format("reward {} {}", r.type, r.amount)); });
    EXPECT_EQ(net().CurrentlyShowing(), AdFormat::Rewarded);
    EXPECT_TRUE(events.empty()) << "reports never run inside the call that caused them";
    // The ad counts as used from the call to Show, before its opened report has been delivered.
    EXPECT_FALSE(ad->CanShowAd());
    // Read before a frame runs, so it marks the start of the show on the same clock that closedAt
    // uses.
    const double shownAt = Time::UnscaledTimePrecise();

    Frames(8);  // 1 s in
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 30000 USD"}));
    // Exact comparison is possible because the frame length has no rounding error: 5 - 8 * 0.125 =
    // 4.
    EXPECT_DOUBLE_EQ(net().ShowSecondsLeft(), 4.0);

    Frames(40);  // 6 s in
    // The reward has to come before closed, since a game may go on as soon as it hears that the ad
    // is closed.
    EXPECT_EQ(events,
              (std::vector<std::string>{"opened", "impression", "paid 30000 USD", "reward coins 10", "closed"}));
    EXPECT_FALSE(net().CurrentlyShowing());
    // The ad ends at 5 s on the network clock; its report is drained one frame later.
    EXPECT_NEAR(closedAt - shownAt, 5.0 + kDt, 1e-9);
    EXPECT_FALSE(ad->CanShowAd()) << "a shown ad is used up";
}

TEST_F(SdkAdsTest, ClosingARewardedAdEarlyClosesItWithoutAReward) {
    auto ad = LoadRewarded();
    ASSERT_TRUE(ad);
    Record(*ad);
    bool rewarded = false;
    ad->Show([&](const Reward&) { rewarded = true; });
    Frames(16);  // 2 s of 5
    // Returns true because an ad was on screen. The second call below finds none and returns
    // false.
    EXPECT_TRUE(net().CloseCurrentAd());
    EXPECT_FALSE(net().CurrentlyShowing()) << "the overlay goes at once";
    EXPECT_EQ(net().ShowSecondsLeft(), 0);
    EXPECT_FALSE(net().CloseCurrentAd());
    // The overlay is already gone, but the closed report still has to pass through the queue.
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 30000 USD", "closed"}));
    Frames(40);  // past the ad's natural end: nothing more arrives
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(SdkAdsTest, AShowThatCannotOpenReportsFailedToOpen) {
    auto first = LoadRewarded();
    std::shared_ptr<InterstitialAd> inter;
    net().LoadInterstitialAd("unit", {}, [&](auto a, auto) { inter = a; });
    Frames(5);
    ASSERT_TRUE(first && inter);
    // Only the interstitial is recorded, so the reports of the rewarded ad do not mix into the
    // expected list.
    Record(*inter);

    // A rewarded ad can be shown without a reward callback.
    first->Show(nullptr);
    inter->Show();  // another full-screen ad is on screen
    Frames(2);
    EXPECT_EQ(events, std::vector<std::string>{fmt::format("failed {}", int(kAdErrorAnotherAdShowing))});
    EXPECT_EQ(net().CurrentlyShowing(), AdFormat::Rewarded);
    EXPECT_TRUE(inter->CanShowAd()) << "a refused show does not use the ad up";

    // Ends the first show, so the next failure cannot be blamed on another ad being on screen.
    net().CloseCurrentAd();
    Frames(2);
    events.clear();
    first->Show(nullptr);  // used up
    // Subscribing after Show is still in time, because the failure is delivered in a later frame
    // and not inside the call.
    Record(*first);
    Frames(2);
    EXPECT_EQ(events, std::vector<std::string>{fmt::format("failed {}", int(kAdErrorAlreadyShown))});
    EXPECT_FALSE(net().CurrentlyShowing());
}

TEST_F(SdkAdsTest, ADestroyedAdDeliversNothingEvenReportsAlreadyQueued) {
    auto ad = LoadRewarded();
    ASSERT_TRUE(ad);
    Record(*ad);
    bool rewarded = false;
    // With no show time the ad opens and ends within one frame, which puts its whole series of
    // reports into the queue together.
    net().SetShowSeconds(0);
    ad->Show([&](const Reward&) { rewarded = true; });
    engine.Step(kDt);  // the network posts opened ... closed at the end of this frame
    EXPECT_GT(sdk.Dispatcher().Pending(), 0u);
    // Falls between posting and draining. The queued actions still run in the next frame, so they
    // must notice that their ad is destroyed and stay silent.
    ad->Destroy();
    ad->Destroy();  // twice is harmless
    Frames(3);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(rewarded);
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_TRUE(net().LoadedFormats().empty());
}

TEST_F(SdkAdsTest, DestroyingTheShownAdEndsTheShow) {
    auto ad = LoadRewarded();
    ASSERT_TRUE(ad);
    ad->Show(nullptr);
    Frames(1);
    ad.reset();  // the last handle goes: the ad is released
    EXPECT_FALSE(net().CurrentlyShowing());

    // A reward callback that keeps its own ad alive: destroying the ad releases the last
    // handle from inside the network's bookkeeping, which must not lock up.
    auto again = LoadRewarded();
    ASSERT_TRUE(again);
    // Stays usable after the handle is reset, because the reward callback holds a second one.
    RewardedAd* raw = again.get();
    raw->Show([keep = again](const Reward&) {});
    // From here the ad is owned only by its own callback, so dropping that callback releases the
    // ad.
    again.reset();
    raw->Destroy();
    EXPECT_FALSE(net().CurrentlyShowing());
    EXPECT_TRUE(net().LoadedFormats().empty());
}

TEST_F(SdkAdsTest, InitializeCompletesThroughTheDispatcher) {
    std::optional<InitializationStatus> status;
    net().Initialize([&](const InitializationStatus& s) { status = s; });
    // Even initialization does not call back from inside the request.
    EXPECT_FALSE(status);
    Frames(2);
    ASSERT_TRUE(status);
    ASSERT_EQ(status->adapters.count(SimulatedAdFacts::kAdapterClassName), 1u);
    EXPECT_TRUE(status->adapters.at(SimulatedAdFacts::kAdapterClassName).ready);
}

TEST_F(SdkAdsTest, ConsentAnswersPerSetting) {
    struct Case {
        ConsentMode mode;
        bool updateError;
        bool formError;
        ConsentStatus after;
        bool canRequestAds;
    };
    // Requests are allowed after NotRequired and Obtained. A failed form leaves the status at
    // Required, and a failed update leaves it Unknown; both block ads.
    const Case cases[] = {
        {ConsentMode::NotRequired, false, false, ConsentStatus::NotRequired, true},
        {ConsentMode::Required, false, false, ConsentStatus::Obtained, true},
        {ConsentMode::FormError, false, true, ConsentStatus::Required, false},
        {ConsentMode::UpdateError, true, false, ConsentStatus::Unknown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.mode));
        AdSettings s = net().Settings();
        s.consent = c.mode;
        sdk.UseSimulatedAds(AdClockMode::Engine, s);
        ConsentInformation& consent = sdk.Ads().Consent();
        // The outer optional tells whether the callback ran, and the inner one holds the error it
        // brought. A callback without an error is thus a set outer value around an empty inner
        // one.
        std::optional<std::optional<FormError>> update, form;
        consent.Update({}, [&](std::optional<FormError> e) {
            update = e;
            // The form is requested after a successful update, so an update error must leave form
            // unset.
            if (!e) consent.LoadAndShowConsentFormIfRequired([&](std::optional<FormError> fe) { form = fe; });
        });
        // Twelve frames, 1.5 s, leave room for two answers in a row, because the form is requested
        // from inside the first callback.
        Frames(12);
        ASSERT_TRUE(update);
        EXPECT_EQ(update->has_value(), c.updateError);
        if (c.updateError) {
            EXPECT_EQ((*update)->code, kConsentErrorUpdate);
            EXPECT_FALSE(form);
        } else {
            ASSERT_TRUE(form);
            EXPECT_EQ(form->has_value(), c.formError);
        }
        EXPECT_EQ(consent.Status(), c.after);
        EXPECT_EQ(consent.CanRequestAds(), c.canRequestAds);
    }
}

TEST_F(SdkAdsTest, BannerLoadsAtTheBottomAndReportsInOrder) {
    // The full-width constant is replaced by the real screen width, which the size check below
    // relies on.
    auto banner = net().CreateBannerView(net().TestUnitId(AdFormat::Banner),
                                         AdSize::AnchoredAdaptiveLandscape(AdSize::kFullWidth), AdPosition::Bottom);
    std::vector<std::string> got;
    banner->onBannerAdLoaded = [&] { got.push_back("loaded"); };
    banner->onBannerAdLoadFailed = [&](const AdError& e) { got.push_back(fmt::format("failed {}", e.code)); };
    banner->onAdImpressionRecorded = [&] { got.push_back("impression"); };
    banner->onAdPaid = [&](const AdValue& v) { got.push_back(fmt::format("paid {}", v.valueMicros)); };
    banner->onAdClicked = [&] { got.push_back("clicked"); };
    banner->onAdFullScreenContentOpened = [&] { got.push_back("opened"); };
    banner->onAdFullScreenContentClosed = [&] { got.push_back("closed"); };

    ASSERT_EQ(net().Banners().size(), 1u);
    EXPECT_FALSE(net().Banners()[0].loaded) << "creating a view requests nothing";
    EXPECT_EQ(banner->Position(), AdPosition::Bottom);
    EXPECT_EQ(banner->Size().width, Screen::Width());
    EXPECT_TRUE(banner->Size().adaptive);
    // Twice the latency passes without a request, so a load started by creation would have shown
    // itself.
    Frames(8);
    EXPECT_TRUE(got.empty());

    // The extra entry marks the banner as collapsible, which is checked once the load has been
    // answered.
    banner->LoadAd(AdRequest{}.AddExtra("collapsible", "bottom"));
    Frames(5);
    EXPECT_EQ(got, (std::vector<std::string>{"loaded", "impression", "paid 1200"}));
    EXPECT_TRUE(net().Banners()[0].loaded);
    EXPECT_TRUE(net().Banners()[0].collapsible);
    EXPECT_FALSE(banner->GetResponseInfo().responseId.empty());

    EXPECT_TRUE(net().ClickBanner());
    Frames(2);
    // Three reports from the load and three from the click, with clicked as the first of the new
    // ones.
    EXPECT_EQ(got.size(), 6u);
    EXPECT_EQ(got[3], "clicked");

    // Switches to no fill for a view that already holds an ad, so a repeated load is seen to fail
    // as well.
    net().SetFill(*AdFill::Parse("never"));
    got.clear();
    banner->LoadAd({});
    Frames(5);
    EXPECT_EQ(got, std::vector<std::string>{fmt::format("failed {}", int(kAdErrorNoFill))});

    banner->LoadAd({});
    // Destroyed while its load is still waiting for an answer. The list keeps the one failure
    // recorded before.
    banner->Destroy();
    Frames(5);
    EXPECT_EQ(got.size(), 1u) << "a destroyed view reports nothing";
    EXPECT_TRUE(net().Banners().empty());
    EXPECT_FALSE(net().ClickBanner());
}

// The expected heights fit a tenth of the width held between 50 and 90: 32 is raised to 50, 70
// stays, and 240 is lowered to 90.
TEST(SdkAdSizeTest, AdaptiveLandscapeHeightStaysWithinBannerHeights) {
    EXPECT_EQ(AdSize::AnchoredAdaptiveLandscape(320).height, 50);
    EXPECT_EQ(AdSize::AnchoredAdaptiveLandscape(700).height, 70);
    EXPECT_EQ(AdSize::AnchoredAdaptiveLandscape(2400).height, 90);
}

// ---- the dispatcher ------------------------------------------------------------------------

TEST(SdkDispatcherTest, RunsInOrderAndDefersWhatIsQueuedWhileDraining) {
    MainThreadDispatcher d;
    std::vector<int> ran;
    d.Enqueue([&] { ran.push_back(1); });
    d.Enqueue([&] {
        ran.push_back(2);
        // Queued from inside a running action, so it has to wait for the next drain. This keeps a
        // drain finite even when an action queues itself again.
        d.Enqueue([&] { ran.push_back(4); });
    });
    d.Enqueue([&] { ran.push_back(3); });
    // The result counts the actions that ran, without the one added meanwhile.
    EXPECT_EQ(d.Drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(d.Pending(), 1u);
    EXPECT_EQ(d.Drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
}

TEST(SdkDispatcherTest, AThrowingActionIsLoggedAndTheRestStillRun) {
    MainThreadDispatcher d;
    const uint64_t since = Debug::NextSeq();
    bool after = false;
    // The exception must not leave Drain, or the actions queued behind it would be lost for this
    // frame.
    d.Enqueue([] { throw std::runtime_error("boom"); });
    d.Enqueue([&] { after = true; });
    d.Drain();
    EXPECT_TRUE(after);
    EXPECT_TRUE(Debug::Contains("boom", since));
}

TEST(SdkDispatcherTest, ActionsFromManyThreadsAllArrive) {
    // Created on the test's own thread, which is therefore the one that IsMainThread accepts
    // below.
    MainThreadDispatcher d;
    std::atomic<int> sum{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) d.Enqueue([&] { sum.fetch_add(1, std::memory_order_relaxed); });
        });
    // Joining before the drain means that all 4 * 1000 actions are queued by then. One drain must
    // run them, since it leaves out just what is added while it runs.
    for (auto& t : threads) t.join();
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = d.IsMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
    EXPECT_TRUE(d.IsMainThread());
    d.Drain();
    EXPECT_EQ(sum.load(), 4000);
}

// ---- the real clock: one test that waits for an answer, never for a duration ---------------

TEST(SdkRealClockTest, NetworkThreadPostsTheLoadAnswerAndStopsCleanly) {
    MainThreadDispatcher d;
    AdSettings s;
    s.latencySeconds = 0;
    std::shared_ptr<RewardedAd> ad;
    {
        // Lives in an inner block, so the network goes away while the dispatcher and the ad handle
        // remain.
        SimulatedAdNetwork net(d, AdClockMode::Real, s);
        net.LoadRewardedAd("unit", {}, [&](auto a, auto) { ad = a; });
        // The limit only stops a hanging test. Normally the loop ends as soon as the answer is in
        // the queue.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (d.Pending() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        ASSERT_EQ(d.Pending(), 1u);
        EXPECT_FALSE(ad) << "the answer waits for the main thread";
        d.Drain();
        ASSERT_TRUE(ad);
        EXPECT_TRUE(ad->CanShowAd());
        // An hour of latency keeps the next load waiting when the block ends, so the destructor
        // has to stop the thread without waiting for the answer.
        net.SetLatency(3600);
        net.LoadInterstitialAd("unit", {}, [](auto, auto) {});  // still pending at shutdown
    }
    EXPECT_FALSE(ad->CanShowAd()) << "the network is gone; its ads are inert";
    // Showing an ad whose network is gone must return normally, and the drain after it runs
    // whatever that call may have queued.
    ad->Show(nullptr);
    d.Drain();
}

// ---- settings ---------------------------------------------------------------------------------

class SdkAdSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running side by side, and the counter separates
        // tests within one process.
        dir = std::filesystem::temp_directory_path() / fmt::format("rf_sdk_settings_{}_{}", getpid(), counter++);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path Write(const std::string& text) {
        auto p = dir / "ads.json";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. A second call replaces the file.
        std::ofstream(p) << text;
        return p;
    }
    std::filesystem::path dir;
    // Static because gtest builds a new fixture object for each test, and a plain member would
    // start at 0 again.
    static inline int counter = 0;
};

TEST_F(SdkAdSettingsTest, ShippedFileIsValid) {
    const auto file = std::filesystem::path(RINGFORGE_TEST_DIR) / ".." / "data" / "ads.json";
    AdSettings s;
    // Set to something other than the default first, so the check below shows that the file itself
    // supplied the fill.
    s.fill = *AdFill::Parse("never");
    const uint64_t since = Debug::NextSeq();
    ASSERT_TRUE(LoadAdSettingsFile(file, s));
    // An empty log means that the file holds no unknown key and no rejected value.
    EXPECT_TRUE(Debug::Lines(since).empty());
    EXPECT_EQ(s.fill, AdFill{});
    EXPECT_EQ(s.testUnitIds.rewarded, AdSettings::DefaultTestUnitIds().rewarded);
    EXPECT_FALSE(s.releaseUnitIds.banner.empty());
}

TEST_F(SdkAdSettingsTest, InvalidValuesAreLoggedAndTheOthersApplied) {
    // Four faults sit among three good values: an unknown fill word, a negative latency, a number
    // where an id is expected, and a key that is not known. A bad value must not stop its
    // neighbour from loading, as rewarded and banner show.
    const auto file = Write(R"({"fill": "sometimes", "latency": -1, "showSeconds": 2.5, "consent": "required",
                               "testUnitIds": {"rewarded": 5, "banner": "b"}, "colour": "red"})");
    AdSettings s;
    const uint64_t since = Debug::NextSeq();
    // Still true, because the file could be read and parsed; bad values are reported through the
    // log.
    EXPECT_TRUE(LoadAdSettingsFile(file, s));
    EXPECT_EQ(s.fill, AdFill{});
    EXPECT_EQ(s.latencySeconds, 0.5);
    EXPECT_EQ(s.showSeconds, 2.5);
    EXPECT_EQ(s.consent, ConsentMode::Required);
    EXPECT_EQ(s.testUnitIds.rewarded, AdSettings::DefaultTestUnitIds().rewarded);
    EXPECT_EQ(s.testUnitIds.banner, "b");
    for (const char* key : {"/fill", "/latency", "/testUnitIds/rewarded", "/colour"})
        EXPECT_TRUE(Debug::Contains(key, since)) << key;
    // One line per fault and none for the accepted values.
    EXPECT_EQ(Debug::Lines(since).size(), 4u);
}

TEST_F(SdkAdSettingsTest, MissingOrBrokenFileKeepsTheDefaults) {
    AdSettings s;
    const uint64_t since = Debug::NextSeq();
    // False without a log line, whereas text that cannot be parsed is logged.
    EXPECT_FALSE(LoadAdSettingsFile(dir / "none.json", s));
    EXPECT_TRUE(Debug::Lines(since).empty()) << "a missing file is normal";
    LoadAdSettingsFile(Write("{ not json"), s);
    EXPECT_TRUE(Debug::Contains("not valid JSON", since));
    EXPECT_EQ(s.latencySeconds, 0.5);
}

TEST_F(SdkAdSettingsTest, CommandLineOptions) {
    struct Case {
        std::vector<std::string> args;
        // Arguments that are not ad options, handed back in their order for other code to read.
        std::vector<std::string> rest;
        size_t errors;
        AdFill fill;
        double latency;
        double show;
    };
    // Covers both ways to write an option, with a space and with an equals sign. A probability of
    // 2, a word for a latency, a negative show time and a missing value count as one error each
    // and leave the defaults of 0.5 and 5 in place.
    const Case cases[] = {
        {{"drive", "--ad-fill", "never", "--seed", "3"}, {"drive", "--seed", "3"}, 0, *AdFill::Parse("never"), 0.5, 5},
        {{"--ad-fill=0.25", "--ad-latency=0", "--ad-show-seconds", "1.5"}, {}, 0, *AdFill::Parse("0.25"), 0, 1.5},
        {{"--ad-fill", "2"}, {}, 1, AdFill{}, 0.5, 5},
        {{"--ad-latency", "soon", "--ad-show-seconds=-3"}, {}, 2, AdFill{}, 0.5, 5},
        {{"--ad-latency"}, {}, 1, AdFill{}, 0.5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        AdSettings s;
        std::vector<std::string> errors;
        // Ad options are removed from the result together with their values, even when a value is
        // rejected.
        EXPECT_EQ(ParseAdCommandLine(c.args, s, errors), c.rest);
        EXPECT_EQ(errors.size(), c.errors);
        EXPECT_EQ(s.fill, c.fill);
        EXPECT_EQ(s.latencySeconds, c.latency);
        EXPECT_EQ(s.showSeconds, c.show);
    }
}

TEST_F(SdkAdSettingsTest, DriverFormRoundTrips) {
    AdSettings s;
    // An empty result means no complaints. The fill may be a JSON number as well as a word, and
    // whole numbers are accepted for the times.
    ASSERT_TRUE(ApplyAdSettingsJson({{"fill", 0.3}, {"latency", 1}, {"showSeconds", 0}}, s, "driver").empty());
    const auto j = s.ToJson();
    EXPECT_EQ(j["fill"], 0.3);
    EXPECT_EQ(j["latency"], 1.0);
    EXPECT_EQ(j["showSeconds"], 0.0);
    AdSettings back;
    // The output of ToJson must be valid input again, so settings can be read out and applied
    // elsewhere without a complaint.
    EXPECT_TRUE(ApplyAdSettingsJson(j, back, "again").empty());
    EXPECT_EQ(back.fill, s.fill);
}

}  // namespace
}  // namespace rf
