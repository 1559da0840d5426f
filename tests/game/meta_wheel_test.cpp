// The lucky wheel: sector angles and the weighted draw, the spin onto the chosen sector and the
// next spin's start, the free turn's countdown and return, and the prize paid.
#include <gtest/gtest.h>

#include "game/core/currency_manager.h"
#include "game/meta/fortune_wheel_manager.h"
#include "tests/game/meta_fixture.h"

namespace rf::meta_test {
namespace {

std::vector<FortuneWheelSector> Weights(std::initializer_list<float> weights) {
    std::vector<FortuneWheelSector> out;
    for (float w : weights) {
        FortuneWheelSector s;
        s.Probability = w;
        out.push_back(s);
    }
    return out;
}

class MetaWheelTest : public MetaFixture {
protected:
    /// The popup with its buttons, wheel and countdown text, and eight equal sectors.
    FortuneWheelManager* MakeWheel(int sectors = 8) {
        SceneObject* popup = Ui("Wheel");
        wheel = popup->AddComponent<FortuneWheelManager>();
        wheel->FreeTurnButton = MakeButton("BtnFree", popup->transform());
        wheel->PaidTurnButton = MakeButton("BtnSpin", popup->transform());
        wheel->btnClose = MakeButton("BtnClose", popup->transform());
        wheel->Circle = Ui("Circle", popup->transform());
        wheel->txtTime = Label("TxtTime", popup->transform());
        for (int i = 0; i < sectors; ++i) {
            FortuneWheelSector s;
            s.typeRewardSpin = i % 2 ? TypeRewardSpin::Gold : TypeRewardSpin::Gem;
            s.RewardValue = 100.0f * static_cast<float>(i + 1);
            s.ValueTextObject = Label("Value" + std::to_string(i), wheel->Circle->transform())->gameObject();
            s.RewardCallback.AddListener(wheel, "PayFinalSector");
            wheel->Sectors.push_back(std::move(s));
        }
        return wheel;
    }
    /// A draw landing inside sector `i` of equal sectors of weight 100.
    void DrawSector(int i) {
        wheel->draw = [i](float) { return 100.0f * static_cast<float>(i) + 50.0f; };
    }
    float CircleZ() { return wheel->Circle->transform()->LocalEulerAngles().z; }

    FortuneWheelManager* wheel = nullptr;
};

TEST_F(MetaWheelTest, SectorAnglesAreWholeDegreeStepsEndingAtTheLastSector) {
    struct Case {
        int count;
        std::vector<int> angles;
    };
    for (const Case& c : {Case{8, {45, 90, 135, 180, 225, 270, 315, 360}}, Case{7, {51, 102, 153, 204, 255, 306, 357}},
                          Case{3, {120, 240, 360}}}) {
        std::vector<int> got;
        for (int i = 0; i < c.count; ++i) got.push_back(FortuneWheelManager::SectorAngle(i, c.count));
        EXPECT_EQ(got, c.angles) << c.count << " sectors";
    }
}

TEST_F(MetaWheelTest, TheDrawChoosesTheFirstSectorWhoseRunningSumReachesIt) {
    struct Case {
        std::vector<FortuneWheelSector> sectors;
        float draw;
        int chosen;
        const char* why;
    };
    const Case cases[] = {
        {Weights({0, 100, 100}), 0.0f, 0, "a zero-weight first sector wins a draw of exactly 0"},
        {Weights({0, 100, 100}), 0.001f, 1, "and nothing above it"},
        {Weights({100, 0, 100}), 100.0f, 0, "a draw on a boundary belongs to the sector below it"},
        {Weights({100, 0, 100}), 100.5f, 2, "a zero-weight sector in the middle never wins"},
        {Weights({10, 20, 30, 0}), 60.0f, 2, "a draw equal to the total: the last sector with weight"},
        {Weights({10, 20}), 31.0f, 0, "a draw past the total falls back to the first sector"},
        {Weights({}), 0.0f, 0, "no sectors"},
    };
    for (const Case& c : cases) EXPECT_EQ(FortuneWheelManager::ChooseSector(c.sectors, c.draw), c.chosen) << c.why;
}

TEST_F(MetaWheelTest, ASpinOntoTheThirdSectorEndsAt1915AndTheNextStartsFrom115) {
    MakeWheel();
    Frames(1);
    DrawSector(2);
    wheel->TurnWheelForAds();
    EXPECT_TRUE(wheel->_isStarted);
    EXPECT_FLOAT_EQ(wheel->_finalAngle, 135 + 1780);
    EXPECT_FALSE(wheel->PaidTurnButton->interactable);
    EXPECT_FALSE(wheel->FreeTurnButton->interactable);
    EXPECT_FALSE(wheel->btnClose->interactable);

    Seconds(2);  // halfway in time, halfway in angle (smootherstep is symmetric)
    EXPECT_NEAR(wheel->_currentLerpRotationTime, 2.0f, 1e-4f);
    const float z = CircleZ();
    EXPECT_NEAR(std::fmod(z, 360.0f), std::fmod(1915.0f * 0.5f, 360.0f), 2.0f);

    const double gems = PlayerPrefSave::Gem();
    ASSERT_TRUE(RunUntil([&] { return !wheel->_isStarted; }, kFramesPerSecond * 5));
    EXPECT_FLOAT_EQ(wheel->_startAngle, 115);
    EXPECT_EQ(wheel->_finalSector, 2);
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Gem(), gems + 300) << "sector 2 pays 300 gems";
    EXPECT_TRUE(wheel->PaidTurnButton->interactable);
    EXPECT_TRUE(wheel->btnClose->interactable);
    // The wheel rests where its last turning frame put it, just short of the final angle.
    EXPECT_NEAR(std::fmod(CircleZ(), 360.0f), 115.0f, 0.5f);

    DrawSector(3);  // a gold sector: the next spin starts from 115
    wheel->TurnWheelForAds();
    EXPECT_FLOAT_EQ(wheel->_finalAngle, 180 + 1780);
    Frames(1);
    EXPECT_NEAR(std::fmod(CircleZ() + 360.0f, 360.0f), 115.0f, 0.5f);
    const double money = PlayerPrefSave::Money();
    ASSERT_TRUE(RunUntil([&] { return !wheel->_isStarted; }, kFramesPerSecond * 5));
    EXPECT_DOUBLE_EQ(PlayerPrefSave::Money(), money + 400);
    EXPECT_FLOAT_EQ(wheel->_startAngle, 160);
}

TEST_F(MetaWheelTest, LabelsShowTheSectorValuesAndAPressDuringASpinIsIgnored) {
    MakeWheel();
    wheel->Sectors[7].RewardValue = 2500;
    Frames(1);
    EXPECT_EQ(wheel->Sectors[0].ValueTextObject->GetComponent<Text>()->text, "100");
    EXPECT_EQ(wheel->Sectors[7].ValueTextObject->GetComponent<Text>()->text, "2,5K");
    DrawSector(1);
    wheel->TurnWheelForAds();
    Seconds(1);
    DrawSector(5);
    wheel->TurnWheelForAds();
    EXPECT_FLOAT_EQ(wheel->_finalAngle, 90 + 1780) << "the running spin keeps its sector";
}

TEST_F(MetaWheelTest, FirstEverOpeningHasTheFreeTurnAndAFreeSpinSavesItsTime) {
    MakeWheel();
    wheel->FreeTurnButton->interactable = false;
    Frames(1);
    EXPECT_TRUE(wheel->_isFreeTurnAvailable);
    Seconds(1);
    EXPECT_TRUE(wheel->FreeTurnButton->interactable) << "enabled at the first tick";

    DrawSector(0);
    wheel->TurnWheelButtonClick();  // uses the free turn
    EXPECT_FALSE(wheel->_isFreeTurnAvailable);
    EXPECT_EQ(PlayerPrefSave::TimeSpinWheel(), DeviceClock::NowText());
    ASSERT_TRUE(RunUntil([&] { return !wheel->_isStarted; }, kFramesPerSecond * 5));
    EXPECT_FALSE(wheel->FreeTurnButton->interactable);
    Seconds(1);
    EXPECT_EQ(wheel->txtTime->text, CurrencyManager::ConvertTime(600));
}

TEST_F(MetaWheelTest, TheFreeTurnComesBackAfter601WholeSecondsNot600) {
    PlayerPrefSave::SetTimeSpinWheel(DeviceClock::NowText());
    MakeWheel();
    Frames(1);
    EXPECT_FALSE(wheel->_isFreeTurnAvailable);
    DeviceClock::AddOffset(600);
    Seconds(1);
    EXPECT_FALSE(wheel->_isFreeTurnAvailable);
    EXPECT_FALSE(wheel->FreeTurnButton->interactable);
    EXPECT_EQ(wheel->txtTime->text, CurrencyManager::ConvertTime(0));
    DeviceClock::AddOffset(1);
    Seconds(1);
    EXPECT_TRUE(wheel->_isFreeTurnAvailable);
    EXPECT_TRUE(wheel->FreeTurnButton->interactable);
    EXPECT_EQ(wheel->txtTime->text, CurrencyManager::ConvertTime(0)) << "the text keeps its last value";
}

TEST_F(MetaWheelTest, APaidSpinLeavesTheFreeTurnAndTheTickReenablesItsButton) {
    MakeWheel();
    Seconds(1.5f);
    DrawSector(4);
    wheel->TurnWheelForAds();
    EXPECT_FALSE(wheel->FreeTurnButton->interactable);
    Seconds(1);
    EXPECT_TRUE(wheel->FreeTurnButton->interactable) << "the countdown tick re-enables it mid-spin";
    EXPECT_TRUE(wheel->_isFreeTurnAvailable);
    EXPECT_TRUE(PlayerPrefSave::TimeSpinWheel().empty());
}

TEST_F(MetaWheelTest, ClosingScalesThePopupToZeroAndTheCountdownKeepsRunning) {
    PlayerPrefSave::SetTimeSpinWheel(DeviceClock::NowText());
    MakeWheel();
    Frames(1);
    wheel->ClosePopup();
    EXPECT_EQ(wheel->transform()->LocalScale(), Vector3(0, 0, 0));
    DeviceClock::AddOffset(30);
    Seconds(1);
    EXPECT_EQ(wheel->txtTime->text, CurrencyManager::ConvertTime(570));
    wheel->OpenSpin();
    EXPECT_EQ(wheel->transform()->LocalScale(), Vector3(1, 1, 1));
    // Disabled: the countdown is over for good.
    wheel->SetEnabled(false);
    wheel->SetEnabled(true);
    DeviceClock::AddOffset(100);
    Seconds(2);
    EXPECT_EQ(wheel->txtTime->text, CurrencyManager::ConvertTime(570));
}

}  // namespace
}  // namespace rf::meta_test
