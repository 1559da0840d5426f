// The balance simulator behind `ringforge simulate`: the bot plays a fresh install in a store
// of its own inside the data folder, level after level, and every attempt becomes a row on
// stdout, in a CSV file and in an SVG chart of money, level and upgrade levels over game time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "app/headless/bot.h"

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
