// The balance simulator: the same seed and policy give the same CSV bytes, bad arguments are
// refused with exit status 2, the outputs land in the data folder while the player's own store
// stays as it was, and the balance rules of docs/balance.md hold on the simulator's rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/headless/driver.h"
#include "app/headless/simulate.h"
#include "engine/core/log.h"

namespace rf {
namespace {

namespace fs = std::filesystem;

// The balance rules (docs/balance.md, "Thresholds").
constexpr int kAuthoredLevels = 30;
constexpr int kMaxRevivesPerLevel = 2;
constexpr double kMinGymSeconds = 20;
constexpr double kMaxGymSeconds = 180;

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
        {{"simulate", "--policy", "lazy"}, "--policy"}, {{"simulate", "--levels", "0"}, "--levels"},
        {{"simulate", "--levels", "many"}, "--levels"}, {{"simulate", "--memory-at", "0"}, "--memory-at"},
        {{"simulate", "--ad-fill", "2"}, "fill"},       {{"simulate", "extra"}, "extra"},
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

// One simulation per policy: ctest runs every test in a process of its own, so each policy's
// rules are checked in one test on one run.
SimulateResult SimulatedRun(const std::string& policy) {
    Debug::SetConsole(false);
    const fs::path dir = SimulateScratchDir("balance-" + policy);
    std::ostringstream out, err;
    SimulateResult result;
    EXPECT_EQ(RunSimulation(SimulateTestOptions(dir, policy, kAuthoredLevels), out, err, &result), 0) << err.str();
    fs::remove_all(dir);
    return result;
}

TEST(Balance, ACasualPlayerWinsEveryLevelWithFewRevivesAfterTwentySecondsToThreeMinutesOfTraining) {
    const SimulateResult r = SimulatedRun("casual");
    int wins = 0, lastLevel = 0;
    for (const SimulateRow& row : r.rows) {
        const int level = row.attempt.level;
        EXPECT_EQ(row.result, "win") << "level " << level << " lost";
        EXPECT_LE(row.attempt.revives, kMaxRevivesPerLevel) << "level " << level;
        wins += row.result == "win";
        // The gym time before each level's first fight; a fresh install starts in the run, so
        // level 1 never sees the gym first.
        const bool firstAttempt = level != lastLevel;
        lastLevel = level;
        if (!firstAttempt || level == 1) continue;
        EXPECT_GE(row.attempt.gymTime, kMinGymSeconds) << "level " << level << ": too little to train for";
        EXPECT_LE(row.attempt.gymTime, kMaxGymSeconds) << "level " << level << ": too long in the gym";
    }
    EXPECT_EQ(wins, kAuthoredLevels);
}

TEST(Balance, APlayerWhoNeverUpgradesGetsStuck) {
    const SimulateResult r = SimulatedRun("no-upgrades");
    ASSERT_FALSE(r.rows.empty());
    EXPECT_EQ(r.rows.back().result, "stuck")
        << "a boxer who never upgrades won up to level " << r.rows.back().attempt.level;
}

}  // namespace
}  // namespace rf
