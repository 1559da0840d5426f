// Interstitial pacing in the gym: the first controller of a run makes an interstitial ready,
// 31 seconds of gym time after an ad make the next one ready, an ad outcome stops a count
// that resumes at the next touch, and a completed count does not restart in the same visit.
#include "engine/core/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/services_test_support.h"

namespace rf::services_test {
namespace {

class ServicesPacingTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        SetFill(AdFill::Kind::Never);  // every ad outcome is the immediate failure path
        SceneManager::Register(0, "loading", [](Scene&) {});
        SceneManager::Register(1, "gym", [this](Scene&) {
            SceneObject* canvas = SceneObject::CreateWith<RectTransform>("Canvas");
            SceneObject* o = SceneObject::Create("GameManager");
            gym = o->AddComponent<GameManager>();
            BuildInterPacingWidgets(*gym, canvas->transform());
        });
        SceneManager::Register(2, "fight", [](Scene&) {});
        engine.LoadSceneNow(0);
        ads = StartedFacade();
    }

    void EnterGym() {
        engine.LoadSceneNow(1);
        Frames(1);
    }
    /// One frame with the pointer held.
    void Touch() {
        Input::SetPointerDown(true);
        Frames(1);
        Input::SetPointerDown(false);
        Frames(1);
    }
    /// Any ad outcome: here a rewarded request with nothing loaded.
    void AdOutcome() { ads->ShowReward({}, {}, "IncomeUpgrade"); }

    AdManager* ads = nullptr;
    Ref<GameManager> gym;
};

TEST_F(ServicesPacingTest, FirstGymOfTheRunMakesAnInterstitialReadyAndLaterGymsDoNot) {
    PlayerPrefSave::SetInterReady(0);
    PlayerPrefSave::SetInterInterval(20);
    PlayerPrefSave::SetInterCounter(9);
    EnterGym();
    EXPECT_EQ(PlayerPrefSave::InterReady(), 1);
    EXPECT_EQ(PlayerPrefSave::InterInterval(), 0);
    EXPECT_EQ(PlayerPrefSave::InterCounter(), 0);
    EXPECT_EQ(PlayerPrefSave::TutorialShow(), 1);
    EXPECT_FALSE(GameManager::firstTime);
    EXPECT_EQ(GameManager::Instance.Get(), gym.Get());

    PlayerPrefSave::SetInterReady(0);
    PlayerPrefSave::SetInterInterval(20);
    engine.LoadSceneNow(2);
    EnterGym();
    EXPECT_EQ(PlayerPrefSave::InterReady(), 0) << "only the first gym of a run forces Ready";
    EXPECT_EQ(PlayerPrefSave::InterInterval(), 20);
}

TEST_F(ServicesPacingTest, ThirtyOneSecondsOfGymTimeAfterAnAdMakeTheNextReady) {
    EnterGym();
    AdOutcome();
    Seconds(5);
    EXPECT_EQ(PlayerPrefSave::InterInterval(), 0) << "no count before the player touches the screen";
    Input::SetPointerDown(true);
    Frames(1);
    Input::SetPointerDown(false);
    EXPECT_TRUE(gym->oneTimeCheck);
    EXPECT_EQ(PlayerPrefSave::InterInterval(), 0);
    Frames(30 * kFramesPerSecond);
    EXPECT_EQ(PlayerPrefSave::InterInterval(), 30);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 0);
    Frames(kFramesPerSecond - 1);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 0);
    Frames(1);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 1);
    EXPECT_EQ(PlayerPrefSave::InterInterval(), 30) << "the pass that reaches 31 stores nothing";
    EXPECT_TRUE(gym->oneTimeCheck);
}

TEST_F(ServicesPacingTest, AnAdOutcomeStopsTheCountWhichResumesFromItsOwnValueAtTheNextTouch) {
    EnterGym();
    AdOutcome();
    Touch();
    Seconds(10.5f);
    const int counted = PlayerPrefSave::InterInterval();
    EXPECT_EQ(counted, 10);
    AdOutcome();
    EXPECT_EQ(PlayerPrefSave::InterInterval(), 0);
    Seconds(1);
    // The counter's next pass writes its own count over the facade's 0, then ends.
    EXPECT_EQ(PlayerPrefSave::InterInterval(), counted + 1);
    EXPECT_FALSE(gym->oneTimeCheck);
    Seconds(10);
    EXPECT_EQ(PlayerPrefSave::InterInterval(), counted + 1);

    Touch();
    EXPECT_TRUE(gym->oneTimeCheck);
    Seconds(31 - (counted + 1) - 0.25f);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 0);
    Seconds(0.5f);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 1);
}

TEST_F(ServicesPacingTest, AnOutcomeInTheLastSecondStillEndsReady) {
    EnterGym();
    AdOutcome();
    Touch();
    Seconds(30.5f);
    AdOutcome();
    Seconds(1);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 1);
}

TEST_F(ServicesPacingTest, NoSecondCountInTheSameGymVisit) {
    EnterGym();
    AdOutcome();
    Touch();
    Seconds(32);
    ASSERT_EQ(PlayerPrefSave::InterReady(), 1);
    int failed = 0;
    ads->ShowInter(
        {}, [&] { ++failed; }, "UI setting");  // shown (here: failed) once ready
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 0);
    for (int i = 0; i < 20; ++i) {
        Touch();
        Seconds(3);
    }
    EXPECT_EQ(PlayerPrefSave::InterReady(), 0);
    EXPECT_EQ(PlayerPrefSave::InterInterval(), 0);

    engine.LoadSceneNow(2);
    EnterGym();  // a new controller clears the pending outcome: counting starts at once
    Seconds(31.5f);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 1);
}

TEST_F(ServicesPacingTest, TimeOutsideTheGymDoesNotCountAndTheStoredCountCarriesOver) {
    EnterGym();
    AdOutcome();
    Touch();
    Seconds(12.5f);
    ASSERT_EQ(PlayerPrefSave::InterInterval(), 12);
    SceneManager::LoadScene(2);
    Frames(1);
    Seconds(60);
    EXPECT_EQ(PlayerPrefSave::InterInterval(), 12);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 0);
    EnterGym();
    Seconds(31 - 12 - 0.5f);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 0);
    Seconds(1);
    EXPECT_EQ(PlayerPrefSave::InterReady(), 1);
}

TEST_F(ServicesPacingTest, WidgetsAreHiddenAndRefilledNeverShown) {
    engine.LoadSceneNow(1);
    Scene& scene = engine.ActiveScene();
    SceneObject* canvas = scene.FindRoot("Canvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(gym->interShowAds && gym->interAdsFilledBar && gym->interPerMinObj && gym->interPerMinFilledBar);
    EXPECT_EQ(gym->interShowAds->Name(), "InterShowAds");
    EXPECT_EQ(gym->interAdsFilledBar->gameObject()->Name(), "InterAdsFilledBar");
    EXPECT_EQ(gym->interPerMinObj->Name(), "InterPerMinObj");
    EXPECT_EQ(gym->interPerMinFilledBar->gameObject()->Name(), "InterPerMinFilledBar");
    // Someone else shows them and drains the bars; the gym's first frame undoes it.
    gym->interShowAds->SetActive(true);
    gym->interPerMinObj->SetActive(true);
    gym->interAdsFilledBar->SetFillAmount(0.2f);
    gym->interPerMinFilledBar->SetFillAmount(0.4f);
    Frames(1);
    EXPECT_FALSE(gym->interShowAds->ActiveSelf());
    EXPECT_FALSE(gym->interPerMinObj->ActiveSelf());
    EXPECT_FLOAT_EQ(gym->interAdsFilledBar->FillAmount(), 1);
    EXPECT_FLOAT_EQ(gym->interPerMinFilledBar->FillAmount(), 1);

    // Later only a held pointer hides the idle widget again.
    gym->interShowAds->SetActive(true);
    gym->interPerMinObj->SetActive(true);
    Frames(3);
    EXPECT_TRUE(gym->interShowAds->ActiveSelf());
    Touch();
    EXPECT_FALSE(gym->interShowAds->ActiveSelf());
    EXPECT_TRUE(gym->interPerMinObj->ActiveSelf());
}

}  // namespace
}  // namespace rf::services_test
