// Scene assembly: the loading scene's choice of the first scene, the persistent objects it
// makes, the gym's controllers and stable names, the camera's view of the bag and the
// settings toggles.
#include "tests/game/gym_fixture.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <utility>

#include "engine/anim/animator_controller.h"
#include "engine/core/application.h"
#include "engine/core/game_wide_state.h"
#include "engine/gfx/camera.h"
#include "engine/store/device_clock.h"
#include "engine/store/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/meta/audio_manager.h"
#include "game/meta/noti_manager.h"
#include "game/scenes/gym_models.h"
#include "game/scenes/gym_scene.h"
#include "game/services/ad_manager.h"

namespace rf::gymtest {
namespace {

using GymScenesTest = GymFixture;

TEST_F(GymScenesTest, AFreshInstallLoadsTheRunSceneAndALaterStartTheGym) {
    EXPECT_EQ(Engine().ActiveScene().BuildIndex(), 0);
    Seconds(1.9f);
    EXPECT_EQ(Engine().ActiveScene().BuildIndex(), 0);
    Seconds(0.3f);
    EXPECT_EQ(Engine().ActiveScene().BuildIndex(), 2);
    // The facade and the banner made by scene 0 are still there.
    EXPECT_NE(AdManager::Instance.Get(), nullptr);
    EXPECT_NE(NotiManager::instance.Get(), nullptr);

    PlayerPrefSave::SetLevelCurrent(1);
    Start(false);
    Seconds(2.2f);
    EXPECT_EQ(Engine().ActiveScene().BuildIndex(), 1);
}

TEST_F(GymScenesTest, TheGymsControllersLoadWithTheirImpactsAndTheComboEnd) {
    for (int f = 1; f <= kGymModelVariants; ++f) {
        SCOPED_TRACE(f);
        const AnimControllerLoad load =
            LoadAnimatorController(AnimationFile("gym_boxer_form" + std::to_string(f) + ".json"));
        ASSERT_TRUE(load.errors.empty()) << load.errors.front().ToString();
        const AnimatorController& c = *load.controller;
        const AnimState& loop = c.states[static_cast<std::size_t>(c.FindState("Punch"))];
        EXPECT_TRUE(loop.loop);
        int hits = 0, earns = 0;
        for (const AnimEvent& e : loop.events) {
            hits += e.op == "Hit";
            earns += e.op == "EarnSomeMoney";
        }
        EXPECT_GT(hits, 0);
        EXPECT_EQ(hits, earns);
        ASSERT_GE(c.FindState("BigCombo"), 0);
        const AnimState& combo = c.states[static_cast<std::size_t>(c.FindState("BigCombo"))];
        EXPECT_EQ(combo.events.back().op, "EndingCombo");
        EXPECT_GE(c.FindParameter("Boxing"), 0);
    }
    const AnimControllerLoad bag = LoadAnimatorController(AnimationFile("gym_bag.json"));
    ASSERT_TRUE(bag.errors.empty());
    EXPECT_GE(bag.controller->FindState("Bounce"), 0);
}

void ExpectUniqueNames(Transform* t) {
    std::set<std::string> seen;
    for (int i = 0; i < t->ChildCount(); ++i) {
        Transform* c = t->GetChild(i);
        // Flying numbers are short-lived copies, not controls.
        if (c->gameObject()->Name() != "IncomeNumber") {
            EXPECT_TRUE(seen.insert(c->gameObject()->Name()).second)
                << "two children named " << PathOf(c->gameObject());
        }
        ExpectUniqueNames(c);
    }
}

TEST_F(GymScenesTest, EveryGymObjectHasANameUniqueAmongItsSiblings) {
    EnterGym();
    std::set<std::string> roots;
    for (const auto& r : Engine().ActiveScene().Roots()) {
        EXPECT_TRUE(roots.insert(r->Name()).second) << r->Name();
        ExpectUniqueNames(r->transform());
    }
    for (const char* path : {"Canvas/TapArea", "Canvas/Hud/BtnFight", "Canvas/Hud/BtnPowerfull", "Canvas/Hud/BtnHp",
                             "Canvas/Hud/BtnAtk", "Canvas/Hud/BtnIncome", "Canvas/Hud/BtnSettings",
                             "Canvas/SettingsPanel/Window/BtnMusic/On", "Canvas/SettingsPanel/Window/BtnSound/Off"})
        EXPECT_NE(Find(path), nullptr) << path;
}

TEST_F(GymScenesTest, ATapOnTheScreenIsAPunchAndThePowerButtonThrowsTheCombo) {
    EnterGym();
    Find("Canvas/TapArea")->GetComponent<Button>()->Press();
    EXPECT_FLOAT_EQ(Fill(), 0.05f);
    for (int i = 0; i < 19; ++i) Find("Canvas/TapArea")->GetComponent<Button>()->Press();
    Find("Canvas/Hud/BtnPowerfull")->GetComponent<Button>()->Press();
    EXPECT_EQ(State(), PlayerState::FullPower);
}

TEST_F(GymScenesTest, TheCameraSeesTheBagWhereTheIncomeNumbersRise) {
    EnterGym();
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    // The middle of the spark cloud and of the number area (HUD units from its centre, on a
    // screen of the reference size).
    const Vector3 p = cam->WorldToScreenPoint({-5.5f, 4.0f, 4.0f});
    EXPECT_GT(p.z, 0.0f);
    const Vector2 numbers{Screen::Width() / 2.0f - 115.0f, Screen::Height() / 2.0f - 231.0f};
    EXPECT_NEAR(p.x, numbers.x, 100.0f);
    EXPECT_NEAR(p.y, numbers.y, 100.0f);
    // The boxer and the bag are both in view.
    for (Vector3 w : {Vector3(kBoxerX, 3.0f, kBoxerZ), Vector3(kBagHookX, kBagHookY - 2.5f, kBagHookZ)}) {
        const Vector3 s = cam->WorldToScreenPoint(w);
        EXPECT_GT(s.x, 0.0f);
        EXPECT_LT(s.x, static_cast<float>(Screen::Width()));
        EXPECT_GT(s.y, 0.0f);
        EXPECT_LT(s.y, static_cast<float>(Screen::Height()));
    }
}

// On a tall phone the view narrows: the boxer, head to glove, still stands inside the screen
// and clear of the SPIN, SHOP and ARMORY buttons down its left side.
TEST_F(GymScenesTest, TheBoxerStandsClearOfTheSideButtonsOnEveryPhoneShape) {
    EnterGym();
    for (const auto& [w, h] :
         {std::pair{1080, 1920}, std::pair{1080, 2340}, std::pair{1080, 2400}, std::pair{1440, 3200}}) {
        SCOPED_TRACE(fmt::format("{}x{}", w, h));
        Screen::SetSize(w, h);
        Frames(2);
        float buttonsRight = 0;
        for (const char* path : {"Canvas/Hud/BtnWheel", "Canvas/Hud/BtnShop", "Canvas/Hud/BtnCollection"})
            buttonsRight = std::max(buttonsRight, AsRect(Find(path)->transform())->ScreenRect().x +
                                                      AsRect(Find(path)->transform())->ScreenRect().width);
        SceneObject* form = nullptr;
        for (const auto& c : Find("Player")->Children())
            if (c->ActiveSelf() && c->Name().rfind("Form", 0) == 0) form = c.get();
        ASSERT_NE(form, nullptr);
        // The left edge of his head (a skull 0.15 wide, the boxer drawn twice his model's size)
        // and of his chest and near glove.
        const float edge = 0.2f * kBoxerScale;
        for (const char* part : {"Body/Torso/Head", "Body/Torso", "Body/Torso/ArmL/ForearmL/GloveL"}) {
            const Transform* t = form->transform()->Find(part);
            ASSERT_NE(t, nullptr) << part;
            const Vector3 s = Camera::Main()->WorldToScreenPoint(t->Position() - Vector3(edge, 0, 0));
            EXPECT_GT(s.x, buttonsRight) << part << " behind the side buttons";
            EXPECT_LT(s.x, 0.98f * w) << part;
        }
    }
}

TEST_F(GymScenesTest, TheSettingsTogglesSetTheVolumesAndSwapTheirLooks) {
    EnterGym();
    Find("Canvas/Hud/BtnSettings")->GetComponent<Button>()->Press();
    EXPECT_TRUE(Shown("Canvas/SettingsPanel"));
    // Saved volumes of 1: the on looks show.
    EXPECT_TRUE(Shown("Canvas/SettingsPanel/Window/BtnMusic/On"));
    EXPECT_FALSE(Shown("Canvas/SettingsPanel/Window/BtnMusic/Off"));
    Find("Canvas/SettingsPanel/Window/BtnMusic/On")->GetComponent<Button>()->Press();
    EXPECT_EQ(PlayerPrefSave::Music(), 0.0f);
    EXPECT_TRUE(Shown("Canvas/SettingsPanel/Window/BtnMusic/Off"));
    EXPECT_FALSE(Shown("Canvas/SettingsPanel/Window/BtnMusic/On"));
    Find("Canvas/SettingsPanel/Window/BtnSound/On")->GetComponent<Button>()->Press();
    EXPECT_EQ(PlayerPrefSave::Sound(), 0.0f);
    Find("Canvas/SettingsPanel/Window/BtnSound/Off")->GetComponent<Button>()->Press();
    EXPECT_EQ(PlayerPrefSave::Sound(), 1.0f);
    Find("Canvas/SettingsPanel/Window/BtnClose")->GetComponent<Button>()->Press();
    EXPECT_FALSE(Shown("Canvas/SettingsPanel"));
}

// What one session sets game-wide (a booster running, the player's date offset, a bad saved
// amount already reported, the first-run start-up done) is not seen by the next one.
TEST_F(GymScenesTest, ASecondSessionSeesNothingTheFirstSetGameWide) {
    for (const char* owner : {"GameManager", "AdManager", "AudioManager", "NotiManager", "DataManager",
                              "EventDispatcher", "EffectManager", "PlayerBoxing", "Random", "DeviceClock"}) {
        const std::vector<std::string> names = GameWideState::Names();
        EXPECT_NE(std::find(names.begin(), names.end(), owner), names.end()) << owner;
    }
    EnterGym();
    Hud()->DelayDoubleIncome();
    Hud()->DelayAutoTap();
    ASSERT_EQ(PlayerBoxing::doubleIncome, 2);
    ASSERT_FALSE(GameManager::firstTime);
    const std::string firstNow = DeviceClock::NowText();
    DeviceClock::AddOffset(3 * 86400);
    PlayerPrefs::SetString("Money", "lots");
    PlayerPrefSave::Money();
    ASSERT_TRUE(Debug::Contains("saved Money \"lots\" is not a number"));

    Start(false);
    EXPECT_EQ(PlayerBoxing::doubleIncome, 1);
    EXPECT_FALSE(PlayerBoxing::autoTap);
    EXPECT_TRUE(GameManager::firstTime);
    EXPECT_EQ(DeviceClock::NowText().substr(0, 10), firstNow.substr(0, 10));
    PlayerPrefSave::Money();
    EXPECT_TRUE(Debug::Contains("saved Money \"lots\" is not a number"));
    EnterGym();
    EXPECT_FALSE(GameManager::firstTime);
    EXPECT_EQ(GameManager::Instance.Get(), Find("GameManager")->GetComponent<GameManager>());
}

}  // namespace
}  // namespace rf::gymtest
