// The meta screens played through the automation driver: a free spin of the lucky wheel paying
// its prize, a shop purchase worn again on the next start, a fresh install's first level with
// the tutorial hands to the win and the claim's coins, and the screen request fitting the canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/automation/driver.h"
#include "engine/core/log.h"

namespace rf {
namespace {

using nlohmann::json;

constexpr const char* kMetaMergeArea = "Canvas/Hud/MergeDisplay/MergeArea/";
constexpr int kMergeState = 4;  // PlayerState::Merge
constexpr const char* kMetaPunch = "Canvas/Hud/FightinArea/BtnPunch";

class E2eMetaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsole(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              (std::string("ringforge-e2e-meta-") + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        driver.reset();
        std::filesystem::remove_all(dir);
    }
    void Start(bool fresh) {
        driver.reset();
        SessionOptions o;
        o.dataDir = dir;
        o.fresh = fresh;
        o.seed = 5;
        driver = std::make_unique<Driver>(o);
        ASSERT_TRUE(driver->Ok()) << driver->StartError();
    }
    /// A returning player (the tutorial seen) in the gym, after the loading bar.
    void StartInGym(double gems = 0) {
        ASSERT_NO_FATAL_FAILURE(Start(true));
        Ask({{"cmd", "setpref"}, {"key", "TutorialShow"}, {"type", "int"}, {"value", 1}});
        Ask({{"cmd", "setpref"},
             {"key", "Gem"},
             {"type", "string"},
             {"value", std::to_string(static_cast<int>(gems))}});
        ASSERT_NO_FATAL_FAILURE(Start(false));
        Advance(3);
        ASSERT_EQ(Ask({{"cmd", "scene"}})["index"], 1);
    }
    json Ask(const json& req) {
        json a = driver->Handle(req.dump());
        EXPECT_EQ(a.value("ok", false), true) << req.dump() << " -> " << a.dump();
        return a;
    }
    json Field(const std::string& path, const char* component, const char* field) {
        return Ask({{"cmd", "inspect"}, {"path", path}})["components"][component][field];
    }
    bool Active(const std::string& path) {
        return Ask({{"cmd", "find"}, {"path", path}})["activeInHierarchy"].get<bool>();
    }
    void Click(const std::string& path) { Ask({{"cmd", "click"}, {"path", path}}); }
    void Advance(double seconds) { Ask({{"cmd", "advance"}, {"seconds", seconds}}); }
    void Drag(const std::string& from, const std::string& to) {
        Ask({{"cmd", "drag"}, {"from", {{"path", from}}}, {"to", {{"path", to}}}, {"frames", 12}});
    }
    json Prefs() { return Ask({{"cmd", "prefs"}})["prefs"]; }
    double Number(const char* key) {
        const json p = Prefs();
        return p.contains(key) ? std::stod(p[key]["value"].get<std::string>()) : 0.0;
    }
    int IntPref(const char* key) {
        const json p = Prefs();
        return p.contains(key) ? p[key]["value"].get<int>() : 0;
    }
    /// Every analytics event so far, page by page.
    std::vector<std::string> EventNames() {
        std::vector<std::string> names;
        for (uint64_t since = 0;;) {
            const json page = Ask({{"cmd", "events"}, {"since", since}});
            for (const json& e : page["events"]) names.push_back(e["name"].get<std::string>());
            if (page["events"].empty() || page["next"].get<uint64_t>() == since) break;
            since = page["next"].get<uint64_t>();
        }
        return names;
    }
    bool HasEvent(const std::string& name) {
        for (const auto& n : EventNames())
            if (n == name) return true;
        return false;
    }

    std::filesystem::path dir;
    std::unique_ptr<Driver> driver;
};

TEST_F(E2eMetaTest, AFreeSpinPaysItsSectorsPrizeAndStartsTheCountdown) {
    ASSERT_NO_FATAL_FAILURE(StartInGym());
    EXPECT_EQ(Field("Canvas/LuckyWheel", "RectTransform", "localScale"), json::array({0, 0, 1})) << "closed";
    Click("Canvas/Hud/BtnWheel");
    Advance(1.2);  // the countdown's first tick
    EXPECT_EQ(Field("Canvas/LuckyWheel", "RectTransform", "localScale"), json::array({1, 1, 1}));
    EXPECT_TRUE(Field("Canvas/LuckyWheel/Window/BtnFree", "Button", "interactable").get<bool>());
    const double gems = Number("Gem"), money = Number("Money");
    Click("Canvas/LuckyWheel/Window/BtnFree");
    EXPECT_FALSE(Field("Canvas/LuckyWheel/Window/BtnClose", "Button", "interactable").get<bool>()) << "turning";
    Advance(4.5);
    const json wheel = Field("Canvas/LuckyWheel", "FortuneWheelManager", "_isStarted");
    EXPECT_FALSE(wheel.get<bool>());
    const int sector = Field("Canvas/LuckyWheel", "FortuneWheelManager", "_finalSector").get<int>();
    const json s = Field("Canvas/LuckyWheel", "FortuneWheelManager", "Sectors")[sector];
    const double value = s["RewardValue"].get<double>();
    if (s["typeRewardSpin"] == "Gem") {
        EXPECT_DOUBLE_EQ(Number("Gem"), gems + value);
    } else {
        EXPECT_GE(Number("Money"), money + value);
        EXPECT_DOUBLE_EQ(Number("Gem"), gems);
    }
    EXPECT_FALSE(Prefs()["TimeSpinWheel"]["value"].get<std::string>().empty());
    Advance(1.1);
    EXPECT_FALSE(Field("Canvas/LuckyWheel/Window/BtnFree", "Button", "interactable").get<bool>());
    EXPECT_EQ(Field("Canvas/LuckyWheel/Window/TxtTime", "Text", "text"), "9m 55s");
    Click("Canvas/LuckyWheel/Window/BtnClose");
    EXPECT_EQ(Field("Canvas/LuckyWheel", "RectTransform", "localScale"), json::array({0, 0, 0}));

    // Ten minutes and a second later the free turn is back.
    Ask({{"cmd", "clock"}, {"offset", 601}});
    Advance(1.1);
    EXPECT_TRUE(Field("Canvas/LuckyWheel/Window/BtnFree", "Button", "interactable").get<bool>());
}

TEST_F(E2eMetaTest, AShopPurchaseIsWornAndWornAgainOnTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(StartInGym(120));
    Click("Canvas/Hud/BtnShop");
    Advance(0.2);
    EXPECT_TRUE(HasEvent("open_shop"));
    EXPECT_TRUE(Active("Canvas/SkinShop/Sheet/Page0"));
    EXPECT_TRUE(Active("Canvas/SkinShop/Sheet/Page0/Item0/Check")) << "item 0 is worn on a fresh install";
    Click("Canvas/SkinShop/Sheet/Tabs/Tab1");
    EXPECT_TRUE(Active("Canvas/SkinShop/Sheet/Page1"));
    EXPECT_FALSE(Active("Canvas/SkinShop/Sheet/Page0"));
    EXPECT_EQ(Field("Canvas/SkinShop/Sheet/Page1/Item2/Btns/BtnAds/Price", "Text", "text"), "100");
    Click("Canvas/SkinShop/Sheet/Page1/Item2/Btns/BtnAds");
    Advance(0.2);
    EXPECT_EQ(IntPref("ShirtId"), 2);
    EXPECT_DOUBLE_EQ(Number("Gem"), 20);
    EXPECT_TRUE(Prefs().contains("ShirtId2"));
    EXPECT_TRUE(HasEvent("buy_shirt"));
    EXPECT_TRUE(Active("Player/Form1/Shirt2")) << "the boxer wears it at once";
    EXPECT_TRUE(Active("Canvas/SkinShop/Sheet/Page1/Item2/Check"));

    ASSERT_NO_FATAL_FAILURE(Start(false));
    Advance(3);
    ASSERT_EQ(Ask({{"cmd", "scene"}})["index"], 1);
    EXPECT_TRUE(Active("Player/Form1/Shirt2")) << "worn on the next start";
    EXPECT_EQ(Field("Player/Form1", "OutfitCharater", "currentShirt"), "Player/Form1/Shirt2");
    EXPECT_EQ(Field("Player/Form1", "OutfitCharater", "currentHair"), "Player/Form1/Hair0");
}

TEST_F(E2eMetaTest, AFreshInstallsFirstLevelShowsTheTutorialHandsAndIsWonWithCoinsFlyingHome) {
    ASSERT_NO_FATAL_FAILURE(Start(true));
    Advance(2.5);
    ASSERT_EQ(Ask({{"cmd", "scene"}})["index"], 2);
    EXPECT_TRUE(Active("Canvas/Hud/Tutorial"));
    for (double t = 0; t < 10 && Field("Player", "PlayerFightStateManager", "CurrentState").get<int>() != kMergeState;
         t += 0.1)
        Advance(0.1);
    ASSERT_EQ(Field("Player", "PlayerFightStateManager", "CurrentState").get<int>(), kMergeState);
    EXPECT_TRUE(Active("Canvas/Hud/Tutorial/Hand"));
    EXPECT_TRUE(Active("Canvas/Hud/Tutorial/LockSlot"));
    EXPECT_TRUE(Active("Canvas/Hud/Tutorial/WeaponSlot"));

    // A drop on an empty slot does not merge: the hand and the lock come back.
    Drag(std::string(kMetaMergeArea) + "Slot0/#0", std::string(kMetaMergeArea) + "Slot2");
    Advance(0.1);
    EXPECT_TRUE(Active("Canvas/Hud/Tutorial/Hand"));
    EXPECT_TRUE(Active("Canvas/Hud/Tutorial/LockSlot"));
    EXPECT_FALSE(HasEvent("tutorial_merge"));

    Drag(std::string(kMetaMergeArea) + "Slot2/#0", std::string(kMetaMergeArea) + "Slot1");
    Advance(0.1);
    EXPECT_TRUE(HasEvent("tutorial_merge"));
    EXPECT_FALSE(Active("Canvas/Hud/Tutorial/Hand"));
    EXPECT_TRUE(Active("Canvas/Hud/Tutorial/HandSecond"));
    EXPECT_TRUE(Active("Canvas/Hud/Tutorial/StartSlot"));
    EXPECT_FALSE(Active("Canvas/Hud/Tutorial/WeaponSlot"));

    Drag(std::string(kMetaMergeArea) + "Slot1/#0", "Canvas/Hud/MergeDisplay/WeaponSlot");
    Advance(0.1);
    EXPECT_TRUE(HasEvent("tutorial_use_weapon"));
    EXPECT_FALSE(Active("Canvas/Hud/Tutorial"));

    // Punched to the win; the claim's coins stream into the gym's money counter.
    bool won = false;
    for (double t = 0; t < 40 && !won; t += 0.1) {
        won = Active("Canvas/WinPanel");
        if (!won && Active(kMetaPunch)) Click(kMetaPunch);
        Advance(0.1);
    }
    ASSERT_TRUE(won);
    EXPECT_TRUE(HasEvent("tutorial_win"));
    Click("Canvas/WinPanel/Card/BtnClaim");
    ASSERT_EQ(Ask({{"cmd", "scene"}})["index"], 1);
    // The claim's interstitial comes over the gym once it shows its new balances, and pauses the
    // game as a phone does; the coins fly once it is closed.
    for (int frame = 0; frame < 30; ++frame) {
        if (!Ask({{"cmd", "ad"}})["showing"].is_null()) {
            Ask({{"cmd", "adclose"}});
            break;
        }
        Ask({{"cmd", "step"}});
    }
    Advance(0.4);
    EXPECT_GT(Field("Canvas/CoinFx/Coins", "ParticleSystem", "particleCount").get<int>(), 0);
    Advance(2.5);
    EXPECT_EQ(Field("Canvas/CoinFx/Coins", "ParticleSystem", "particleCount").get<int>(), 0) << "all arrived";
}

TEST_F(E2eMetaTest, TheScreenRequestResizesAndTheCanvasFitsTheNewShape) {
    ASSERT_NO_FATAL_FAILURE(StartInGym());
    EXPECT_EQ(Ask({{"cmd", "screen"}}), (json{{"ok", true}, {"width", 1080}, {"height", 1920}}));
    Ask({{"cmd", "screen"}, {"width", 1440}, {"height", 3200}});
    Ask({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(Field("Canvas", "CanvasScaler", "referenceResolution"), json::array({1080, 2400}));
    Ask({{"cmd", "screen"}, {"width", 1200}, {"height", 1600}});
    Ask({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(Field("Canvas", "CanvasScaler", "referenceResolution"), json::array({1080, 1920}));
    EXPECT_EQ(Field("Canvas", "CanvasScaler", "matchWidthOrHeight"), 1);
    const json bad = driver->Handle(R"({"cmd":"screen","width":-5,"height":100})");
    EXPECT_FALSE(bad["ok"].get<bool>());
}

// Operations called by name refuse a value outside their range with the reason and run
// nothing: a volume beyond 0..1 is not saved, an id beyond its table is not a silent no-op.
TEST_F(E2eMetaTest, OperationsRefuseArgumentsOutsideTheirRange) {
    ASSERT_NO_FATAL_FAILURE(StartInGym());
    const json musicBefore = Prefs().value("Music", json());
    auto pathOf = [&](const char* component) {
        return Ask({{"cmd", "find"}, {"component", component}})["path"].get<std::string>();
    };
    const struct {
        const char* component;
        const char* method;
        json arg;
        const char* error;
    } cases[] = {
        {"AudioManager", "OnChangeVolumeMusic", -2147483649.0, "OnChangeVolumeMusic: argument 0 must be from 0 to 1"},
        {"AudioManager", "OnChangeVolumeMusic", 1.5, "must be from 0 to 1, got 1.5"},
        {"AudioManager", "OnChangeVolumeSound", -0.1, "OnChangeVolumeSound: argument 0 must be from 0 to 1"},
        {"AudioManager", "PlaySound", 99999, "PlaySound: argument 0 must be from 0 to"},
        {"AudioManager", "PlaySound", -1, "(the effect list holds"},
        {"UIShop", "TabChange", -1, "TabChange: argument 0 must be from 0 to"},
        {"UICollection", "ShowFormula", 99999, "ShowFormula: argument 0 must be from 0 to"},
        {"ParticleSystem", "Emit", 99999, "Emit: argument 0 must be from 0 to"},
    };
    for (const auto& c : cases) {
        const json a = driver->Handle(json{
            {"cmd", "call"},
            {"path", pathOf(c.component)},
            {"component", c.component},
            {"method", c.method},
            {"args", {c.arg}}}.dump());
        EXPECT_EQ(a["ok"], false) << c.method << " " << c.arg.dump();
        EXPECT_NE(a.value("error", "").find(c.error), std::string::npos) << a.dump();
    }
    EXPECT_EQ(Prefs().value("Music", json()), musicBefore) << "a refused volume is not saved";
    Ask({{"cmd", "call"},
         {"path", pathOf("AudioManager")},
         {"component", "AudioManager"},
         {"method", "OnChangeVolumeMusic"},
         {"args", {0}}});
}

}  // namespace

}  // namespace rf
