// Currency: the abbreviated amount text, balance changes floored at 0, countdown texts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/store/device_clock.h"
#include "game/core/currency_manager.h"
#include "game/core/player_pref_save.h"
#include "tests/game/core_fixture.h"

namespace rf::test {
namespace {

using CoreCurrencyTest = CoreTest;

TEST_F(CoreCurrencyTest, ConvertAbbreviatesWithHalfEvenRoundingAndAComma) {
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        {0, "0"},          {-5.7, "-5"},           {999.99, "999"},  {1000, "1K"},      {1050, "1K"},
        {1150, "1,2K"},    {1250, "1,2K"},         {1350, "1,4K"},   {9999, "10K"},     {12345, "12,3K"},
        {99950, "100K"},   {123456, "123K"},       {999499, "999K"}, {999500, "1000K"}, {1000000, "1M"},
        {1500000, "1,5M"}, {2.5e9, "2,5B"},        {1e12, "1T"},     {1e15, "1aa"},     {7.77e17, "777aa"},
        {1e90, "1az"},     {-1e12, "-2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(CurrencyManager::Convert(c.amount), c.text) << c.amount;
}

TEST_F(CoreCurrencyTest, ConvertBeyondTheLastUnitLogsAndDropsTheSuffix) {
    const uint64_t since = Debug::NextSeq();
    EXPECT_EQ(CurrencyManager::Convert(2.5e93), "2500");
    EXPECT_TRUE(Debug::Contains("offline: 2500", since));
    EXPECT_EQ(CurrencyManager::Convert(std::nan("")), "0");
}

TEST_F(CoreCurrencyTest, SuffixTableRunsFromKToAz) {
    EXPECT_STREQ(CurrencyManager::format[0], "K");
    EXPECT_STREQ(CurrencyManager::format[3], "T");
    EXPECT_STREQ(CurrencyManager::format[4], "aa");
    EXPECT_STREQ(CurrencyManager::format[29], "az");
}

TEST_F(CoreCurrencyTest, BalanceChangesAddAndFloorAtZero) {
    CurrencyManager::OnChangeMoney(30);
    CurrencyManager::OnChangeMoney(-50);
    EXPECT_EQ(PlayerPrefSave::Money(), 0.0);
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "0");
    CurrencyManager::OnChangeGem(10);
    CurrencyManager::OnChangeGem(2.5);
    CurrencyManager::OnChangeGem(-2);
    EXPECT_EQ(PlayerPrefSave::Gem(), 10.5);
}

TEST_F(CoreCurrencyTest, ConvertTimeKeepsTheTrailingSpaceOfADroppedPart) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {45, "45s"},      {60, "1m "},     {570, "9m 30s"}, {3600, "1h "},      {3720, "1h 2m"},
        {90000, "1d 1h"}, {172800, "2d "}, {0, "0s"},       {86399, "23h 59m"}, {-5, "-5s"},
    };
    for (const auto& c : cases) EXPECT_EQ(CurrencyManager::ConvertTime(c.seconds), c.text) << c.seconds;
}

class CoreOfflineTest : public CoreTest {
protected:
    // A fixed "now" on a whole second, so texts with milliseconds land exactly.
    CoreOfflineTest() {
        DeviceClock::SetSource([this] { return now; });
    }
    ~CoreOfflineTest() override { DeviceClock::SetSource({}); }
    std::string Ago(double seconds) const {
        return DeviceClock::ToText(
            now - std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds)));
    }
    DeviceClock::TimePoint now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
};

TEST_F(CoreOfflineTest, WholeSecondsSinceASavedTimeRoundHalfToEven) {
    const struct {
        double ago;
        int expected;
    } cases[] = {{599.5, 600}, {600.5, 600}, {0, 0}, {1.5, 2}, {-30, -30}, {86400 * 3, 259200}};
    EXPECT_EQ(CurrencyManager::Offline(""), 0);
    for (const auto& c : cases) EXPECT_EQ(CurrencyManager::Offline(Ago(c.ago)), c.expected) << c.ago;
}

TEST_F(CoreOfflineTest, TheWheelTimeWrittenNowReadsBackAsZero) {
    PlayerPrefSave::SetTimeSpinWheel(DeviceClock::NowText());
    EXPECT_EQ(CurrencyManager::Offline(PlayerPrefSave::TimeSpinWheel()), 0);
}

TEST_F(CoreOfflineTest, UnreadableTimeCountsAsLongAgoSoTheFreeSpinOpens) {
    const uint64_t since = Debug::NextSeq();
    EXPECT_EQ(CurrencyManager::Offline("yesterday-ish"), CurrencyManager::kUnreadableElapsed);
    EXPECT_GT(CurrencyManager::kUnreadableElapsed, 600);  // above the default free-spin period
    EXPECT_TRUE(Debug::Contains("cannot be read", since));
}

}  // namespace
}  // namespace rf::test
