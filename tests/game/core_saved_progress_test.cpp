// Saved progress: every default of a fresh install, the marker keys, the money text form
// (15 significant digits, a dot whatever the locale) and corrupt amount texts.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "game/core/number_text.h"
#include "game/core/player_pref_save.h"
#include "tests/game/core_fixture.h"

namespace rf::test {
namespace {

using CoreSavedProgressTest = CoreTest;

// Each getter is called through a plain function pointer so that one loop can check them all, and
// the name in the table labels the entry that fails. The fixture's reset leaves the store empty,
// so each value seen here is the getter's own fallback. The emptiness check has to stay last,
// because it covers all the reads before it: a getter that saved its default would leave a key
// behind.
TEST_F(CoreSavedProgressTest, FreshInstallReadsTheDefaults) {
    const struct {
        const char* name;
        int (*get)();
        int expected;
    } ints[] = {
        {"TutorialShow", PlayerPrefSave::TutorialShow, 0},
        {"HairId", PlayerPrefSave::HairId, 0},
        {"ShirtId", PlayerPrefSave::ShirtId, 0},
        {"PantId", PlayerPrefSave::PantId, 0},
        {"ShoeId", PlayerPrefSave::ShoeId, 0},
        {"InterCounter", PlayerPrefSave::InterCounter, 0},
        {"InterMaxTime", PlayerPrefSave::InterMaxTime, 60},
        {"InterReady", PlayerPrefSave::InterReady, 1},
        {"InterInterval", PlayerPrefSave::InterInterval, 0},
        {"LevelCurrent", PlayerPrefSave::LevelCurrent, 0},
        {"LevelMin", PlayerPrefSave::LevelMin, 0},
        {"LevelMax", PlayerPrefSave::LevelMax, 5},
        {"HpLevel", PlayerPrefSave::HpLevel, 0},
        {"Hp", PlayerPrefSave::Hp, 20},
        {"AttackLevel", PlayerPrefSave::AttackLevel, 0},
        {"Attack", PlayerPrefSave::Attack, 2},
        {"IncomeLevel", PlayerPrefSave::IncomeLevel, 0},
    };
    for (const auto& c : ints) EXPECT_EQ(c.get(), c.expected) << c.name;
    EXPECT_EQ(PlayerPrefSave::Music(), 1.0f);
    EXPECT_EQ(PlayerPrefSave::Sound(), 1.0f);
    EXPECT_EQ(PlayerPrefSave::Income(), 10.0f);
    EXPECT_EQ(PlayerPrefSave::Money(), 0.0);
    EXPECT_EQ(PlayerPrefSave::Gem(), 0.0);
    EXPECT_EQ(PlayerPrefSave::TimeSpinWheel(), "");
    EXPECT_TRUE(PlayerPrefs::Store().All().empty());  // reading writes nothing
}

// Values go in through the typed setters and come out through the raw store, which pins the exact
// key names. The fallback of -1 differs from each number written, so a wrong key shows up as -1.
TEST_F(CoreSavedProgressTest, PropertiesWriteTheirOwnKeys) {
    PlayerPrefSave::SetLevelCurrent(7);
    PlayerPrefSave::SetIncome(12.5f);
    PlayerPrefSave::SetTimeSpinWheel("2026-01-02T03:04:05.006");
    EXPECT_EQ(PlayerPrefs::GetInt("LevelCurrent", -1), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("Income", -1), 12.5f);
    EXPECT_EQ(PlayerPrefs::GetString("TimeSpinWheel"), "2026-01-02T03:04:05.006");
}

// A marker's key is the prefix followed by the id, so pant 4 is stored under "PantId4" with the
// value 4, while the selection under "PantId" stays 0. Asking for 40 shows that a key which merely
// begins the same does not count. Id 0 stores the value 0, so ownership has to be decided by
// whether the key exists, not by a nonzero value.
TEST_F(CoreSavedProgressTest, MarkersComposeTheirKeyAndLeaveTheSelectionAlone) {
    PlayerPrefSave::SetPantKey(4);
    EXPECT_EQ(PlayerPrefs::GetInt("PantId4", -1), 4);
    EXPECT_EQ(PlayerPrefSave::PantId(), 0);
    EXPECT_TRUE(PlayerPrefSave::HasPantKey(4));
    EXPECT_FALSE(PlayerPrefSave::HasPantKey(40));
    PlayerPrefSave::SetShirtKey(12);
    EXPECT_TRUE(PlayerPrefs::HasKey("ShirtId12"));
    PlayerPrefSave::SetMergeItemById(0);
    EXPECT_TRUE(PlayerPrefs::HasKey("MergeItemById0"));
    EXPECT_EQ(PlayerPrefs::GetInt("MergeItemById0", -1), 0);
    EXPECT_TRUE(PlayerPrefSave::HasMergeItemById(0));
    EXPECT_FALSE(PlayerPrefSave::HasMergeItemById(1));
}

struct TextCase {
    double value;
    const char* text;
};
// These rows sit around the points where the form changes. 999999999999999.4 has 15 digits before
// the dot, so it stays plain and loses its fraction, while 1.5e15 needs 16 and switches to an
// exponent. At the small end 0.0001 is still plain and 0.00001 becomes 1E-05, with at least two
// exponent digits. The sum 0.1 + 0.2 is slightly above 0.3 in binary, and the rounding hides that.
const TextCase kAmountTexts[] = {
    {250.5, "250.5"},
    {0.1 + 0.2, "0.3"},
    {0, "0"},
    {-42.25, "-42.25"},
    {1234567.8901234567, "1234567.89012346"},
    {123456789012345.0, "123456789012345"},
    {999999999999999.4, "999999999999999"},
    {1.5e15, "1.5E+15"},
    {123456789012345678.0, "1.23456789012346E+17"},
    {1e100, "1E+100"},
    {0.0001, "0.0001"},
    {0.00001, "1E-05"},
};

// The read is compared with the parsed text, not with the value saved, because saving drops
// digits: 1234567.8901234567 comes back as 1234567.89012346.
TEST_F(CoreSavedProgressTest, MoneyIsStoredWithFifteenSignificantDigitsAndReadBack) {
    for (const auto& c : kAmountTexts) {
        PlayerPrefSave::SetMoney(c.value);
        EXPECT_EQ(PlayerPrefs::GetString("Money"), c.text) << c.value;
        EXPECT_EQ(PlayerPrefSave::Money(), std::stod(c.text)) << c.text;
    }
}

TEST_F(CoreSavedProgressTest, MoneyTextUsesADotUnderACommaLocale) {
    // The returned pointer refers to storage that a later setlocale call may overwrite, so the
    // name is copied before the switch. The locale belongs to the whole process, so it is put back
    // before the checks run.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
    PlayerPrefSave::SetMoney(1234.5678901234567);
    PlayerPrefSave::SetGem(0.5);
    const std::string money = PlayerPrefs::GetString("Money");
    const double read = PlayerPrefSave::Money();
    const double gem = PlayerPrefSave::Gem();
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(money, "1234.56789012346");
    EXPECT_EQ(read, 1234.56789012346);
    EXPECT_EQ(gem, 0.5);
}

// The same under a C++ global locale whose decimal point is a comma (always available).
struct CommaDecimal : std::numpunct<char> {
    // With this facet a C++ stream would write 98765.4321 as 98.765,4321, so both the decimal
    // point and the grouping would show in the saved text.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST_F(CoreSavedProgressTest, MoneyTextUsesADotUnderACommaGlobalLocale) {
    // The new locale takes ownership of the facet and deletes it with its last copy, so nothing
    // here frees it.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    PlayerPrefSave::SetMoney(98765.4321);
    const std::string money = PlayerPrefs::GetString("Money");
    const double read = PlayerPrefSave::Money();
    std::locale::global(saved);
    EXPECT_EQ(money, "98765.4321");
    EXPECT_EQ(read, 98765.4321);
}

// Three reads give two errors in all, so reading the same bad Money text again adds no line. The
// sequence number is taken first, which keeps earlier log lines out of the count.
TEST_F(CoreSavedProgressTest, UnreadableAmountIsLoggedOnceAndReadsZero) {
    const uint64_t since = Debug::NextSeq();
    PlayerPrefs::SetString("Money", "12abc");
    PlayerPrefs::SetString("Gem", "");
    EXPECT_EQ(PlayerPrefSave::Money(), 0.0);
    EXPECT_EQ(PlayerPrefSave::Money(), 0.0);
    EXPECT_EQ(PlayerPrefSave::Gem(), 0.0);
    int errors = 0;
    for (const auto& l : Debug::Lines(since)) errors += l.level == LogLevel::Error;
    EXPECT_EQ(errors, 2);
    EXPECT_EQ(PlayerPrefs::GetString("Money"), "12abc");  // a read never rewrites
}

// The texts change behind the getter's back, and "10" returns after other values, so a remembered
// result may be used only while the text still matches. Surrounding spaces, a leading plus and a
// comma as decimal point are accepted. NaN, a number beyond the range of a double and a doubled
// sign read as 0.
TEST_F(CoreSavedProgressTest, AmountReadFollowsTheStoreWhenItChangesUnderneath) {
    const char* texts[] = {"10", "20", "NaN", "10", " 7.5 ", "1,5", "+3", "1e400", "--1"};
    const double expected[] = {10, 20, 0, 10, 7.5, 1.5, 3, 0, 0};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        PlayerPrefs::SetString("Money", texts[i]);
        EXPECT_EQ(PlayerPrefSave::Money(), expected[i]) << '"' << texts[i] << '"';
    }
}

// Infinity and NaN are dropped by the setter, so the 50 saved before them survives both calls.
TEST_F(CoreSavedProgressTest, NonFiniteAmountIsNotSaved) {
    PlayerPrefSave::SetGem(50);
    PlayerPrefSave::SetGem(std::numeric_limits<double>::infinity());
    PlayerPrefSave::SetGem(std::nan(""));
    EXPECT_EQ(PlayerPrefSave::Gem(), 50.0);
}

}  // namespace
}  // namespace rf::test
