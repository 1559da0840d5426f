// The HUD's upgrades, booster ads, level strip and fight button on the built gym scene, with
// the simulated ad network behind the facade that scene 0 made.
#include "tests/game/gym_fixture.h"

#include "engine/ui/button.h"
#include "game/core/currency_manager.h"
#include "game/core/data_manager.h"
#include "game/meta/noti_manager.h"
#include "game/training/float_text.h"

namespace rf::gymtest {
namespace {

class GymUpgradesTest : public GymFixture {
protected:
    const DataUpgrade& Row(int level) {
        return DataManager::instance->dataGame->DataUpgrade[static_cast<std::size_t>(level)];
    }
    /// Waits until the facade holds a rewarded ad (or its load failed).
    void WaitForRewardedLoad() {
        ASSERT_TRUE(RunUntil(
            [] { return Debug::Contains("Rewarded ad loaded") || Debug::Contains("Rewarded ad failed to load"); }));
    }
    SimulatedAdNetwork& Net() { return *SdkServices::Get().SimulatedAds(); }
};

struct UpgradeCase {
    const char* name;
    const char* button;
    void (UIIngame::*press)();
    int (*level)();
    int DataUpgrade::*price;
    std::function<double()> stat;
    std::function<double(const DataUpgrade&)> rowStat;
    const char* paidEvent;
};

const UpgradeCase kUpgrades[] = {
    {"health", "Canvas/Hud/BtnHp", &UIIngame::BtnHpUpgrade, &PlayerPrefSave::HpLevel, &DataUpgrade::hpPrice,
     [] { return PlayerPrefSave::Hp(); }, [](const DataUpgrade& r) { return r.hp; }, "upgrade_health"},
    {"attack", "Canvas/Hud/BtnAtk", &UIIngame::BtnAtkUpgrade, &PlayerPrefSave::AttackLevel, &DataUpgrade::attackPrice,
     [] { return PlayerPrefSave::Attack(); }, [](const DataUpgrade& r) { return r.attack; }, "upgrade_attack"},
    {"income", "Canvas/Hud/BtnIncome", &UIIngame::BtnIncomeUpgrade, &PlayerPrefSave::IncomeLevel,
     &DataUpgrade::incomePrice, [] { return PlayerPrefSave::Income(); }, [](const DataUpgrade& r) { return r.income; },
     "upgrade_income"},
};

TEST_F(GymUpgradesTest, MoneyEqualToThePriceBuysEachUpgradeAndLeavesNothing) {
    EnterGym();
    for (const UpgradeCase& c : kUpgrades) {
        SCOPED_TRACE(c.name);
        const int price = Row(0).*c.price;
        PlayerPrefSave::SetMoney(price);
        Frames(1);
        EXPECT_EQ(TextOf(std::string(c.button) + "/TxtLv"), "Lvl: 1");
        EXPECT_EQ(TextOf(std::string(c.button) + "/TxtPrice"), CurrencyManager::Convert(price));
        EXPECT_TRUE(Shown(std::string(c.button) + "/Icon/Coin"));
        EXPECT_FALSE(Shown(std::string(c.button) + "/Icon/Ad"));

        const uint64_t since = NextEventSeq();
        PlayerPrefSave::SetMoney(price);  // exactly the price, whatever the last frame's punches paid
        (Hud()->*c.press)();
        EXPECT_EQ(PlayerPrefSave::Money(), 0.0);
        EXPECT_EQ(c.level(), 1);
        EXPECT_FLOAT_EQ(static_cast<float>(c.stat()), static_cast<float>(c.rowStat(Row(1))));
        EXPECT_TRUE(HasEvent(c.paidEvent, since));
        Frames(1);
        EXPECT_EQ(TextOf(std::string(c.button) + "/TxtLv"), "Lvl: 2");
    }
    // The shipped row 1 (hp 24, attack 3, income 10.7), as the player reads it.
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtStat"), "24");
    EXPECT_EQ(TextOf("Canvas/Hud/BtnAtk/TxtStat"), "3");
    EXPECT_EQ(TextOf("Canvas/Hud/BtnIncome/TxtStat"), "10.7");
}

TEST_F(GymUpgradesTest, TheFirstLevelCapsUpgradesAtTwoAndThenShowsMax) {
    EnterGym();
    ASSERT_EQ(DataManager::instance->EnemyRowForLevel(0).levelRequired, 3);
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtStat"), "20");
    PlayerPrefSave::SetMoney(1e6);
    Hud()->BtnHpUpgrade();
    Hud()->BtnHpUpgrade();
    Frames(1);
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtLv"), "Lvl: 3");
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtPrice"), "MAX");
    EXPECT_TRUE(Shown("Canvas/Hud/BtnHp/Icon/Coin"));
    EXPECT_FALSE(Shown("Canvas/Hud/BtnHp/Icon/Ad"));

    const double money = PlayerPrefSave::Money();
    Hud()->BtnHpUpgrade();
    EXPECT_EQ(PlayerPrefSave::HpLevel(), 2);
    EXPECT_EQ(PlayerPrefSave::Money(), money);
}

TEST_F(GymUpgradesTest, ShortOfMoneyACompletedAdGrantsTheUpgradeForFree) {
    EnterGym();
    WaitForRewardedLoad();
    const int price = Row(0).hpPrice;
    PlayerPrefSave::SetMoney(price - 1);
    Frames(1);
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtPrice"), "FREE");
    EXPECT_FALSE(Shown("Canvas/Hud/BtnHp/Icon/Coin"));
    EXPECT_TRUE(Shown("Canvas/Hud/BtnHp/Icon/Ad"));

    const uint64_t since = NextEventSeq();
    PlayerPrefSave::SetMoney(price - 1);  // the boxer keeps earning: short again right at the press
    Hud()->BtnHpUpgrade();
    // The upgrade effect plays on the boxer at once, before the ad has done anything.
    EXPECT_NE(Find("Player/Form1/UpgradeHpVFX"), nullptr);
    Frames(2);
    ASSERT_EQ(Net().CurrentlyShowing(), AdFormat::Rewarded);
    EXPECT_EQ(PlayerPrefSave::HpLevel(), 0);
    ASSERT_TRUE(Net().CloseCurrentAd());
    Seconds(0.5f);
    EXPECT_EQ(PlayerPrefSave::HpLevel(), 1);
    EXPECT_EQ(PlayerPrefSave::Hp(), Row(1).hp);
    // Nothing was taken (the boxer earned a little meanwhile).
    EXPECT_GE(PlayerPrefSave::Money(), price - 1.0);
    EXPECT_TRUE(HasEvent("reward_upgrade_hp", since));
    EXPECT_FALSE(HasEvent("upgrade_health", since));
}

TEST_F(GymUpgradesTest, AFailedAdGrantsNothingAndSaysSo) {
    SetAdFill(AdFill::Kind::Never);
    EnterGym();
    WaitForRewardedLoad();
    Hud()->BtnAtkUpgrade();
    EXPECT_EQ(PlayerPrefSave::AttackLevel(), 0);
    ASSERT_NE(NotiManager::instance.Get(), nullptr);
    EXPECT_EQ(NotiManager::instance->txtDes->text, "Oopsie something went wrong");
    EXPECT_TRUE(NotiManager::instance->isShowNoti);
    Seconds(1);
    EXPECT_EQ(PlayerPrefSave::AttackLevel(), 0);
}

TEST_F(GymUpgradesTest, ABoosterAdStartsTheBoosterHalfASecondAfterItsReward) {
    EnterGym();
    WaitForRewardedLoad();
    const uint64_t since = NextEventSeq();
    Hud()->BtnDoubleIncome();
    Frames(2);
    ASSERT_EQ(Net().CurrentlyShowing(), AdFormat::Rewarded);
    ASSERT_TRUE(Net().CloseCurrentAd());
    Seconds(0.3f);  // the reward at the close, the booster half a second after it
    EXPECT_EQ(PlayerBoxing::doubleIncome, 1);
    EXPECT_TRUE(HasEvent("reward_money", since));
    Seconds(0.5f);
    EXPECT_EQ(PlayerBoxing::doubleIncome, 2);
}

TEST_F(GymUpgradesTest, AFailedBoosterAdStartsNothing) {
    SetAdFill(AdFill::Kind::Never);
    EnterGym();
    WaitForRewardedLoad();
    Hud()->BtnAutoTap();
    Seconds(2);
    EXPECT_FALSE(PlayerBoxing::autoTap);
    EXPECT_EQ(NotiManager::instance->txtDes->text, "Oopsie something went wrong");
}

TEST_F(GymUpgradesTest, AFailedBoosterAdStillBringsTheNextOffer) {
    SetAdFill(AdFill::Kind::Never);
    EnterGym();
    auto offerShown = [&] {
        return Shown("Canvas/Hud/BtnBooster/AutoTap") || Shown("Canvas/Hud/BtnBooster/DoubleIncome");
    };
    Seconds(5.1f);
    ASSERT_TRUE(offerShown());
    const std::string which = Shown("Canvas/Hud/BtnBooster/AutoTap") ? "AutoTap" : "DoubleIncome";
    Find("Canvas/Hud/BtnBooster/" + which)->GetComponent<Button>()->Press();
    Frames(2);
    EXPECT_FALSE(offerShown()) << "the pressed offer hides";
    EXPECT_EQ(NotiManager::instance->txtDes->text, "Oopsie something went wrong");
    Seconds(14.8f);
    EXPECT_FALSE(offerShown());
    Seconds(0.3f);
    EXPECT_TRUE(offerShown()) << "the offer cycle goes on after a failed ad";
}

// On a real network one load in ten may find no ad. Ten minutes in the gym pressing a rewarded
// option (the boosters, the upgrades for an ad) every 15 s: nearly every press shows an ad, to
// the end, where one failed load used to leave every rewarded option failing for the session.
TEST_F(GymUpgradesTest, AtNinetyPercentFillRewardedOptionsKeepWorkingForTenMinutes) {
    AdSettings s = SdkServices::Get().AdConfiguration();
    s.fill = {AdFill::Kind::Probability, 0.9};
    SdkServices::Get().SetAdConfiguration(s);
    EnterGym();
    WaitForRewardedLoad();
    void (UIIngame::*const options[])() = {&UIIngame::BtnAutoTap, &UIIngame::BtnDoubleIncome, &UIIngame::BtnHpUpgrade,
                                           &UIIngame::BtnAtkUpgrade};
    const uint64_t since = NextEventSeq();
    uint64_t halfway = 0;
    int presses = 0;
    for (int frame = 0; frame < 10 * 60 * kFps; ++frame) {
        if (frame == 5 * 60 * kFps) halfway = NextEventSeq();
        if (frame % (15 * kFps) == 0) {
            PlayerPrefSave::SetMoney(0);  // an upgrade below its cap then asks for an ad ("FREE")
            (Hud()->*options[presses++ % 4])();
        }
        Frames(1);
        if (Net().CurrentlyShowing()) Net().CloseCurrentAd();
    }
    // Every request logs "reward_ads"; one that showed an ad, "reward_ads_success" as well.
    auto count = [&](const char* name, uint64_t from) {
        int n = 0;
        for (const AnalyticsEvent& e : Events(from)) n += e.name == name;
        return n;
    };
    EXPECT_GE(count("reward_ads", since), 20);
    EXPECT_GE(count("reward_ads_success", since), count("reward_ads", since) - 3);
    EXPECT_GE(count("reward_ads", halfway), 10);
    EXPECT_GE(count("reward_ads_success", halfway), count("reward_ads", halfway) - 1) << "to the end";
}

TEST_F(GymUpgradesTest, PastTheLastLevelTheUpgradeCapNeverDrops) {
    EnterGym();
    const DataManager& dm = *DataManager::instance;
    const int authored = static_cast<int>(dm.dataLevel.size());
    const int lastCap = dm.UpgradeCap(authored - 1);
    EXPECT_EQ(lastCap, dm.dataGame->DataEnemy[static_cast<std::size_t>(authored - 1)].levelRequired - 1);
    for (int level : {authored, authored + 1, authored + 5, authored + 9, authored + 10, 100000, INT32_MAX}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(dm.UpgradeCap(level), lastCap);
    }
    // The HUD follows: at the last cap minus one, health can still be bought past the end.
    PlayerPrefSave::SetLevelCurrent(authored + 3);
    PlayerPrefSave::SetHpLevel(lastCap - 1);
    Frames(1);
    EXPECT_NE(TextOf("Canvas/Hud/BtnHp/TxtPrice"), "MAX");
    PlayerPrefSave::SetHpLevel(lastCap);
    Frames(1);
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtPrice"), "MAX");
}

TEST_F(GymUpgradesTest, SavedLevelsAtTheTopOfTheRangeShowWithoutOverflowing) {
    PlayerPrefSave::SetHpLevel(INT32_MAX);
    PlayerPrefSave::SetAttackLevel(INT32_MAX);
    PlayerPrefSave::SetLevelCurrent(INT32_MAX);
    PlayerPrefSave::SetLevelMax(INT32_MAX - 1);
    EnterGym();
    Frames(2);
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtLv"), "Lvl: 2147483648");
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtPrice"), "MAX");
    EXPECT_EQ(TextOf("Canvas/Hud/TxtLevelNo"), "LEVEL 2147483648");
    Hud()->BtnAtkUpgrade();  // at the cap: nothing happens
    EXPECT_EQ(PlayerPrefSave::AttackLevel(), INT32_MAX);
}

TEST_F(GymUpgradesTest, ABadSavedLevelIsLoggedOnceNotEveryFrame) {
    PlayerPrefSave::SetLevelCurrent(-5);
    const uint64_t since = Debug::NextSeq();
    EnterGym();
    Seconds(1);
    int lines = 0;
    for (const auto& l : Debug::Lines(since)) lines += l.text.find("level number -5 is negative") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(GymUpgradesTest, ABoosterOfferCalledByNameWithABadTypeIsLoggedAndIgnored) {
    EnterGym();
    const uint64_t since = Debug::NextSeq();
    for (const auto& args : {std::vector<Json>{-1, 0.1}, std::vector<Json>{2, 0.1}, std::vector<Json>{0, -3.0},
                             std::vector<Json>{0, 1e9}}) {
        const OpResult r = Hud()->CallOp("SpawnBooster", args);
        EXPECT_TRUE(r.ok) << r.error;  // the arguments have the right types: the operation judges them
    }
    Seconds(1);
    EXPECT_TRUE(Debug::Contains("UIIngame: no booster -1", since));
    EXPECT_TRUE(Debug::Contains("UIIngame: no booster 2", since));
    EXPECT_TRUE(Debug::Contains("booster offer delay -3 s", since));
    EXPECT_TRUE(Debug::Contains("booster offer delay 1000000000 s is outside 0 to 86400 s", since));
}

TEST_F(GymUpgradesTest, TheLevelStripMovesOnByFivePastItsLastEntry) {
    PlayerPrefSave::SetLevelCurrent(6);
    PlayerPrefSave::SetLevelMin(0);
    PlayerPrefSave::SetLevelMax(5);
    EnterGym();
    Frames(1);
    EXPECT_EQ(TextOf("Canvas/Hud/TxtLevelNo"), "LEVEL 7");
    EXPECT_EQ(PlayerPrefSave::LevelMin(), 5);
    EXPECT_EQ(PlayerPrefSave::LevelMax(), 10);
    EXPECT_TRUE(Shown("Canvas/Hud/LevelDisplay/Entry0/Done"));
    EXPECT_FALSE(Shown("Canvas/Hud/LevelDisplay/Entry0/Current"));
    EXPECT_TRUE(Shown("Canvas/Hud/LevelDisplay/Entry1/Current"));
    EXPECT_FALSE(Shown("Canvas/Hud/LevelDisplay/Entry1/Done"));
    EXPECT_FALSE(Shown("Canvas/Hud/LevelDisplay/Entry2/Current"));
}

TEST_F(GymUpgradesTest, AnOfferAppearsFiveSecondsIntoTheGymAndDecliningItBringsAnotherLater) {
    EnterGym();
    auto offerShown = [&] {
        return Shown("Canvas/Hud/BtnBooster/AutoTap") || Shown("Canvas/Hud/BtnBooster/DoubleIncome");
    };
    Seconds(4.9f);
    EXPECT_FALSE(offerShown());
    Seconds(0.2f);
    ASSERT_TRUE(offerShown());
    const std::string which = Shown("Canvas/Hud/BtnBooster/AutoTap") ? "AutoTap" : "DoubleIncome";
    Find("Canvas/Hud/BtnBooster/" + which + "/BtnClose")->GetComponent<Button>()->Press();
    EXPECT_FALSE(offerShown());
    Seconds(14.9f);
    EXPECT_FALSE(offerShown());
    Seconds(0.2f);
    EXPECT_TRUE(offerShown());
}

TEST_F(GymUpgradesTest, TheFightButtonOpensTheRunAndTheGymIsTheSameOnReturn) {
    EnterGym();
    Find("Canvas/Hud/BtnFight")->GetComponent<Button>()->Press();
    Frames(1);
    EXPECT_EQ(Engine().ActiveScene().BuildIndex(), 2);
    EXPECT_NE(Find("Road"), nullptr);
    // The way back is the end of the level; loading the gym stands in for it here.
    Engine().LoadSceneNow(1);
    Frames(2);
    EXPECT_EQ(State(), PlayerState::Boxing);
}

}  // namespace
}  // namespace rf::gymtest
