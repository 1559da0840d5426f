// A player's first sessions played through the automation driver: the first start, the gym's
// taps, combo and upgrades (paid, granted by a rewarded ad, refused when no ad comes), and the
// progress that a quit and a new start bring back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/automation/driver.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/sdk/ad_screen.h"
#include "tests/e2e/driver_session.h"

namespace rf {
namespace {

using nlohmann::json;

constexpr const char* kHud = "Canvas/Hud";
constexpr const char* kTxtMoney = "Canvas/Hud/CurrencyHeader/MoneyCounter/TxtMoney";
constexpr const char* kFill = "Canvas/Hud/PowerBar/Fill";
constexpr const char* kAdFailed = "Oopsie something went wrong";

class E2ePlayTest : public DriverSession {
protected:
    void SetUp() override {
        DriverSession::SetUp();
        ASSERT_NO_FATAL_FAILURE(Start(true));
    }

    /// A new game on the data folder; the one running before is ended first (one engine at a time).
    void Start(bool fresh) {
        SessionOptions o;
        o.dataDir = dir;
        o.fresh = fresh;
        o.seed = 5;
        ASSERT_NO_FATAL_FAILURE(Open(o));
    }
    std::string TextOf(const std::string& path) { return Field(path, "Text", "text").get<std::string>(); }
    json Prefs() { return Ask({{"cmd", "prefs"}})["prefs"]; }
    int IntPref(const char* key) {
        const json p = Prefs();
        return p.contains(key) ? p[key]["value"].get<int>() : 0;
    }
    double Money() {
        const json p = Prefs();
        return p.contains("Money") ? std::stod(p["Money"]["value"].get<std::string>()) : 0.0;
    }
    void SetMoney(const std::string& amount) {
        Ask({{"cmd", "setpref"}, {"key", "Money"}, {"type", "string"}, {"value", amount}});
    }
    int Scene() { return Ask({{"cmd", "scene"}})["index"].get<int>(); }
    void Click(const std::string& path) { Ask({{"cmd", "click"}, {"path", path}}); }
    void Advance(double seconds) { Ask({{"cmd", "advance"}, {"seconds", seconds}}); }
    void Step(int frames = 1) { Ask({{"cmd", "step"}, {"frames", frames}}); }
    float Fill() { return Field(kFill, "Image", "fillAmount").get<float>(); }
    int PlayerState() { return Field("Player", "PlayerStateManager", "CurrentState").get<int>(); }
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        const json events = Ask({{"cmd", "events"}, {"since", 0}})["events"];
        for (const auto& e : events) names.push_back(e["name"]);
        return names;
    }
    bool HasEvent(const std::string& name) {
        const auto names = EventNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    /// From the loading screen to the gym: a new player passes through scene 2 and its way back.
    void GoToGym() {
        Advance(2.5);
        if (Scene() == 2) {
            // The level's end leads back to the gym; the driver's load stands in for it.
            Ask({{"cmd", "load"}, {"index", 1}});
            Advance(0.5);
        }
        ASSERT_EQ(Scene(), 1);
    }
    /// Taps until the bar is full; false if it never fills.
    bool FillPowerBar() {
        for (int i = 0; i < 40; ++i) {
            if (Fill() >= 1.0f) return true;
            Click("Canvas/TapArea");
        }
        return Fill() >= 1.0f;
    }
};

TEST_F(E2ePlayTest, FirstStartOpensTheFightAndTheNextStartTheGym) {
    EXPECT_EQ(Scene(), 0);
    Advance(1.0);
    EXPECT_EQ(Scene(), 0) << "the loading bar takes its time";
    const float half = Field("LoadingCanvas/LoadingScreen/LoadingBarFrame/LoadingBar", "Image", "fillAmount");
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 1.0f);
    Advance(1.5);
    ASSERT_EQ(Scene(), 2);
    Ask({{"cmd", "load"}, {"index", 1}});
    EXPECT_EQ(Scene(), 1);

    ASSERT_NO_FATAL_FAILURE(Start(false));  // the player quits and comes back
    EXPECT_EQ(Scene(), 0);
    Advance(2.5);
    EXPECT_EQ(Scene(), 1);

    // A second new player in the same process: each driver is a launch of its own.
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_NO_FATAL_FAILURE(GoToGym());
    ASSERT_NO_FATAL_FAILURE(Start(false));
    Advance(2.5);
    EXPECT_EQ(Scene(), 1);
}

TEST_F(E2ePlayTest, TapsFillThePowerBarAndOnlyAFullBarArmsTheCombo) {
    ASSERT_NO_FATAL_FAILURE(GoToGym());
    EXPECT_EQ(Fill(), 0.0f);
    Click("Canvas/TapArea");
    const float one = Fill();
    EXPECT_GT(one, 0.04f);  // a twentieth, less two frames of drain
    EXPECT_LE(one, 0.05f);
    EXPECT_EQ(Field("Canvas/Hud/BtnPowerfull", "BouncyUI", "enabled"), false);
    EXPECT_EQ(Field("Canvas/Hud/BtnPowerfull", "ReadyLook", "ready"), false);
    const json waitingLook = Field("Canvas/Hud/BtnPowerfull", "Image", "color");
    EXPECT_EQ(waitingLook, Field("Canvas/Hud/BtnPowerfull", "ReadyLook", "waitingColor")) << "COMBO! looks not ready";

    Click("Canvas/Hud/BtnPowerfull");  // not full yet: nothing happens
    EXPECT_EQ(PlayerState(), 1);

    ASSERT_TRUE(FillPowerBar());
    Step();
    EXPECT_EQ(Field("Canvas/Hud/BtnPowerfull", "BouncyUI", "enabled"), true);
    EXPECT_EQ(Field("Canvas/Hud/BtnPowerfull", "ReadyLook", "ready"), true);
    EXPECT_NE(Field("Canvas/Hud/BtnPowerfull", "Image", "color"), waitingLook) << "a full bar lights COMBO! up";
    EXPECT_EQ(Inspect("EffectManager/FireVFX")["activeInHierarchy"], true);
    Advance(0.5);
    EXPECT_EQ(Fill(), 1.0f) << "a full bar waits for the combo";
}

TEST_F(E2ePlayTest, ComboImpactsPayFiftyTimesTheIncome) {
    ASSERT_NO_FATAL_FAILURE(GoToGym());
    Ask({{"cmd", "setpref"}, {"key", "Income"}, {"type", "float"}, {"value", 12.0}});
    ASSERT_TRUE(FillPowerBar());
    Click("Canvas/Hud/BtnPowerfull");
    ASSERT_EQ(PlayerState(), 2);

    int impacts = 0;
    double money = Money();
    for (int frame = 0; frame < 600 && PlayerState() == 2; ++frame) {
        Step();
        const double now = Money();
        if (now != money) {
            EXPECT_DOUBLE_EQ(now - money, 600.0) << "frame " << frame << " of the combo";
            ++impacts;
        }
        money = now;
    }
    EXPECT_EQ(PlayerState(), 1) << "the combo ends by itself";
    EXPECT_EQ(impacts, 6) << "the combo's clip lands six impacts";
    EXPECT_EQ(Fill(), 0.0f);

    // Every combo impact flew its number over the HUD (they live three seconds).
    int bigNumbers = 0;
    const json hud = Ask({{"cmd", "find"}, {"path", kHud}});
    int k = 0;
    for (const auto& name : hud["children"]) {
        if (name != "IncomeNumber") continue;
        if (TextOf(std::string(kHud) + "/IncomeNumber[" + std::to_string(k++) + "]") == "+600") ++bigNumbers;
    }
    EXPECT_EQ(bigNumbers, impacts);
}

TEST_F(E2ePlayTest, AnAffordableUpgradeIsPaidWithMoney) {
    ASSERT_NO_FATAL_FAILURE(GoToGym());
    SetMoney("5000");
    Step();
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtPrice"), "1,7K");
    EXPECT_EQ(Inspect("Canvas/Hud/BtnHp/Icon/Coin")["active"], true);
    const double before = Money();
    Click("Canvas/Hud/BtnHp");
    EXPECT_EQ(IntPref("HpLevel"), 1);
    EXPECT_EQ(IntPref("Hp"), 24);
    // The click's two frames may also land one punch of the idle boxer (income 10).
    const double paid = before - Money();
    EXPECT_TRUE(paid == 1700.0 || paid == 1690.0) << paid;
    EXPECT_TRUE(HasEvent("upgrade_health"));
    EXPECT_EQ(Ask({{"cmd", "ad"}})["showing"], nullptr);
    Step();
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtLv"), "Lvl: 2");
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtPrice"), "2K");
}

TEST_F(E2ePlayTest, AnUnaffordableUpgradeIsGrantedForAWatchedAd) {
    ASSERT_NO_FATAL_FAILURE(GoToGym());
    SetMoney("0");
    Step();
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtPrice"), "FREE");
    EXPECT_EQ(Inspect("Canvas/Hud/BtnHp/Icon/Ad")["active"], true);
    Click("Canvas/Hud/BtnHp");
    const json ad = Ask({{"cmd", "ad"}});
    ASSERT_EQ(ad["showing"], "rewarded");
    EXPECT_EQ(IntPref("HpLevel"), 0) << "nothing is granted before the ad ends";

    // The ad plays to its end and closes itself. It costs nothing: every change of the money
    // meanwhile is one punch's income (10), and the total is exactly those punches.
    const int frames = static_cast<int>((ad["secondsLeft"].get<double>() + 0.5) * 60) + 1;
    const double atClick = Money();
    double money = atClick;
    int punches = 0;
    for (int i = 0; i < frames; ++i) {
        Step();
        const double now = Money();
        if (now != money) {
            EXPECT_DOUBLE_EQ(now - money, 10.0) << "frame " << i;
            ++punches;
        }
        money = now;
    }
    EXPECT_EQ(Ask({{"cmd", "ad"}})["showing"], nullptr);
    EXPECT_EQ(IntPref("HpLevel"), 1);
    EXPECT_EQ(IntPref("Hp"), 24);
    EXPECT_EQ(Money(), atClick + 10.0 * punches) << "an ad costs no money";
    EXPECT_TRUE(HasEvent("reward_upgrade_hp"));
    EXPECT_TRUE(HasEvent("reward_ads_success"));
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtLv"), "Lvl: 2");
}

TEST_F(E2ePlayTest, NoAdToShowGivesTheNoticeAndNoUpgrade) {
    ASSERT_NO_FATAL_FAILURE(GoToGym());
    Ask({{"cmd", "ads"}, {"fill", "never"}});
    // The ad loaded before is still shown; the reload after it finds no fill.
    SetMoney("0");
    Click("Canvas/Hud/BtnHp");
    const json ad = Ask({{"cmd", "ad"}});
    ASSERT_EQ(ad["showing"], "rewarded");
    Advance(ad["secondsLeft"].get<double>() + 1.5);
    ASSERT_EQ(IntPref("HpLevel"), 1);
    const json loaded = Ask({{"cmd", "ad"}})["loaded"];
    ASSERT_EQ(std::find(loaded.begin(), loaded.end(), "rewarded"), loaded.end()) << loaded.dump();

    EXPECT_NE(TextOf("NotiBanner/TxtDes"), kAdFailed);
    SetMoney("0");
    Click("Canvas/Hud/BtnHp");
    EXPECT_EQ(Ask({{"cmd", "ad"}})["showing"], nullptr);
    EXPECT_EQ(TextOf("NotiBanner/TxtDes"), kAdFailed);
    EXPECT_EQ(Inspect("NotiBanner/TxtDes")["activeInHierarchy"], true);
    Advance(1.0);
    EXPECT_EQ(IntPref("HpLevel"), 1) << "a failed ad grants nothing";
}

TEST_F(E2ePlayTest, AShownAdPausesTheGymAndTakesTheTouchesUntilItsCloseButton) {
    ASSERT_NO_FATAL_FAILURE(GoToGym());
    SetMoney("0");
    Click("Canvas/Hud/BtnHp");
    ASSERT_EQ(Ask({{"cmd", "ad"}})["showing"], "rewarded");
    Step();
    EXPECT_TRUE(Application::IsPaused()) << "the ad pauses the app as a phone does";
    const double money = Money();
    const float fill = Fill();
    for (int i = 0; i < 5; ++i) Click("Canvas/TapArea");
    Advance(2.0);
    EXPECT_EQ(Fill(), fill) << "taps under the ad hit the ad, not the game";
    EXPECT_EQ(Money(), money) << "the gym earns nothing under the ad";
    EXPECT_TRUE(Debug::Contains("Rewarded ad was clicked."));
    EXPECT_EQ(IntPref("HpLevel"), 0);

    // The player's close, where the window draws the close button.
    const AdBox close = LayoutAdScreen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())).close;
    const float x = close.x + close.w / 2, y = close.y + close.h / 2;
    Ask({{"cmd", "pointer"}, {"x", x}, {"y", y}, {"down", true}});
    Ask({{"cmd", "pointer"}, {"x", x}, {"y", y}, {"down", false}});
    EXPECT_EQ(Ask({{"cmd", "ad"}})["showing"], nullptr);
    Step();
    EXPECT_FALSE(Application::IsPaused()) << "closing the ad resumes the app";
    Advance(0.5);
    EXPECT_EQ(IntPref("HpLevel"), 1) << "the facade's completion runs after the resume";
    Advance(2.0);
    EXPECT_GT(Money(), money) << "the gym earns again";
}

TEST_F(E2ePlayTest, KSavesAScreenshotInTheDataFolderAndEscapeClosesTheOpenPanel) {
    ASSERT_NO_FATAL_FAILURE(GoToGym());
    const uint64_t since = Debug::NextSeq();
    Ask({{"cmd", "key"}, {"key", "K"}});
    const std::string path = (dir / "ringforge-screenshot.png").string();
    EXPECT_TRUE(Debug::Contains(path, since)) << "the path is logged";

    Click("Canvas/Hud/BtnSettings");
    ASSERT_EQ(Inspect("Canvas/SettingsPanel")["active"], true);
    Ask({{"cmd", "key"}, {"key", "Escape"}});
    EXPECT_EQ(Inspect("Canvas/SettingsPanel")["active"], false);
    Ask({{"cmd", "key"}, {"key", "Escape"}});  // nothing open: nothing happens
    EXPECT_EQ(Inspect("Canvas/SettingsPanel")["active"], false);
    EXPECT_EQ(Scene(), 1);
}

TEST_F(E2ePlayTest, QuitAndANewStartBringBackWhatWasEarned) {
    ASSERT_NO_FATAL_FAILURE(GoToGym());
    for (int i = 0; i < 5; ++i) Click("Canvas/TapArea");
    SetMoney("4200");  // both upgrades (1 700 and 2 000) leave an amount the HUD shows whole
    Click("Canvas/Hud/BtnHp");
    Click("Canvas/Hud/BtnAtk");
    Advance(1.0);
    const json earned = Prefs();
    ASSERT_EQ(earned["HpLevel"]["value"], 1);
    ASSERT_EQ(earned["AttackLevel"]["value"], 1);
    const std::string money = earned["Money"]["value"];
    ASSERT_EQ(TextOf(kTxtMoney), money);
    Ask({{"cmd", "quit"}});
    EXPECT_TRUE(driver->QuitRequested());

    ASSERT_NO_FATAL_FAILURE(Start(false));
    EXPECT_EQ(Prefs(), earned);
    // Into the gym frame by frame (it loads at the end of a frame): its first frame must
    // show the saved amounts.
    for (int i = 0; i < 300 && Scene() != 1; ++i) Step();
    ASSERT_EQ(Scene(), 1);
    Step();
    EXPECT_EQ(TextOf(kTxtMoney), money);
    EXPECT_EQ(TextOf("Canvas/Hud/BtnHp/TxtLv"), "Lvl: 2");
    EXPECT_EQ(TextOf("Canvas/Hud/BtnAtk/TxtLv"), "Lvl: 2");
}

}  // namespace
}  // namespace rf
