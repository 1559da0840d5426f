// The end of a level: the win and lose panels' rewards and claims (plain and for a rewarded ad),
// the revive panel's countdown, a revive for an ad and a second fall, a failed revive ad, and the
// plain exit from the settings panel. Every claim returns to the gym, one build index below.
#include <fmt/format.h>

#include "tests/game/fight_fixture.h"

#include "game/core/currency_manager.h"
#include "game/fight/ui_setting_fight.h"

namespace rf::fighttest {
namespace {

class FightResultTest : public FightFixture {
protected:
    /// The boxer falls in the fight; answers once the revive panel counts down.
    void Fall() {
        EventDispatcherExtension::PostEvent(nullptr, EventID::HitPlayer, EventParam(1000.0f));
        Frames(1);
        ASSERT_TRUE(reviveUI->gameObject()->ActiveSelf());
    }
    std::string Timer() { return reviveUI->txtTimer->text; }
    bool LoseShown() { return loseUI->gameObject()->ActiveSelf(); }
    int LoggedLevel(const std::string& name, uint64_t since) {
        for (const AnalyticsEvent& e : sdk.Analytics().Events(since))
            if (e.name == name) return e.params.value("level", -1);
        return -2;
    }
};

struct Reward {
    int level;  // LevelCurrent of the fixture's level (reward 1000 at 0, 999 at 1)
    bool ad;    // the claim after a rewarded ad
    double money, gems;
};

TEST_F(FightResultTest, TheWinPanelPaysTheRewardAndTenGemsOrFiveTimesAndFiftyAndAdvancesTheLevel) {
    for (Reward r : {Reward{0, false, 1000, 10}, Reward{0, true, 5000, 50}, Reward{1, false, 999, 10},
                     Reward{1, true, 4995, 50}}) {
        SCOPED_TRACE(::testing::Message() << "level " << r.level << (r.ad ? " ad" : " plain"));
        PlayerPrefSave::SetLevelCurrent(r.level);
        PlayerPrefSave::SetMoney(0);
        PlayerPrefSave::SetGem(0);
        Load();
        StartedFacade();
        const uint64_t since = sdk.Analytics().NextSeq();
        machine->TransitionToState(PlayerState::Win, 0);
        Frames(1);
        ASSERT_TRUE(winUI->gameObject()->ActiveSelf());
        EXPECT_EQ(LoggedLevel("win_level", since), r.level) << "logged before the level advances";
        EXPECT_EQ(winUI->txtRewardAmount->text,
                  fmt::format("+{}", CurrencyManager::Convert(r.level == 0 ? 1000 : 999)));
        EXPECT_EQ(winUI->txtLevel->text, fmt::format("Level {}", r.level + 1));
        EXPECT_EQ(Player()->GetComponent<PlayerWin>()->anim->CurrentStateName(), "Idle");
        if (r.ad) {
            // The previous case's ad was used up: its replacement has to load first.
            ASSERT_TRUE(RunUntil([] {
                const auto& held = AdManager::Instance.Get()->networkAds->rewardAd;
                return held && held->CanShowAd();
            }));
            winUI->BtnX5Money();
            ASSERT_EQ(net().CurrentlyShowing(), AdFormat::Rewarded);
            ASSERT_TRUE(RunUntil([&] { return PlayerPrefSave::Gem() > 0; }, kFps * 8));
        } else {
            winUI->ReturnToTraining();
            winUI->ReturnToTraining();  // a second press pays nothing more
            // The interstitial shows over the gym, once that has run its first frames.
            EXPECT_TRUE(RunUntil([&] { return net().CurrentlyShowing() == AdFormat::Interstitial; }, kFps));
            EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
            net().CloseCurrentAd();
        }
        EXPECT_EQ(PlayerPrefSave::Money(), r.money);
        EXPECT_EQ(PlayerPrefSave::Gem(), r.gems);
        EXPECT_EQ(PlayerPrefSave::LevelCurrent(), r.level + 1);
        Frames(1);
        EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    }
}

TEST_F(FightResultTest, TheLosePanelPaysAFifthOfTheRewardWithoutGemsAndKeepsTheLevel) {
    for (Reward r :
         {Reward{0, false, 200, 0}, Reward{0, true, 1000, 0}, Reward{1, false, 199, 0}, Reward{1, true, 995, 0}}) {
        SCOPED_TRACE(::testing::Message() << "level " << r.level << (r.ad ? " ad" : " plain"));
        PlayerPrefSave::SetLevelCurrent(r.level);
        PlayerPrefSave::SetMoney(0);
        PlayerPrefSave::SetGem(0);
        StartFight();
        StartedFacade();
        Fall();
        Seconds(6);
        ASSERT_TRUE(LoseShown());
        Frames(1);
        EXPECT_EQ(loseUI->txtRewardAmount->text, fmt::format("+{}", r.level == 0 ? 200 : 199));
        EXPECT_EQ(loseUI->txtLevel->text, fmt::format("Level {}", r.level + 1));
        if (r.ad) {
            loseUI->BtnX5Money();
            ASSERT_TRUE(RunUntil([&] { return PlayerPrefSave::Money() > 0; }, kFps * 8));
        } else {
            loseUI->ReturnToTraining();
            EXPECT_TRUE(RunUntil([&] { return net().CurrentlyShowing() == AdFormat::Interstitial; }, kFps))
                << "over the gym";
            net().CloseCurrentAd();
        }
        EXPECT_EQ(PlayerPrefSave::Money(), r.money);
        EXPECT_EQ(PlayerPrefSave::Gem(), 0.0);
        EXPECT_EQ(PlayerPrefSave::LevelCurrent(), r.level);
        Frames(1);
        EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    }
}

TEST_F(FightResultTest, TheReviveLabelCountsFiveToZeroAndTheLosePanelShowsASecondAfterZero) {
    StartFight();
    const uint64_t since = sdk.Analytics().NextSeq();
    Fall();
    EXPECT_EQ(Timer(), "5s");
    EXPECT_NEAR(reviveUI->reviveTimer->FillAmount(), 1.0f, 0.01f);
    for (const char* label : {"4s", "3s", "2s", "1s", "0s"}) {
        Seconds(1);
        EXPECT_EQ(Timer(), label);
    }
    EXPECT_NEAR(reviveUI->reviveTimer->FillAmount(), 1.0f / 6, 0.01f);
    EXPECT_FALSE(LoseShown());
    Seconds(1);
    EXPECT_TRUE(LoseShown());
    EXPECT_FALSE(reviveUI->gameObject()->ActiveSelf());
    EXPECT_EQ(reviveUI->reviveTimer->FillAmount(), 1.0f) << "the ring waits full for the next showing";
    EXPECT_EQ(LoggedLevel("lose_level", since), 0);
}

TEST_F(FightResultTest, AReviveForAnAdBringsTheBoxerBackAtFullHealthAndASecondFallCountsDownAgain) {
    StartFight();
    StartedFacade();
    Fall();
    Seconds(2);
    EXPECT_EQ(Timer(), "3s");
    reviveUI->BtnRevive();
    ASSERT_EQ(net().CurrentlyShowing(), AdFormat::Rewarded);
    // The ad lasts longer than what was left of the countdown: the countdown holds meanwhile.
    Seconds(5);
    EXPECT_EQ(Timer(), "3s");
    EXPECT_FALSE(LoseShown());
    ASSERT_TRUE(RunUntil([&] { return Player()->ActiveSelf(); }, kFps * 2));
    EXPECT_FALSE(reviveUI->gameObject()->ActiveSelf());
    EXPECT_FALSE(LoseShown());
    EXPECT_EQ(playerBar->currentHp, 100.0f);
    EXPECT_EQ(State(), PlayerState::Fight);
    EXPECT_EQ(EnemyStateNow(), EnemyState::Boxing);
    EXPECT_EQ(EnemyBar()->currentHp, 40.0f) << "the same enemy, its health unchanged";

    Frames(1);
    Fall();
    EXPECT_EQ(Timer(), "5s");
    Seconds(5.9f);
    EXPECT_FALSE(LoseShown());
    Seconds(0.2f);
    EXPECT_TRUE(LoseShown());
}

TEST_F(FightResultTest, AFailedReviveAdShowsTheNoticeAndTheCountdownRunsOn) {
    SetFill(AdFill::Kind::Never);
    StartFight();
    StartedFacade();
    Fall();
    Seconds(1);
    const uint64_t since = Debug::NextSeq();
    reviveUI->BtnRevive();
    EXPECT_TRUE(Debug::Contains("Oopsie something went wrong", since));
    EXPECT_FALSE(Player()->ActiveSelf());
    Seconds(4);
    EXPECT_EQ(Timer(), "0s");
    Seconds(1);
    EXPECT_TRUE(LoseShown());
}

TEST_F(FightResultTest, TheSettingsExitReturnsToTheGymWithNothingGranted) {
    StartFight();
    PlayerPrefSave::SetMoney(5);
    SceneObject::Create("Settings")->AddComponent<UISettingFight>()->ExitToIdle();
    Frames(1);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 1);
    EXPECT_EQ(PlayerPrefSave::Money(), 5.0);
    EXPECT_EQ(PlayerPrefSave::LevelCurrent(), 0);
}

}  // namespace
}  // namespace rf::fighttest
