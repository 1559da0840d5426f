// The balance simulator behind `ringforge simulate`: the bot plays a fresh install in a store
// of its own inside the data folder, level after level, and every attempt becomes a row on
// stdout, in a CSV file and in an SVG chart of money, level and upgrade levels over game time.
// A sweep plays many seeds, each a fresh install in a process of its own, several at once, and
// sums their rows up per level (percentiles of gym time, attempts, revives and money).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "app/sim/bot.h"
#include "game/content/content_changes.h"

namespace rf {

struct SimulateOptions {
    std::filesystem::path dataDir;     // the data folder: the store and the outputs go inside
    std::filesystem::path contentDir;  // the content to play
    std::string policy = "casual";
    int levels = 30;  // levels to win
    uint64_t seed = 1;
    /// Ad network options as given on the command line ("--ad-fill", value).
    std::vector<std::pair<std::string, std::string>> adOptions;
    /// Levels after whose win the process's memory is printed (VmRSS and VmHWM).
    std::vector<int> memoryAt;
    bool progress = false;  // a progress line on `err` (a terminal)
    /// A design variant: its name goes into the run's name ("" for the content as it is) and
    /// its changes are made to the content tables in memory before the game starts.
    std::string variant;
    std::vector<ContentChange> changes;
};

/// A level lost this many times in a row ends the simulation: that last row reads "stuck".
constexpr int kStuckAfterLosses = 5;

/// One row: an attempt at a level and the saved progress after it.
struct SimulateRow {
    BotAttempt attempt;
    std::string result;  // "win", "lose" or "stuck"
    double money = 0;
    double gems = 0;
    int hpLevel = 0;  // upgrade levels as the gym shows them ("Lvl: n")
    int attackLevel = 0;
    int incomeLevel = 0;
};

struct SimulateResult {
    std::vector<SimulateRow> rows;
    std::filesystem::path csv, svg, store;
};

/// The name a run's files and store carry: "<policy>-seed<S>", with "-ads-<fill>" after the
/// policy when an ad fill was given, so sweeps with and without ads can share a folder, and
/// "-<variant>" before "-seed" for a design variant ("casual-ads-never-cheap-seed3").
std::string SimulateStem(const SimulateOptions& options);
/// "<policy>" or "<policy>-ads-<fill>": the part of a run's name that a sweep's runs share.
std::string SimulateFamily(const SimulateOptions& options);
/// ", without ads", ", ads always filled" or ", ad fill 0.5" for a chart's title; empty when no
/// fill was given.
std::string AdFillTitle(const SimulateOptions& options);

/// One level of one run, summed over its attempts.
struct SimulatedLevel {
    int level = 0;
    int attempts = 0;
    bool won = false;
    bool stuck = false;
    double gymTime = 0;  // seconds in the gym before all of the level's fights
    int revives = 0;
    double money = 0;  // the balance after the level's last claim
};

/// A run's rows summed up per level, in the order played.
std::vector<SimulatedLevel> SimulatedLevels(const std::vector<SimulateRow>& rows);

/// Reads a run's CSV back (as SimulateCsvRow wrote it); empty `error` on success.
std::vector<SimulateRow> ReadSimulateCsv(const std::filesystem::path& file, std::string& error);

/// The 10th, 50th and 90th percentiles of a sample (linear between the closest ranks).
struct SimulatePercentiles {
    double p10 = 0, median = 0, p90 = 0;
};
SimulatePercentiles Percentiles(std::vector<double> values);

/// One level of a sweep: how many runs played it, won it, ended stuck on it, and the
/// percentiles over the runs that played it.
struct SweepLevel {
    int level = 0;
    int runs = 0, won = 0, stuck = 0;
    int lostAttempts = 0;  // attempts lost at this level, over all runs
    SimulatePercentiles gymTime, attempts, revives, money;
};

std::vector<SweepLevel> SummarizeSweep(const std::vector<std::vector<SimulateRow>>& runs);
std::string SweepCsv(const std::vector<SweepLevel>& levels);
/// The sweep's chart: one panel per quantity over the level, the median as a line in the
/// 10th-90th percentile band; levels where runs ended stuck or lost attempts are marked.
std::string SweepSvg(const std::vector<SweepLevel>& levels, const std::string& title);

/// A sweep of several design variants over the same seeds: each variant's levels.
struct VariantLevels {
    std::string variant;
    std::vector<SweepLevel> levels;
};
/// The variants side by side: one row per level and variant, the variants of a level on
/// adjacent rows in the order given, with the variant's name after the level.
std::string VariantSweepCsv(const std::vector<VariantLevels>& variants);
/// One panel per quantity over the level (gym time, attempts, attempts lost, money), a colour
/// per variant: its median as a line in its 10th-90th percentile band.
std::string VariantSweepSvg(const std::vector<VariantLevels>& variants, const std::string& title);

/// The processors this process may run on (its affinity, else those online): the default of
/// --jobs; at least 1.
int OnlineProcessors();

/// The CSV header and one row in the fixed number format (no wall-clock figure anywhere).
std::string SimulateCsvHeader();
std::string SimulateCsvRow(const SimulateRow& row);
/// The chart of a run's rows: money on the left axis, the level and the three upgrade levels
/// on the right, over game time.
std::string SimulateSvg(const std::vector<SimulateRow>& rows, const std::string& title);

/// Plays the simulation, printing rows to `out`; answers the exit status (0, or 1 with a
/// one-line reason on `err` when the game cannot start or the files cannot be written).
int RunSimulation(const SimulateOptions& options, std::ostream& out, std::ostream& err,
                  SimulateResult* result = nullptr);

/// The process's resident and peak resident memory in KiB (0 when unknown).
std::pair<int64_t, int64_t> ProcessMemoryKiB();

}  // namespace rf
