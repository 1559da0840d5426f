// The balance simulator: the same seed and policy give the same CSV bytes, bad arguments are
// refused with exit status 2, the outputs land in the data folder while the player's own store
// stays as it was, a sweep's runs are the runs their seeds play alone and its summary adds them
// up per level, the charts mark what a designer looks for, and the balance rules of
// docs/balance.md hold over several seeds, with ads and without.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation/driver.h"
#include "app/cli.h"
#include "app/sim/simulate.h"
#include "engine/core/log.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// The balance rules (docs/balance.md, "Thresholds").
constexpr int kAuthoredLevels = 30;
constexpr int kMaxRevivesPerLevel = 2;
constexpr double kMinGymSeconds = 20;
constexpr double kMaxGymSeconds = 180;
constexpr double kMaxGymSecondsWithoutAds = 300;
constexpr int kNoUpgradesStuckBefore = 8;

std::string SimulatedFileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path SimulateScratchDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("ringforge-simulate-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

SimulateOptions SimulateTestOptions(const fs::path& dir, const std::string& policy, int levels) {
    SimulateOptions o;
    o.dataDir = dir;
    o.contentDir = fs::path(RINGFORGE_TEST_DIR).parent_path() / "data";
    o.policy = policy;
    o.levels = levels;
    o.seed = 3;
    return o;
}

class SimulateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsole(false);
        dir = SimulateScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SimulateTest, TheSameSeedAndPolicyWriteTheSameCsvBytes) {
    std::ostringstream out, err;
    SimulateResult first;
    ASSERT_EQ(RunSimulation(SimulateTestOptions(dir, "casual", 3), out, err, &first), 0) << err.str();
    const std::string csv = SimulatedFileBytes(first.csv);
    ASSERT_EQ(first.rows.size() + 1, static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')));
    EXPECT_EQ(csv.rfind(SimulateCsvHeader(), 0), 0u);

    SimulateResult second;
    ASSERT_EQ(RunSimulation(SimulateTestOptions(dir, "casual", 3), out, err, &second), 0) << err.str();
    EXPECT_EQ(SimulatedFileBytes(second.csv), csv) << "a second run from a wiped store repeats the first";
}

TEST_F(SimulateTest, WritesIntoTheDataFolderAndLeavesThePlayersOwnStoreAlone) {
    // The player's own progress: a store in the data folder with a level reached.
    {
        SessionOptions o;
        o.dataDir = dir;
        o.contentDir = SimulateTestOptions(dir, "casual", 1).contentDir;
        o.fresh = true;
        Driver player(o);
        ASSERT_TRUE(player.Ok()) << player.StartError();
        player.Handle(R"({"cmd":"setpref","key":"LevelCurrent","type":"int","value":7})");
        player.Session().Shutdown();
    }
    const fs::path store = dir / "prefs.sqlite3";
    ASSERT_TRUE(fs::exists(store));
    const std::string before = SimulatedFileBytes(store);

    std::ostringstream out, err;
    SimulateResult result;
    ASSERT_EQ(RunSimulation(SimulateTestOptions(dir, "casual", 1), out, err, &result), 0) << err.str();
    EXPECT_EQ(result.csv, dir / "simulate-casual-seed3.csv");
    EXPECT_EQ(result.svg, dir / "simulate-casual-seed3.svg");
    EXPECT_TRUE(fs::exists(result.csv));
    EXPECT_TRUE(fs::exists(result.svg));
    EXPECT_TRUE(fs::exists(dir / "simulate" / "casual-seed3" / "prefs.sqlite3")) << "the bot plays in its own store";
    EXPECT_NE(out.str().find(result.csv.string()), std::string::npos) << "the paths are printed";
    EXPECT_EQ(SimulatedFileBytes(store), before);
    ASSERT_EQ(result.rows.size(), 1u);
    EXPECT_EQ(result.rows[0].attempt.level, 1) << "a fresh install, not the player's level 8";
    const std::string svg = SimulatedFileBytes(result.svg);
    for (const char* part : {"<svg", "game time (s)", "money (left)", "level reached (right)", "income upgrade"})
        EXPECT_NE(svg.find(part), std::string::npos) << part;
}

TEST(SimulateArguments, BadArgumentsAreAUsageErrorWithTheReason) {
    Debug::SetConsole(false);
    const fs::path dir = SimulateScratchDir("arguments");
    struct Case {
        std::vector<std::string> args;
        const char* reason;  // part of the message on stderr
    };
    const Case cases[] = {
        {{"simulate", "--policy", "lazy"}, "--policy"},
        {{"simulate", "--levels", "0"}, "--levels"},
        {{"simulate", "--levels", "many"}, "--levels"},
        {{"simulate", "--memory-at", "0"}, "--memory-at"},
        {{"simulate", "--ad-fill", "2"}, "fill"},
        {{"simulate", "extra"}, "extra"},
        {{"simulate", "--seeds", "5-3"}, "--seeds"},
        {{"simulate", "--seeds", "one-two"}, "--seeds"},
        {{"simulate", "--seeds", "-4"}, "--seeds"},
        {{"simulate", "--jobs", "2"}, "--jobs"},
        {{"simulate", "--merge"}, "--merge"},
        {{"simulate", "--seeds", "1-2", "--jobs", "0"}, "--jobs"},
        {{"--seed", "2", "simulate", "--seeds", "1-2"}, "--seed"},
        {{"simulate", "--seeds", "1-2", "--memory-at", "1"}, "--memory-at"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> store{"ringforge", "--data-dir", dir.string()};
        store.insert(store.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& a : store) argv.push_back(a.data());
        std::ostringstream out, err;
        const int status = RunCli(static_cast<int>(argv.size()), argv.data(), {}, out, err);
        EXPECT_EQ(status, kExitUsage) << c.args.back();
        EXPECT_NE(err.str().find(c.reason), std::string::npos) << c.args.back() << ": " << err.str();
    }
    EXPECT_FALSE(fs::exists(dir / "simulate")) << "nothing is played after a refusal";
    fs::remove_all(dir);
}

// ---- sweeps ---------------------------------------------------------------------------------

SimulateRow FixtureRow(int level, const char* result, double gym, int revives, double money) {
    SimulateRow r;
    r.attempt.level = level;
    r.attempt.result = std::string(result) == "win" ? "win" : "lose";
    r.result = result;
    r.attempt.gymTime = gym;
    r.attempt.revives = revives;
    r.money = money;
    return r;
}

TEST(SweepSummary, PercentilesInterpolateBetweenTheClosestRanks) {
    struct Case {
        std::vector<double> values;
        double p10, median, p90;
    };
    const Case cases[] = {
        {{7}, 7, 7, 7},
        {{11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2, 6, 10},
        {{2, 5}, 2.3, 3.5, 4.7},
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SimulatePercentiles p = Percentiles(c.values);
        EXPECT_NEAR(p.p10, c.p10, 1e-9) << c.values.size();
        EXPECT_NEAR(p.median, c.median, 1e-9) << c.values.size();
        EXPECT_NEAR(p.p90, c.p90, 1e-9) << c.values.size();
    }
}

TEST(SweepSummary, EachLevelCountsItsRunsWinsLossesAndStuckRunsAndSumsARunsAttempts) {
    // Run A wins level 2 at the second attempt; run B is stuck on it after five losses.
    const std::vector<SimulateRow> a = {FixtureRow(1, "win", 0, 0, 300), FixtureRow(2, "lose", 40, 1, 360),
                                        FixtureRow(2, "win", 5, 2, 900)};
    std::vector<SimulateRow> b = {FixtureRow(1, "win", 0, 1, 300)};
    for (int i = 0; i < 4; ++i) b.push_back(FixtureRow(2, "lose", i == 0 ? 60 : 1, 0, 400 + 70 * i));
    b.push_back(FixtureRow(2, "stuck", 1, 0, 700));
    const std::vector<SweepLevel> levels = SummarizeSweep({a, b});
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].level, 1);
    EXPECT_EQ(levels[0].runs, 2);
    EXPECT_EQ(levels[0].won, 2);
    EXPECT_EQ(levels[0].lostAttempts, 0);
    EXPECT_DOUBLE_EQ(levels[0].revives.median, 0.5);
    const SweepLevel& two = levels[1];
    EXPECT_EQ(two.runs, 2);
    EXPECT_EQ(two.won, 1);
    EXPECT_EQ(two.stuck, 1);
    EXPECT_EQ(two.lostAttempts, 1 + 5);
    EXPECT_DOUBLE_EQ(two.attempts.median, 3.5);  // 2 and 5 attempts
    EXPECT_DOUBLE_EQ(two.gymTime.median, 54.5);  // 45 s and 64 s over all attempts
    EXPECT_DOUBLE_EQ(two.revives.median, 1.5);   // 3 and 0
    EXPECT_DOUBLE_EQ(two.money.median, 800);     // after the last attempt: 900 and 700
    const std::string csv = SweepCsv(levels);
    EXPECT_NE(csv.find("\n2,2,1,1,6,46.900,54.500,62.100,2.30,3.50,4.70,"), std::string::npos) << csv;
}

TEST(SweepSummary, ARunsCsvReadsBackAsItsRowsAndABrokenOneSaysWhere) {
    const fs::path dir = SimulateScratchDir("csv");
    SimulateRow row = FixtureRow(4, "stuck", 12.5, 2, 1234);
    row.attempt.gameTime = 99.25;
    row.attempt.taps = 7;
    row.hpLevel = 9;
    row.incomeLevel = 8;
    row.attempt.interstitials = 3;
    { std::ofstream(dir / "good.csv") << SimulateCsvHeader() << SimulateCsvRow(row); }
    std::string error;
    const std::vector<SimulateRow> back = ReadSimulateCsv(dir / "good.csv", error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(SimulateCsvRow(back[0]), SimulateCsvRow(row));
    EXPECT_EQ(back[0].result, "stuck");

    struct Case {
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "not a simulation CSV"},
        {"level,result\n", "not a simulation CSV"},
        {SimulateCsvHeader() + "1,win,2\n", ":2: not a simulation row"},
        {SimulateCsvHeader() + SimulateCsvRow(row) + "1,draw,0,0,0,0,0,0,0,0,0,1,1,1,0,0\n",
         ":3: not a simulation row"},
        {SimulateCsvHeader() + "1,win,x,0,0,0,0,0,0,0,0,1,1,1,0,0\n", ":2: not a simulation row"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "bad.csv", std::ios::trunc) << c.text;
        error.clear();
        EXPECT_TRUE(ReadSimulateCsv(dir / "bad.csv", error).empty()) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    error.clear();
    ReadSimulateCsv(dir / "none.csv", error);
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    fs::remove_all(dir);
}

/// The texts of an SVG's tick labels anchored so (money: "end"); all of them, in order.
std::vector<std::string> SvgLabels(const std::string& svg, const std::string& anchor) {
    std::vector<std::string> labels;
    const std::string open = "text-anchor=\"" + anchor + "\">";
    for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
        const std::size_t from = at + open.size();
        labels.push_back(svg.substr(from, svg.find('<', from) - from));
    }
    return labels;
}

TEST(SimulateChart, MarksLostAttemptsAndStuckAndLabelsEachAxisInOneStyle) {
    std::vector<SimulateRow> rows = {FixtureRow(1, "win", 0, 0, 4000), FixtureRow(2, "lose", 30, 0, 9000),
                                     FixtureRow(2, "lose", 1, 0, 11000), FixtureRow(2, "stuck", 1, 0, 12000)};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].attempt.gameTime = 100.0 * (i + 1);
    const std::string svg = SimulateSvg(rows, "fixture");
    const std::string cross = "l10,10 m0,-10 l-10,10\" stroke=\"#d62728\"";
    std::size_t crosses = 0;
    for (std::size_t at = svg.find(cross); at != std::string::npos; at = svg.find(cross, at + 1)) ++crosses;
    EXPECT_EQ(crosses, 2u + 1u) << "two lost attempts and the legend's cross";
    EXPECT_NE(svg.find("stuck at level 2"), std::string::npos);
    EXPECT_NE(svg.find(">lost attempt<"), std::string::npos);
    // The three upgrade lines differ in width, so the one below shows around the one above.
    for (const char* width : {"stroke-width=\"9\"", "stroke-width=\"4.5\"", "stroke-width=\"1.5\""})
        EXPECT_NE(svg.find(width), std::string::npos) << width;
    // Money runs to 12k: every label in thousands with the same decimals, not 4000 beside 12k.
    const std::vector<std::string> money = SvgLabels(svg, "end");
    ASSERT_GE(money.size(), 3u);
    EXPECT_EQ(money.front(), "0");
    for (std::size_t i = 1; i < money.size(); ++i) {
        EXPECT_EQ(money[i].back(), 'k') << money[i];
        EXPECT_EQ(money[i].find('.') == std::string::npos, money[1].find('.') == std::string::npos) << money[i];
    }
}

TEST(SimulateChart, TheSweepChartHasAPanelPerQuantityAndMarksStuckRuns) {
    std::vector<SimulateRow> stuck = {FixtureRow(1, "win", 0, 0, 300)};
    for (int i = 0; i < 5; ++i) stuck.push_back(FixtureRow(2, i < 4 ? "lose" : "stuck", 10, 1, 500));
    const std::string svg =
        SweepSvg(SummarizeSweep({{FixtureRow(1, "win", 0, 0, 300), FixtureRow(2, "win", 50, 0, 900)}, stuck}), "t");
    for (const char* part :
         {"gym time before the level (s)", "attempts", "revives", "money after the level", "1 stuck", "<polygon"})
        EXPECT_NE(svg.find(part), std::string::npos) << part;
}

class SimulateSweepTest : public SimulateTest {
protected:
    SweepOptions Sweep(const fs::path& into, uint64_t first, uint64_t last, int jobs) const {
        SweepOptions o;
        o.run = SimulateTestOptions(into, "casual", 2);
        o.firstSeed = first;
        o.lastSeed = last;
        o.jobs = jobs;
        return o;
    }
};

TEST_F(SimulateSweepTest, EachRunIsTheRunItsSeedPlaysAloneAndTheSummaryNeitherDependsOnTheJobsNorOnAMerge) {
    std::ostringstream out, err;
    SweepResult swept;
    ASSERT_EQ(RunSweep(Sweep(dir, 5, 6, 2), out, err, &swept), 0) << err.str();
    EXPECT_EQ(swept.runs, 2);
    EXPECT_EQ(swept.csv, dir / "simulate-casual-seeds5-6.csv");
    ASSERT_EQ(swept.levels.size(), 2u);
    EXPECT_EQ(swept.levels[1].runs, 2);
    EXPECT_NE(out.str().find("seeds per second"), std::string::npos) << out.str();
    const std::string summary = SimulatedFileBytes(swept.csv);
    EXPECT_NE(SimulatedFileBytes(swept.svg).find("<svg"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir / "simulate-casual-seed5.svg"));
    EXPECT_FALSE(fs::exists(dir / "simulate" / "casual-seed5")) << "a sweep keeps no store per seed";

    const fs::path alone = dir / "alone";
    SimulateOptions one = SimulateTestOptions(alone, "casual", 2);
    one.seed = 6;
    SimulateResult single;
    ASSERT_EQ(RunSimulation(one, out, err, &single), 0) << err.str();
    EXPECT_EQ(SimulatedFileBytes(dir / "simulate-casual-seed6.csv"), SimulatedFileBytes(single.csv));

    const fs::path serial = dir / "serial";
    SweepResult oneJob;
    ASSERT_EQ(RunSweep(Sweep(serial, 5, 6, 1), out, err, &oneJob), 0) << err.str();
    EXPECT_EQ(SimulatedFileBytes(oneJob.csv), summary);

    SweepOptions merge = Sweep(dir, 5, 6, 1);
    merge.mergeOnly = true;
    fs::remove(swept.csv);
    SweepResult merged;
    ASSERT_EQ(RunSweep(merge, out, err, &merged), 0) << err.str();
    EXPECT_EQ(SimulatedFileBytes(merged.csv), summary);
}

TEST_F(SimulateSweepTest, AMergeWithARunMissingNamesItAndWritesNoSummary) {
    std::ofstream(dir / "simulate-casual-seed1.csv")
        << SimulateCsvHeader() << SimulateCsvRow(FixtureRow(1, "win", 0, 0, 300));
    SweepOptions merge = Sweep(dir, 1, 3, 1);
    merge.mergeOnly = true;
    std::ostringstream out, err;
    SweepResult result;
    EXPECT_EQ(RunSweep(merge, out, err, &result), 1);
    EXPECT_NE(err.str().find("seed 2: cannot read"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("seed 3: cannot read"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("2 of 3 runs missing"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(result.csv));
    EXPECT_FALSE(fs::exists(dir / "simulate")) << "a merge plays nothing";
}

// ---- the balance rules ------------------------------------------------------------------------
// Each rule is checked on a sweep of a few seeds (two processes at once); ctest runs every test
// in a process of its own.

constexpr uint64_t kFirstBalanceSeed = 3, kLastBalanceSeed = 4;

std::vector<std::vector<SimulateRow>> SweptRuns(const std::string& policy, const std::string& adFill,
                                                uint64_t first = kFirstBalanceSeed, uint64_t last = kLastBalanceSeed) {
    Debug::SetConsole(false);
    const fs::path dir = SimulateScratchDir("balance-" + policy + "-" + adFill);
    SweepOptions o;
    o.run = SimulateTestOptions(dir, policy, kAuthoredLevels);
    o.run.adOptions = {{"--ad-fill", adFill}};
    o.firstSeed = first;
    o.lastSeed = last;
    o.jobs = 2;
    std::ostringstream out, err;
    EXPECT_EQ(RunSweep(o, out, err), 0) << err.str();
    std::vector<std::vector<SimulateRow>> runs;
    for (uint64_t seed = first; seed <= last; ++seed) {
        SimulateOptions one = o.run;
        one.seed = seed;
        std::string error;
        runs.push_back(ReadSimulateCsv(dir / ("simulate-" + SimulateStem(one) + ".csv"), error));
        EXPECT_EQ(error, "");
    }
    fs::remove_all(dir);
    return runs;
}

TEST(Balance, WithAdsACasualPlayerWinsEveryLevelAtOnceWithFewRevivesAfterTwentySecondsToThreeMinutesOfTraining) {
    int levelsSeen = 0, shortTrainings = 0;
    for (const std::vector<SimulateRow>& run : SweptRuns("casual", "always")) {
        int wins = 0, lastLevel = 0;
        for (const SimulateRow& row : run) {
            const int level = row.attempt.level;
            EXPECT_EQ(row.result, "win") << "level " << level << " lost";
            EXPECT_LE(row.attempt.revives, kMaxRevivesPerLevel) << "level " << level;
            wins += row.result == "win";
            // The gym time before each level's first fight; a fresh install starts in the run,
            // so level 1 never sees the gym first.
            const bool firstAttempt = level != lastLevel;
            lastLevel = level;
            if (!firstAttempt || level == 1) continue;
            ++levelsSeen;
            // A lucky spin of the wheel may pay for a level's training: at most one level in ten.
            shortTrainings += row.attempt.gymTime < kMinGymSeconds;
            EXPECT_LE(row.attempt.gymTime, kMaxGymSeconds) << "level " << level << ": too long in the gym";
        }
        EXPECT_EQ(wins, kAuthoredLevels);
    }
    EXPECT_LE(shortTrainings * 10, levelsSeen)
        << shortTrainings << " of " << levelsSeen << " levels had too little to train for";
}

TEST(Balance, WithoutAdsACasualPlayerFinishesEveryLevelNeverStuckAfterAtMostFiveMinutesOfTraining) {
    for (const std::vector<SimulateRow>& run : SweptRuns("casual", "never")) {
        int wins = 0;
        for (const SimulatedLevel& l : SimulatedLevels(run)) {
            EXPECT_TRUE(l.won) << "level " << l.level << (l.stuck ? " stuck" : " not won");
            wins += l.won;
            EXPECT_LE(l.gymTime, kMaxGymSecondsWithoutAds) << "level " << l.level << ": training before its fights";
            EXPECT_EQ(l.revives, 0) << "a revive takes an ad";
        }
        EXPECT_EQ(wins, kAuthoredLevels);
    }
}

TEST(Balance, APlayerWhoNeverUpgradesIsStuckBeforeTheEighthLevelWithAdsOrWithout) {
    std::vector<std::vector<SimulateRow>> runs = SweptRuns("no-upgrades", "always");
    runs.push_back(SweptRuns("no-upgrades", "never", kFirstBalanceSeed, kFirstBalanceSeed).front());
    for (const std::vector<SimulateRow>& run : runs) {
        ASSERT_FALSE(run.empty());
        EXPECT_EQ(run.back().result, "stuck")
            << "a boxer who never upgrades won up to level " << run.back().attempt.level;
        EXPECT_LT(run.back().attempt.level, kNoUpgradesStuckBefore);
    }
}

}  // namespace
}  // namespace rf
