// The punching-bag training on the built gym scene: the first frame, taps and the power bar,
// the combo, the hint, the boosters' effect on income, and the body form following upgrades.
#include "tests/game/gym_fixture.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/data_manager.h"
#include "game/training/effect_manager.h"
#include "game/ui/bouncy_ui.h"

namespace rf::gymtest {
namespace {

using GymTrainingTest = GymFixture;

TEST_F(GymTrainingTest, FirstFrameOfAFreshInstallBoxesSlowlyWithTheFirstFormAndBag) {
    EnterGym();
    EXPECT_EQ(State(), PlayerState::Boxing);
    EXPECT_TRUE(Shown("Player/Form1"));
    for (const char* other : {"Player/Form2", "Player/Form3", "Player/Form4", "Player/Form5"})
        EXPECT_FALSE(Shown(other));
    EXPECT_TRUE(Shown("PunchingBag/Bag1"));
    EXPECT_FALSE(Shown("PunchingBag/Bag2"));
    EXPECT_EQ(Fill(), 0.0f);
    ASSERT_NE(BoxerAnim(), nullptr);
    EXPECT_EQ(BoxerAnim()->Speed(), 1.0f);
    EXPECT_EQ(BoxerAnim()->CurrentStateName(), "Punch");
    EXPECT_FALSE(Shown("EffectManager/FireVFX"));
    EXPECT_FALSE(Hud()->btnPowerfull->Enabled());

    // Each impact pays the saved income and shows it rising from the bag.
    EXPECT_EQ(NextEarning(), 10.0);
    EXPECT_EQ(LastNumber(), "+10");
    EXPECT_EQ(NextEarning(), 10.0);
}

TEST_F(GymTrainingTest, TwentyTapsFillTheBarWhichThenStaysFullAndLightsTheFire) {
    EnterGym();
    for (int i = 0; i < 19; ++i) Boxing()->HittingTheSandbag();
    EXPECT_LT(Fill(), 1.0f);
    Boxing()->HittingTheSandbag();
    EXPECT_EQ(Fill(), 1.0f);
    // Taps speed the punching up, to at most twice the rest speed.
    Frames(1);
    EXPECT_FLOAT_EQ(BoxerAnim()->Speed(), 2.0f);

    Seconds(10);
    EXPECT_EQ(Fill(), 1.0f);
    EXPECT_TRUE(Shown("EffectManager/FireVFX"));
    EXPECT_TRUE(Hud()->btnPowerfull->Enabled());
    // Without taps the speed sinks back by 0.2 a second, down to 1.
    EXPECT_FLOAT_EQ(BoxerAnim()->Speed(), 1.0f);
}

// The tap area lies under everything: an element that only shows something (no button on it
// or above it) must let a tap through, or taps on the power bar would be lost.
TEST_F(GymTrainingTest, DisplayOnlyElementsLetTapsThroughToTheTapArea) {
    EnterGym();
    std::vector<std::string> blockers;
    std::function<void(Transform*, bool)> walk = [&](Transform* t, bool underButton) {
        SceneObject* o = t->gameObject();
        if (!o->ActiveSelf()) return;
        underButton = underButton || o->GetComponent<Button>();
        if (Image* img = o->GetComponent<Image>(); img && img->CatchesPointer() && !underButton)
            blockers.push_back(PathOf(o));
        for (int i = 0; i < t->ChildCount(); ++i) walk(t->GetChild(i), underButton);
    };
    walk(Find("Canvas/Hud")->transform(), false);
    EXPECT_THAT(blockers, ::testing::IsEmpty());

    const Vector2 at = static_cast<RectTransform*>(Find("Canvas/Hud/PowerBar")->transform())->ScreenRect().Center();
    const float before = Fill();
    Input::SetPointer(at, true);
    Frames(1);
    Input::SetPointer(at, false);
    Frames(1);
    EXPECT_GT(Fill(), before) << "a tap on the power bar is a punch";
}

TEST_F(GymTrainingTest, AHalfBarDrainsInFiveSeconds) {
    EnterGym();
    Hud()->powerBar->SetFillAmount(0.5f);
    Seconds(2.5f);
    EXPECT_NEAR(Fill(), 0.25f, 1e-3f);
    Seconds(2.5f);
    EXPECT_LE(Fill(), 1e-4f);
    Seconds(1);
    EXPECT_EQ(Fill(), 0.0f);
}

TEST_F(GymTrainingTest, AFullBarThrowsTheComboWhichPaysFiftyFoldAndReturnsToBoxing) {
    EnterGym();
    Boxing()->ThrowCombo();  // an empty bar throws nothing
    EXPECT_EQ(State(), PlayerState::Boxing);
    for (int i = 0; i < 20; ++i) Boxing()->HittingTheSandbag();
    Frames(1);

    const double before = PlayerPrefSave::Money();
    Boxing()->ThrowCombo();
    EXPECT_EQ(State(), PlayerState::FullPower);
    EXPECT_EQ(BoxerAnim()->CurrentStateName(), "BigCombo");

    // A tap during the combo changes nothing.
    const float fill = Fill(), speed = BoxerAnim()->Speed();
    Boxing()->HittingTheSandbag();
    EXPECT_EQ(Fill(), fill);
    EXPECT_EQ(BoxerAnim()->Speed(), speed);

    Seconds(0.6f);
    EXPECT_EQ(Fill(), 0.0f);  // the bar fell to empty over 0.5 s
    ASSERT_TRUE(RunUntil([&] { return State() == PlayerState::Boxing; }, kFps * 5));
    // Six combo blows of 10 x 50, and the boxer back in his punch loop with an empty bar.
    EXPECT_EQ(PlayerPrefSave::Money() - before, 3000.0);
    EXPECT_EQ(LastNumber(), "+500");
    EXPECT_EQ(Fill(), 0.0f);
    Frames(12);
    EXPECT_EQ(BoxerAnim()->CurrentStateName(), "Punch");
    EXPECT_EQ(NextEarning(), 10.0);
}

TEST_F(GymTrainingTest, TheHintShowsThreeSecondsAfterTheLastTapAndATapHidesIt) {
    EnterGym();
    Seconds(2.9f);
    EXPECT_FALSE(Shown("Canvas/Hud/Tutorial"));
    Seconds(0.2f);
    EXPECT_TRUE(Shown("Canvas/Hud/Tutorial"));

    Boxing()->HittingTheSandbag();
    EXPECT_FALSE(Shown("Canvas/Hud/Tutorial"));
    Seconds(1.5f);
    Boxing()->HittingTheSandbag();  // the countdown starts again from this tap
    Seconds(2.9f);
    EXPECT_FALSE(Shown("Canvas/Hud/Tutorial"));
    Seconds(0.2f);
    EXPECT_TRUE(Shown("Canvas/Hud/Tutorial"));
}

TEST_F(GymTrainingTest, DoubleIncomeDoublesEveryImpactForThirtySecondsAndOffersAutoTapAtFifteen) {
    EnterGym();
    const float start = Time::TimeSinceStart();
    Hud()->DelayDoubleIncome();
    EXPECT_EQ(PlayerBoxing::doubleIncome, 2);
    EXPECT_TRUE(Shown("Canvas/Hud/BoosterBar/DoubleIncomeBar"));
    EXPECT_EQ(NextEarning(), 20.0);
    EXPECT_EQ(LastNumber(), "+20");

    for (int i = 0; i < 20; ++i) Boxing()->HittingTheSandbag();
    Boxing()->ThrowCombo();
    EXPECT_EQ(NextEarning(), 1000.0);
    ASSERT_TRUE(RunUntil([&] { return State() == PlayerState::Boxing; }, kFps * 5));

    // The first offer (due at 5 s) was replaced: the auto-tap offer comes 15 s after the start.
    ASSERT_TRUE(RunUntil([&] { return Shown("Canvas/Hud/BtnBooster/AutoTap"); }, kFps * 20));
    EXPECT_NEAR(Time::TimeSinceStart() - start, 15.0f, 0.05f);
    EXPECT_FALSE(Shown("Canvas/Hud/BtnBooster/DoubleIncome"));

    EXPECT_NEAR(Hud()->doubleIncomeFilled->FillAmount(), 0.5f, 0.05f);
    Seconds(15.5f);
    EXPECT_EQ(PlayerBoxing::doubleIncome, 1);
    EXPECT_FALSE(Shown("Canvas/Hud/BoosterBar/DoubleIncomeBar"));
    EXPECT_EQ(NextEarning(), 10.0);
}

TEST_F(GymTrainingTest, AutoTapTapsTenTimesASecondUntilItEnds) {
    EnterGym();
    Hud()->DelayAutoTap();
    EXPECT_TRUE(PlayerBoxing::autoTap);
    Seconds(1);
    // A tap, then a pause of 0.1 s ended in a later frame: about eight to ten taps of 0.05 a
    // second at this frame rate, less one second's drain.
    EXPECT_GT(Fill(), 7 * 0.05f - 0.1f);
    EXPECT_LT(Fill(), 11 * 0.05f - 0.1f);
    Seconds(29.5f);
    EXPECT_FALSE(PlayerBoxing::autoTap);
    EXPECT_FALSE(Shown("Canvas/Hud/BoosterBar/AutoTapBar"));
}

TEST_F(GymTrainingTest, ABoosterStartedAgainWhileRunningLastsThirtySecondsFromTheNewStart) {
    EnterGym();
    Hud()->DelayDoubleIncome();
    Seconds(20);
    Hud()->DelayDoubleIncome();
    Seconds(15);  // the first run's end has passed
    EXPECT_EQ(PlayerBoxing::doubleIncome, 2);
    EXPECT_TRUE(Shown("Canvas/Hud/BoosterBar/DoubleIncomeBar"));
    Seconds(16);
    EXPECT_EQ(PlayerBoxing::doubleIncome, 1);
}

TEST_F(GymTrainingTest, AHealthUpgradeToTheNextFormSwapsTheModelAndLogsTheOldForm) {
    EnterGym();
    const auto& rows = DataManager::instance->dataGame->DataUpgrade;
    int level = 0;
    while (level < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(level)].form == 1) ++level;
    ASSERT_LT(level, static_cast<int>(rows.size())) << "the table has a second form";
    ASSERT_EQ(rows[static_cast<std::size_t>(level)].form, 2);

    const uint64_t since = NextEventSeq();
    PlayerPrefSave::SetHpLevel(level);
    Frames(1);
    EXPECT_TRUE(Shown("Player/Form2"));
    EXPECT_FALSE(Shown("Player/Form1"));
    EXPECT_EQ(Boxing()->anim.Get(), Find("Player/Form2")->GetComponent<Animator>());
    EXPECT_EQ(Hud()->currentForm, 1);
    bool logged = false;
    for (const auto& e : Events(since))
        if (e.name == "unlock_form") {
            logged = true;
            EXPECT_EQ(e.params.value("form_id", -1), 0);
        }
    EXPECT_TRUE(logged);
    // The new form earns as the old one did.
    EXPECT_EQ(NextEarning(), 10.0);
}

TEST_F(GymTrainingTest, AnIncomeUpgradeToTheNextBagSwapsTheBag) {
    EnterGym();
    const auto& rows = DataManager::instance->dataGame->DataUpgrade;
    int level = 0;
    while (level < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(level)].model == 1) ++level;
    ASSERT_LT(level, static_cast<int>(rows.size()));
    const uint64_t since = NextEventSeq();
    PlayerPrefSave::SetIncomeLevel(level);
    Frames(1);
    EXPECT_TRUE(Shown("PunchingBag/Bag2"));
    EXPECT_FALSE(Shown("PunchingBag/Bag1"));
    EXPECT_TRUE(HasEvent("unlock_bag", since));
}

TEST_F(GymTrainingTest, ACorruptSavedLevelShowsTheNearestFormInsteadOfFailing) {
    PlayerPrefSave::SetHpLevel(100000);
    PlayerPrefSave::SetIncomeLevel(-4);
    EnterGym();
    Frames(2);
    EXPECT_EQ(State(), PlayerState::Boxing);
    EXPECT_TRUE(Shown("PunchingBag/Bag1"));
    EXPECT_GT(NextEarning(), 0.0);
}

// The file layer every connection of this process uses while it lives, counting the waits
// SQLite makes for a lock another connection holds (its busy handler sleeps through it).
class SleepCountingVfs {
public:
    SleepCountingVfs() {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "ringforge-sleep-counting";
        vfs_.xSleep = [](sqlite3_vfs*, int microseconds) {
            ++sleeps;
            return microseconds;  // reported as slept, without the wait
        };
        sqlite3_vfs_register(&vfs_, /*makeDefault=*/1);
        sleeps = 0;
    }
    ~SleepCountingVfs() {
        sqlite3_vfs_register(base_, 1);
        sqlite3_vfs_unregister(&vfs_);
    }
    static inline int sleeps = 0;

private:
    sqlite3_vfs* base_ = nullptr;
    sqlite3_vfs vfs_{};
};

// A second copy of the game (or any other program) holding the save file's write lock: the
// frame goes on without waiting for it, and every coin earned meanwhile is saved once it lets go.
TEST_F(GymTrainingTest, EarningWhileAnotherProgramHoldsTheSaveFileNeverWaitsAndLosesNothing) {
    SleepCountingVfs vfs;
    Start(true);
    EnterGym();
    Seconds(1);
    auto other = std::make_unique<SQLite::Database>((dir_ / "prefs.sqlite3").string(), SQLite::OPEN_READWRITE);
    other->exec("BEGIN IMMEDIATE");
    const double before = PlayerPrefSave::Money();
    for (int frame = 0; frame < 300; ++frame) {
        if (frame % 4 == 0) Boxing()->HittingTheSandbag();
        Frames(1);
    }
    const double earned = PlayerPrefSave::Money();
    EXPECT_GT(earned, before) << "the boxer kept earning";
    EXPECT_EQ(SleepCountingVfs::sleeps, 0) << "a frame waited for the other program's lock";
    other->exec("ROLLBACK");
    other.reset();
    session_->Shutdown();
    Start(false);
    EXPECT_EQ(PlayerPrefSave::Money(), earned);
    session_.reset();  // its connection goes before the file layer it uses
}

}  // namespace
}  // namespace rf::gymtest
