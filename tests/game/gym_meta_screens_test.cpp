// The gym's meta screens as a player meets them in the shipped scene, through the frame loop:
// the lucky wheel's spin for an ad (watched, refused, raced by a free spin) and its prize popup;
// the collection as the gym builds it: its cells, their bindings and the base-tier control;
// Escape and the phone's Back closing the top-most open panel.
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/sdk/simulated_ad_network.h"
#include "engine/store/device_clock.h"
#include "engine/ui/button.h"
#include "game/content/game_content.h"
#include "game/core/currency_manager.h"
#include "game/meta/fortune_wheel_manager.h"
#include "game/meta/noti_manager.h"
#include "game/meta/skin_type.h"
#include "game/run/ui_collection.h"
#include "tests/game/gym_fixture.h"

namespace rf::gymtest {
namespace {

constexpr const char* kWheel = "Canvas/LuckyWheel";

class GymMetaScreensTest : public GymFixture {
protected:
    void Press(const std::string& path) {
        SceneObject* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<Button>()->Press();
    }
    FortuneWheelManager* Wheel() { return Find(kWheel)->GetComponent<FortuneWheelManager>(); }
    /// The gym with the wheel open; its free turn is used up unless `freeTurn`.
    void OpenWheel(bool freeTurn) {
        PlayerPrefSave::SetTutorialShow(1);
        if (!freeTurn) PlayerPrefSave::SetTimeSpinWheel(DeviceClock::NowText());
        EnterGym();
        Press("Canvas/Hud/BtnWheel");
        Frames(2);
        ASSERT_EQ(Wheel()->_isFreeTurnAvailable, freeTurn);
    }
    /// Waits for the simulated network's rewarded ad to be loaded.
    bool RewardedReady() {
        return RunUntil([] { return Debug::Contains("Rewarded ad loaded"); }, kFps * 5);
    }
    int Count(const std::string& name, uint64_t since) {
        int n = 0;
        for (const auto& e : Events(since)) n += e.name == name ? 1 : 0;
        return n;
    }
};

struct PaidSpinCase {
    const char* name;
    AdFill::Kind fill;
    bool spins;
};

const PaidSpinCase kPaidSpins[] = {
    {"AWatchedAdSpinsAndPays", AdFill::Kind::Always, true},
    {"NoAdNoSpin", AdFill::Kind::Never, false},
};

class GymPaidSpinTest : public GymMetaScreensTest, public ::testing::WithParamInterface<PaidSpinCase> {};

TEST_P(GymPaidSpinTest, TheSpinForAnAdTurnsOnlyAfterTheAd) {
    const PaidSpinCase& c = GetParam();
    SetAdFill(c.fill);
    ASSERT_NO_FATAL_FAILURE(OpenWheel(false));
    if (c.spins) {
        ASSERT_TRUE(RewardedReady());
    }
    const float angle = Find(std::string(kWheel) + "/Window/Circle")->transform()->LocalEulerAngles().z;
    const std::string prize = std::string(kWheel) + "/Window/Prize";
    Press(std::string(kWheel) + "/Window/BtnSpin");
    Frames(2);
    EXPECT_FALSE(Wheel()->_isStarted) << "no turn before the ad";
    if (c.spins) {
        ASSERT_TRUE(SdkServices::Get().SimulatedAds()->CloseCurrentAd());
        ASSERT_TRUE(RunUntil([&] { return Wheel()->_isStarted; }, kFps)) << "the reward starts the turn";
        ASSERT_TRUE(RunUntil([&] { return !Wheel()->_isStarted; }, kFps * 5));
        Frames(1);
        EXPECT_TRUE(Shown(prize)) << "the prize is paid";
        EXPECT_FALSE(Wheel()->_isFreeTurnAvailable) << "the free turn's time is left alone";
    } else {
        Seconds(5);
        EXPECT_FALSE(Wheel()->_isStarted);
        EXPECT_EQ(Find(std::string(kWheel) + "/Window/Circle")->transform()->LocalEulerAngles().z, angle);
        EXPECT_FALSE(Shown(prize)) << "nothing won";
        EXPECT_EQ(NotiManager::instance->txtDes->text, "Oopsie something went wrong");
        EXPECT_FALSE(Wheel()->PaidSpinPending()) << "the next press asks again";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GymPaidSpinTest, ::testing::ValuesIn(kPaidSpins),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GymMetaScreensTest, AFreeSpinPressedBeforeThePaidSpinsRewardArrivesDoesNotTakeItsPlace) {
    ASSERT_NO_FATAL_FAILURE(OpenWheel(true));
    ASSERT_TRUE(RewardedReady());
    const uint64_t since = NextEventSeq();
    Press(std::string(kWheel) + "/Window/BtnSpin");
    Frames(2);
    ASSERT_TRUE(SdkServices::Get().SimulatedAds()->CloseCurrentAd());
    Frames(2);  // closed; the reward comes 0.3 s later
    Press(std::string(kWheel) + "/Window/BtnFree");
    Press(std::string(kWheel) + "/Window/BtnSpin");
    EXPECT_FALSE(Wheel()->_isStarted) << "the wheel waits for the paid spin";
    EXPECT_TRUE(Wheel()->_isFreeTurnAvailable) << "the free turn is not spent";
    ASSERT_TRUE(RunUntil([&] { return Wheel()->_isStarted; }, kFps)) << "the paid spin turns";
    EXPECT_TRUE(Wheel()->_isFreeTurnAvailable);
    EXPECT_EQ(Count("reward_ads", since), 1) << "one ad asked for";
    ASSERT_TRUE(RunUntil([&] { return !Wheel()->_isStarted; }, kFps * 5));
    Frames(1);
    Press(std::string(kWheel) + "/Window/BtnFree");
    EXPECT_TRUE(Wheel()->_isStarted) << "the free turn is still there to use";
}

TEST_F(GymMetaScreensTest, TheWheelsPrizeShowsInAPopupOfItsOwn) {
    ASSERT_NO_FATAL_FAILURE(OpenWheel(true));
    const std::string prize = std::string(kWheel) + "/Window/Prize";
    EXPECT_FALSE(Shown(prize));
    Press(std::string(kWheel) + "/Window/BtnFree");
    ASSERT_TRUE(RunUntil([&] { return !Wheel()->_isStarted; }, kFps * 5));
    Frames(1);
    ASSERT_TRUE(Shown(prize));
    const FortuneWheelSector& won = Wheel()->Sectors[static_cast<std::size_t>(Wheel()->_finalSector)];
    EXPECT_EQ(TextOf(prize + "/TxtPrize"), "+" + CurrencyManager::Convert(won.RewardValue));
    const bool gold = won.typeRewardSpin == TypeRewardSpin::Gold;
    EXPECT_EQ(Shown(prize + "/Coin"), gold);
    EXPECT_EQ(Shown(prize + "/Gem"), !gold);
    Press(prize);
    EXPECT_FALSE(Shown(prize)) << "a tap puts it away";

    // A second prize goes by itself after a while.
    Press(std::string(kWheel) + "/Window/BtnSpin");
    Frames(2);
    SdkServices::Get().SimulatedAds()->CloseCurrentAd();
    ASSERT_TRUE(RunUntil([&] { return Shown(prize); }, kFps * 6));
    Seconds(FortuneWheelManager::kPrizeSeconds + 0.1f);
    EXPECT_FALSE(Shown(prize));
}

TEST_F(GymMetaScreensTest, EveryCollectionCellOpensItsOwnFormulaUnlockedOrLocked) {
    PlayerPrefSave::SetTutorialShow(1);
    for (int id : {3, 4, 5}) PlayerPrefSave::SetMergeItemById(id);
    EnterGym();
    Press("Canvas/Hud/BtnCollection");
    Frames(1);
    auto* ui = Find("Canvas/Collection")->GetComponent<UICollection>();
    const int cells = Find("Canvas/Collection/Grid")->transform()->ChildCount();
    ASSERT_EQ(cells, static_cast<int>(ui->listWeapon.size())) << "one cell per item id";
    ASSERT_EQ(cells, 40);
    const std::string formula = "Canvas/Collection/Formula";
    for (int id = 0; id < cells; ++id) {
        SCOPED_TRACE(id);
        const std::string cell = "Canvas/Collection/Grid/Cell" + std::to_string(id);
        const bool discovered = PlayerPrefSave::HasMergeItemById(id);
        ASSERT_EQ(Shown(cell + "/Unlocked"), discovered);
        ASSERT_EQ(Shown(cell + "/Locked"), !discovered);
        // Each look opens this id's formula, the locked one without its name.
        for (const char* look : {"/Unlocked", "/Locked"}) {
            const bool locked = std::string(look) == "/Locked";
            Find(cell + look)->GetComponent<Button>()->onClick.Invoke(nullptr);
            ASSERT_TRUE(Shown(formula));
            EXPECT_EQ(TextOf(formula + "/Window/TxtTitle"),
                      locked ? std::string("???") : ui->listWeapon[static_cast<std::size_t>(id)].title);
            EXPECT_EQ(TextOf(formula + "/Window/TxtInfo"),
                      locked ? ui->Hint(id) : ui->listWeapon[static_cast<std::size_t>(id)].info);
            EXPECT_EQ(Shown(formula + "/Window/BtnBaseTier"), ui->IsBaseTier(id));
            Press(formula + "/Window/BtnClose");
            Frames(1);
        }
    }
}

TEST_F(GymMetaScreensTest, TheBaseTierTagSaysWhatABaseTierWeaponIsAndBackAsksForAnInterstitial) {
    PlayerPrefSave::SetTutorialShow(1);
    PlayerPrefSave::SetMergeItemById(3);
    EnterGym();
    Press("Canvas/Hud/BtnCollection");
    Press("Canvas/Collection/Grid/Cell3/Unlocked");
    ASSERT_TRUE(Shown("Canvas/Collection/Formula/Window/BtnBaseTier"));
    Press("Canvas/Collection/Formula/Window/BtnBaseTier");
    Frames(1);
    EXPECT_EQ(NotiManager::instance->txtDes->text, "Base tier weapon");
    Press("Canvas/Collection/Formula/Window/BtnClose");
    PlayerPrefSave::SetInterReady(1);
    const uint64_t since = NextEventSeq();
    Press("Canvas/Collection/BtnBack");
    EXPECT_FALSE(Shown("Canvas/Collection"));
    EXPECT_EQ(Count("inter_ads", since), 1) << "the interstitial is asked for";
}

TEST_F(GymMetaScreensTest, EveryShopCardShowsItsPieceAsItLooks) {
    PlayerPrefSave::SetTutorialShow(1);
    EnterGym();
    const OutfitDefs& outfits = GameContent::Current()->Outfits();
    const char* kinds[] = {"hair", "shirt", "pant", "shoe"};
    for (int k = 0; k < kSkinTypeCount; ++k) {
        const auto& items = outfits.Of(static_cast<SkinType>(k));
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string card = "Canvas/SkinShop/Sheet/Page" + std::to_string(k) + "/Item" + std::to_string(i);
            SCOPED_TRACE(card);
            const Image* swatch = Find(card + "/Swatch")->GetComponent<Image>();
            const std::string look = std::string("outfit_") + kinds[k] + "_" + items[i].style;
            EXPECT_EQ(swatch->icon, look) << "its own drawing, not a plain circle";
            EXPECT_TRUE(swatch->sprite.empty());
            if (items[i].style != "none") {
                EXPECT_EQ(swatch->color, items[i].color);
                const Image* accent = Find(card + "/Swatch/Accent")->GetComponent<Image>();
                EXPECT_EQ(accent->icon, look + "_accent");
                EXPECT_EQ(accent->color, items[i].accent);
            }
        }
    }
}

class GymOpaqueTest : public GymMetaScreensTest, public ::testing::WithParamInterface<const char*> {};

// The sheets cover the HUD and the side buttons cover the wall behind them: nothing behind
// shows through their text (the HUD's labels under the shop, a poster's title beside ARMORY).
TEST_P(GymOpaqueTest, SheetsAndSideButtonsHideWhatIsBehindThem) {
    PlayerPrefSave::SetTutorialShow(1);
    EnterGym();
    SceneObject* o = Find(GetParam());
    ASSERT_NE(o, nullptr) << GetParam();
    const Image* look = o->GetComponent<Image>();
    ASSERT_NE(look, nullptr);
    EXPECT_FLOAT_EQ(look->color.a, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Looks, GymOpaqueTest,
                         ::testing::Values("Canvas/SkinShop/Sheet", "Canvas/Collection", "Canvas/Hud/BtnWheel",
                                           "Canvas/Hud/BtnShop", "Canvas/Hud/BtnCollection"),
                         [](const auto& info) {
                             const std::string path = info.param;
                             return path.substr(path.rfind('/') + 1);
                         });

struct BackCase {
    const char* name;
    std::vector<std::string> opens;   // pressed in turn, each opening the next panel
    std::vector<std::string> panels;  // the panels they open, the top-most last
    KeyCode key;
};

const BackCase kBacks[] = {
    {"TheSettings", {"Canvas/Hud/BtnSettings"}, {"Canvas/SettingsPanel"}, KeyCode::Escape},
    {"TheWheel", {"Canvas/Hud/BtnWheel"}, {"Canvas/LuckyWheel"}, KeyCode::Back},
    {"TheShop", {"Canvas/Hud/BtnShop"}, {"Canvas/SkinShop"}, KeyCode::Escape},
    {"TheCollection", {"Canvas/Hud/BtnCollection"}, {"Canvas/Collection"}, KeyCode::Back},
    {"AFormulaOverTheCollection",
     {"Canvas/Hud/BtnCollection", "Canvas/Collection/Grid/Cell3/Unlocked"},
     {"Canvas/Collection", "Canvas/Collection/Formula"},
     KeyCode::Escape},
};

class GymBackTest : public GymMetaScreensTest, public ::testing::WithParamInterface<BackCase> {
protected:
    /// Open as a player sees it: active and not scaled away (the wheel opens by its scale).
    bool Open(const std::string& path) {
        SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy() && o->transform()->LocalScale().x != 0;
    }
};

TEST_P(GymBackTest, BackClosesTheTopMostOpenPanelOneAPress) {
    const BackCase& c = GetParam();
    PlayerPrefSave::SetTutorialShow(1);
    PlayerPrefSave::SetMergeItemById(3);
    EnterGym();
    for (const std::string& b : c.opens) {
        Press(b);
        Frames(2);
    }
    for (const std::string& p : c.panels) ASSERT_TRUE(Open(p)) << p;
    for (std::size_t n = c.panels.size(); n > 0; --n) {
        Input::PressKey(c.key);
        Frames(2);
        EXPECT_FALSE(Open(c.panels[n - 1])) << c.panels[n - 1] << " closes";
        for (std::size_t below = 0; below + 1 < n; ++below) EXPECT_TRUE(Open(c.panels[below])) << "one a press";
    }
    Input::PressKey(c.key);  // nothing open: nothing happens
    Frames(2);
    EXPECT_EQ(Engine().ActiveScene().BuildIndex(), 1);
    // Closed as its own close button closes it: it opens again.
    Press(c.opens.front());
    Frames(2);
    EXPECT_TRUE(Open(c.panels.front()));
}

INSTANTIATE_TEST_SUITE_P(Panels, GymBackTest, ::testing::ValuesIn(kBacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GymMetaScreensTest, BackWhileTheWheelTurnsLeavesItOpen) {
    ASSERT_NO_FATAL_FAILURE(OpenWheel(true));
    Press(std::string(kWheel) + "/Window/BtnFree");
    Frames(2);
    Input::PressKey(KeyCode::Escape);
    Frames(2);
    EXPECT_NE(Find(kWheel)->transform()->LocalScale().x, 0.0f) << "its close button waits for the stop";
    EXPECT_TRUE(Find(kWheel)->ActiveSelf());
}

}  // namespace
}  // namespace rf::gymtest
