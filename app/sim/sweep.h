// Sweeps of the balance simulator: many seeds, each a fresh install in a process of its own,
// several at once, for one content or for several design variants over the same seeds. A sweep
// too large for one machine is cut into tasks (a cluster's array job): each task plays its share
// of the runs and writes their files, and a merge reads them all back, names every run that is
// missing and the task that plays it, and writes the summary only when none is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "app/sim/simulate.h"
#include "game/content/content_changes.h"

namespace rf {

/// A design variant: a name and the changes it makes to the content tables.
struct SimulateVariant {
    std::string name;
    std::vector<ContentChange> changes;
};

/// A variant's name goes into its runs' file names: 1 to 40 letters, digits and '_'.
bool ValidVariantName(const std::string& name);

/// Reads a variants file, a JSON object of variant name -> list of changes
/// ({"shipped": [], "cheap": ["upgrades.json:/upgrades/*/hpPrice*=0.8"]}), in the file's order.
/// False with the reason (and the place in the file) in `error`.
bool ReadSimulateVariants(const std::filesystem::path& file, std::vector<SimulateVariant>& variants,
                          std::string& error);

struct SweepOptions {
    SimulateOptions run;  // everything but the seed; its changes apply under every variant's
    uint64_t firstSeed = 1, lastSeed = 1;
    /// The variants played over the same seeds; empty: the one content of `run`.
    std::vector<SimulateVariant> variants;
    std::string variantsName;  // names the summary of a variant sweep (the variants file's stem)
    int jobs = 1;              // runs played at once, each in a process of its own
    /// A share of the sweep: this task (from 0) of `tasks` plays its runs and writes no summary.
    /// tasks 0: the whole sweep. A merge given `tasks` names the task that plays a missing run.
    int task = 0, tasks = 0;
    /// Play nothing: sum up the per-run CSV files that earlier sweeps (say, the tasks of a
    /// cluster's array job) left in the data folder.
    bool mergeOnly = false;
};

/// One run of a sweep: a variant (its index; 0 without variants) and a seed.
struct SweepRun {
    std::size_t variant = 0;
    uint64_t seed = 0;
};

/// The runs of a sweep in the order its tasks share them: seed by seed, each seed's variants in
/// the order given.
std::vector<SweepRun> SweepRuns(const SweepOptions& options);

/// The runs [first, end) that task `task` of `tasks` plays of `runs`: contiguous shares whose
/// sizes differ by at most one.
std::pair<std::size_t, std::size_t> TaskShare(std::size_t runs, int task, int tasks);
/// The task that plays run `index` of `runs` when the sweep is cut into `tasks`.
int TaskOfRun(std::size_t index, std::size_t runs, int tasks);
/// "0,3-5,9": task numbers as a scheduler's array option takes them.
std::string TaskList(const std::vector<int>& tasks);

struct SweepResult {
    std::vector<SweepLevel> levels;       // a sweep without variants
    std::vector<VariantLevels> variants;  // a sweep of variants
    std::filesystem::path csv, svg;       // the summary (none for a task)
    int runs = 0;                         // runs played (a sweep, a task) or read (a merge)
    double wallSeconds = 0;               // the time the runs took (0 for a merge)
};

/// Plays (or merges) the sweep, writes the summary CSV and chart next to the per-run files
/// (a task writes only its runs) and answers the exit status: 0; 1 with the runs missing or
/// failed on `err`; 2 for a variant whose changed content the checks refuse.
int RunSweep(const SweepOptions& options, std::ostream& out, std::ostream& err, SweepResult* result = nullptr);

}  // namespace rf
