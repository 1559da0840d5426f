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
#include "app/sim/sweep.h"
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
    EXPECT_TRUE(fs::is_directory(dir / "simulate" / "casual-seed3")) << "the bot plays in its own folder";
    EXPECT_FALSE(fs::exists(dir / "simulate" / "casual-seed3" / "prefs.sqlite3")) << "its store is in memory only";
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
        {{"simulate", "--set", "upgrades.json:/upgrades/0/hpPrice"}, "no '='"},
        {{"simulate", "--set", "upgrades.json:/upgrades/0/hpPrice=-1"},
         "upgrades.json:/upgrades/0/hpPrice: hpPrice -1"},
        {{"simulate", "--set", "upgrades.json:/upgrades/900/hpPrice=1"}, "upgrades.json:/upgrades/900: no such row"},
        {{"simulate", "--variants", "v.json"}, "--variants"},
        {{"simulate", "--seeds", "1-2", "--variants", "none.json"}, "none.json cannot be read"},
        {{"simulate", "--seeds", "1-2", "--task", "0"}, "--task I --tasks N"},
        {{"simulate", "--seeds", "1-2", "--tasks", "2"}, "--task I --tasks N"},
        {{"simulate", "--seeds", "1-2", "--task", "2", "--tasks", "2"}, "not one of the 2 tasks"},
        {{"simulate", "--seeds", "1-2", "--merge", "--task", "0", "--tasks", "2"}, "a merge takes only --tasks"},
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
        << SimulateCsvHeader() << SimulateCsvRow(FixtureRow(1, "win", 0, 0, 300))
        << SimulateCsvRow(FixtureRow(2, "win", 40, 0, 900));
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

// ---- design variants and tasks ---------------------------------------------------------------

TEST(SweepTasks, EveryRunIsPlayedByExactlyOneTaskAndTheMergeNamesThatTask) {
    struct Case {
        std::size_t runs;
        int tasks;
    };
    for (const Case c : {Case{10, 3}, Case{6, 6}, Case{4, 7}, Case{1, 1}, Case{1000, 64}, Case{7, 1}}) {
        std::size_t next = 0, smallest = c.runs, largest = 0;
        for (int t = 0; t < c.tasks; ++t) {
            const auto [first, end] = TaskShare(c.runs, t, c.tasks);
            EXPECT_EQ(first, next) << c.runs << " runs, task " << t << " of " << c.tasks << ": shares are contiguous";
            smallest = std::min(smallest, end - first);
            largest = std::max(largest, end - first);
            for (std::size_t k = first; k < end; ++k) EXPECT_EQ(TaskOfRun(k, c.runs, c.tasks), t) << k;
            next = end;
        }
        EXPECT_EQ(next, c.runs) << "every run has a task";
        EXPECT_LE(largest - smallest, 1u) << c.runs << " runs in " << c.tasks << " tasks";
    }
    EXPECT_EQ(TaskList({7, 3, 4, 5, 0, 4}), "0,3-5,7");
    EXPECT_EQ(TaskList({2}), "2");

    SweepOptions o;
    o.firstSeed = 4;
    o.lastSeed = 5;
    o.variants = {{"a", {}}, {"b", {}}, {"c", {}}};
    const std::vector<SweepRun> runs = SweepRuns(o);
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0].seed, 4u);
    EXPECT_EQ(runs[2].variant, 2u);
    EXPECT_EQ(runs[3].seed, 5u) << "seed by seed, each seed's variants together";
    EXPECT_EQ(runs[3].variant, 0u);
}

TEST(SimulateVariantsFile, ReadsTheVariantsInTheFilesOrderAndRefusesABadOneWithItsPlace) {
    const fs::path dir = SimulateScratchDir("variants-file");
    std::ofstream(dir / "good.json") << R"({"zeta": [], "alpha": ["upgrades.json:/upgrades/*/hpPrice*=0.8",
        "upgrades.json:/upgrades/0/hp=21"], "mid_2": []})";
    std::vector<SimulateVariant> variants;
    std::string error;
    ASSERT_TRUE(ReadSimulateVariants(dir / "good.json", variants, error)) << error;
    ASSERT_EQ(variants.size(), 3u);
    EXPECT_EQ(variants[0].name, "zeta");
    EXPECT_EQ(variants[1].name, "alpha");
    ASSERT_EQ(variants[1].changes.size(), 2u);
    EXPECT_EQ(variants[1].changes[1].pointer, "/upgrades/0/hp");
    EXPECT_EQ(variants[2].name, "mid_2");

    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"[]", "not an object of variant name"},
        {"{}", "not an object of variant name"},
        {"{\"a\": [], \"b\": [1]}", "/b/0: not a text"},
        {"{\"a\": \"upgrades.json:/upgrades/0/hp=1\"}", "/a: not a list of changes"},
        {"{\"a\": [\"upgrades.json/0=1\"]}", "/a/0: no content file before ':'"},
        {"{\"a-b\": []}", "/a-b: a variant's name is 1 to 40 letters, digits and '_'"},
        {"{\"a\": [], \"a\": []}", "(byte 11, line 1, column 11): the key \"a\" appears twice"},
        {"{\"a\": [", "not valid JSON"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "bad.json", std::ios::trunc) << c.text;
        error.clear();
        EXPECT_FALSE(ReadSimulateVariants(dir / "bad.json", variants, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    fs::remove_all(dir);
}

TEST(SimulateChart, TheVariantSummaryPutsEachLevelsVariantsSideBySide) {
    const std::vector<SimulateRow> quick = {FixtureRow(1, "win", 0, 0, 300), FixtureRow(2, "win", 30, 0, 900)};
    const std::vector<SimulateRow> slow = {FixtureRow(1, "win", 0, 0, 300), FixtureRow(2, "lose", 50, 0, 400),
                                           FixtureRow(2, "win", 20, 0, 800)};
    const std::vector<VariantLevels> variants = {{"quick", SummarizeSweep({quick, quick})},
                                                 {"slow", SummarizeSweep({slow})}};
    const std::string csv = VariantSweepCsv(variants);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "level,variant,runs,won,stuck,lost_attempts,gym_time_s_p10,gym_time_s_median,gym_time_s_p90,"
              "attempts_p10,attempts_median,attempts_p90,revives_p10,revives_median,revives_p90,money_p10,"
              "money_median,money_p90");
    const std::size_t quick2 = csv.find("\n2,quick,2,2,0,0,30.000,30.000,30.000,1.00,1.00,1.00,");
    const std::size_t slow2 = csv.find("\n2,slow,1,1,0,1,70.000,70.000,70.000,2.00,2.00,2.00,");
    ASSERT_NE(quick2, std::string::npos) << csv;
    ASSERT_NE(slow2, std::string::npos) << csv;
    EXPECT_LT(csv.find("\n1,slow,"), quick2) << "level by level, each level's variants in the order given";
    EXPECT_LT(quick2, slow2);
    const std::string svg = VariantSweepSvg(variants, "t");
    for (const char* part :
         {">quick</text>", ">slow</text>", "gym time before the level (s)", "attempts lost at the level (all runs)",
          "money after the level", "stroke=\"#1f77b4\"", "stroke=\"#d62728\""})
        EXPECT_NE(svg.find(part), std::string::npos) << part;
}

TEST_F(SimulateSweepTest, VariantsPlayTheSameSeedsAndTasksMergedGiveTheBytesOfOneSweep) {
    std::ostringstream out, err;
    SweepOptions o = Sweep(dir / "local", 5, 6, 2);
    std::string error;
    o.variants = {{"shipped", {}}, {"cheap", {*ParseContentChange("upgrades.json:/upgrades/*/hpPrice*=0.5", error)}}};
    o.variantsName = "curves";
    SweepResult local;
    ASSERT_EQ(RunSweep(o, out, err, &local), 0) << err.str();
    EXPECT_EQ(local.csv, dir / "local" / "simulate-casual-curves-seeds5-6.csv");
    ASSERT_EQ(local.variants.size(), 2u);
    EXPECT_EQ(local.variants[1].variant, "cheap");
    EXPECT_EQ(local.variants[1].levels.at(1).runs, 2);
    EXPECT_TRUE(fs::exists(dir / "local" / "simulate-casual-cheap-seed6.csv"));
    // The content as it is, played as a variant, is the run of a sweep without variants.
    ASSERT_EQ(RunSweep(Sweep(dir / "plain", 5, 5, 1), out, err), 0) << err.str();
    EXPECT_EQ(SimulatedFileBytes(dir / "local" / "simulate-casual-shipped-seed5.csv"),
              SimulatedFileBytes(dir / "plain" / "simulate-casual-seed5.csv"));

    // The same sweep as three tasks with one left out: the merge names its runs and that task.
    SweepOptions task = o;
    task.run.dataDir = dir / "tasks";
    task.tasks = 3;
    for (int t : {0, 2}) {
        task.task = t;
        SweepResult share;
        ASSERT_EQ(RunSweep(task, out, err, &share), 0) << err.str();
        EXPECT_EQ(share.runs, t == 0 ? 1 : 2);
        EXPECT_TRUE(share.csv.empty()) << "a task writes no summary";
    }
    SweepOptions merge = task;
    merge.mergeOnly = true;
    std::ostringstream mergeErr;
    SweepResult merged;
    EXPECT_EQ(RunSweep(merge, out, mergeErr, &merged), 1);
    EXPECT_NE(mergeErr.str().find("variant cheap, seed 5: cannot read"), std::string::npos) << mergeErr.str();
    EXPECT_NE(mergeErr.str().find("(task 1 of 3 plays it)"), std::string::npos) << mergeErr.str();
    EXPECT_NE(mergeErr.str().find("1 of 4 runs missing; no summary written. Run task 1 (of 3) again"),
              std::string::npos)
        << mergeErr.str();
    EXPECT_FALSE(fs::exists(dir / "tasks" / "simulate-casual-curves-seeds5-6.csv"));
    // A run of other levels is not averaged in as if it were one of this sweep's.
    std::ofstream(dir / "tasks" / "simulate-casual-cheap-seed5.csv")
        << SimulateCsvHeader() << SimulateCsvRow(FixtureRow(1, "win", 0, 0, 300));
    mergeErr.str("");
    EXPECT_EQ(RunSweep(merge, out, mergeErr), 1);
    EXPECT_NE(mergeErr.str().find("the run won 1 levels and did not end stuck, not the 2 levels"), std::string::npos)
        << mergeErr.str();

    task.task = 1;
    ASSERT_EQ(RunSweep(task, out, err), 0) << err.str();
    ASSERT_EQ(RunSweep(merge, out, err, &merged), 0) << err.str();
    EXPECT_EQ(SimulatedFileBytes(merged.csv), SimulatedFileBytes(local.csv));
    EXPECT_EQ(SimulatedFileBytes(merged.svg), SimulatedFileBytes(local.svg));
}

TEST_F(SimulateSweepTest, AVariantTheContentChecksRefuseIsNamedWithThePlaceAndNothingIsPlayed) {
    SweepOptions o = Sweep(dir, 1, 2, 2);
    std::string error;
    o.variants = {{"fine", {}}, {"broken", {*ParseContentChange("upgrades.json:/upgrades/2/attack=-3", error)}}};
    o.variantsName = "v";
    std::ostringstream out, err;
    EXPECT_EQ(RunSweep(o, out, err), 2);
    EXPECT_NE(err.str().find("variant broken: upgrades.json:/upgrades/2/attack:"), std::string::npos) << err.str();
    EXPECT_FALSE(fs::exists(dir / "simulate-casual-fine-seed1.csv")) << "nothing is played";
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
