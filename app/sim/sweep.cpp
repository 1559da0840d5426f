// Sweeps: the runs of a sweep (seeds x variants) cut into task shares, played a process each,
// read back, checked for completeness and summed up per level (per variant).
#include "app/sim/sweep.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "app/automation/whole_file.h"
#include "engine/core/json_text.h"
#include "game/content/game_content.h"

namespace rf {

// Accepts 1 to 40 characters out of ASCII letters, digits and '_'. The comparisons are spelled
// out, so the locale has no say. '-' is left out; it is the character that separates the parts of
// a run's name.
bool ValidVariantName(const std::string& name) {
    if (name.empty() || name.size() > 40) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Fills `variants` from a JSON object and answers false with a one-line `error` that begins with
// the file's path. A failure before the list is cleared leaves the caller's list as it was; a
// later one leaves the variants read up to that point in it, so use the list only on true.
bool ReadSimulateVariants(const std::filesystem::path& file, std::vector<SimulateVariant>& variants,
                          std::string& error) {
    const std::string where = file.string();
    std::string text, readError;
    if (!ReadTextFile(file, text, readError)) {
        error = where + " " + readError;
        return false;
    }
    // This first parse only checks the text. Its plain json object would hand the names back
    // sorted, which is why the result is not used for the variants themselves.
    nlohmann::json checked;
    JsonTextError jsonError;
    if (!ParseJsonText(text, checked, jsonError)) {
        error = where + ": " + jsonError.Message();
        return false;
    }
    // An empty object is refused too, so a successful read yields at least one variant.
    if (!checked.is_object() || checked.empty()) {
        error = where + ": not an object of variant name -> list of changes";
        return false;
    }
    // Parsed again in order: the variants are charted in the file's order. A name given twice
    // was refused above, with its place, as in every file the game reads.
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
    variants.clear();
    for (const auto& [name, list] : doc.items()) {
        if (!ValidVariantName(name)) {
            error = fmt::format(
                "{}: /{}: a variant's name is 1 to 40 letters, digits and '_' (it goes into file "
                "names)",
                where, name);
            return false;
        }
        if (!list.is_array()) {
            error = fmt::format("{}: /{}: not a list of changes", where, name);
            return false;
        }
        SimulateVariant v;
        v.name = name;
        // The position goes into the message counting from 0: a bad third change of variant
        // "cheap" is reported as "/cheap/2".
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string changeError;
            std::optional<ContentChange> change =
                list[i].is_string() ? ParseContentChange(list[i].get<std::string>(), changeError) : std::nullopt;
            // An empty `change` has two causes, an entry that is no string or a string the parser
            // refused; only the second has filled `changeError`, hence the choice in the message.
            if (!change) {
                error = fmt::format("{}: /{}/{}: {}", where, name, i,
                                    list[i].is_string() ? changeError : "not a text \"FILE:POINTER=VALUE\"");
                return false;
            }
            v.changes.push_back(std::move(*change));
        }
        variants.push_back(std::move(v));
    }
    return true;
}

// Lists the runs with the seed as the outer loop: two variants over seeds 3 to 4 give (0,3),
// (1,3), (0,4), (1,4). The order must be the same in each task and in the merge, because a run is
// known by its index in this list.
std::vector<SweepRun> SweepRuns(const SweepOptions& options) {
    std::vector<SweepRun> runs;
    // Without variants there is still one run per seed, with variant index 0.
    const std::size_t variants = std::max<std::size_t>(1, options.variants.size());
    for (uint64_t seed = options.firstSeed; seed <= options.lastSeed; ++seed) {
        for (std::size_t v = 0; v < variants; ++v) runs.push_back({v, seed});
        // Needed when the last seed is the greatest uint64_t: the increment would wrap to 0 and
        // the loop condition would hold forever.
        if (seed == UINT64_MAX) break;
    }
    return runs;
}

// The half-open range of run indexes that one task plays, tasks counting from 0. A task ends where
// the next begins, so the shares cover the runs without gap or overlap: 10 runs in 3 tasks start
// at 0, 3 and 6 and end at 10. With more tasks than runs some shares are empty.
std::pair<std::size_t, std::size_t> TaskShare(std::size_t runs, int task, int tasks) {
    if (tasks <= 0) return {0, runs};
    // The product is taken in 128 bits, so a large number of runs times the task number cannot
    // overflow before the division.
    const auto at = [&](int t) {
        return static_cast<std::size_t>(static_cast<unsigned __int128>(runs) * static_cast<unsigned>(t) /
                                        static_cast<unsigned>(tasks));
    };
    return {at(task), at(task + 1)};
}

// The inverse of TaskShare. start(t) <= index holds just when runs * t <= (index + 1) * tasks - 1,
// so dividing that by runs gives the last such t. For 10 runs in 3 tasks, index 2 gives 8 / 10 = 0
// and index 3 gives 11 / 10 = 1. Change both functions together, or a merge will name the wrong
// task.
int TaskOfRun(std::size_t index, std::size_t runs, int tasks) {
    if (tasks <= 0 || runs == 0) return 0;
    // The last task whose share starts at or before `index`: start(t) = floor(runs * t / tasks).
    const auto t = (static_cast<unsigned __int128>(index + 1) * static_cast<unsigned>(tasks) - 1) / runs;
    return static_cast<int>(t);
}

// Writes task numbers as a short list: {5, 1, 3, 2, 3} becomes "1-3,5".
std::string TaskList(const std::vector<int>& tasks) {
    std::vector<int> sorted(tasks);
    std::sort(sorted.begin(), sorted.end());
    // Several failed runs can belong to one task, so its number may come in more than once.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string out;
    for (std::size_t i = 0; i < sorted.size();) {
        // `j` moves to the end of the unbroken sequence that starts at `i`; if it stays at `i`,
        // the number stands alone.
        std::size_t j = i;
        while (j + 1 < sorted.size() && sorted[j + 1] == sorted[j] + 1) ++j;
        if (!out.empty()) out += ',';
        out += j == i ? std::to_string(sorted[i]) : fmt::format("{}-{}", sorted[i], sorted[j]);
        i = j + 1;
    }
    return out;
}

// Answers 2 when the policy or the changed content is refused before any run, 1 when a run failed
// or a summary could not be written, and 0 otherwise. It works in one of three ways: play all runs
// and sum them up, play one task's share without a summary, or only read back the files of earlier
// runs and sum those up.
int RunSweep(const SweepOptions& options, std::ostream& out, std::ostream& err, SweepResult* result) {
    if (!BotPolicy::Find(options.run.policy)) {
        err << "ringforge: unknown policy " << options.run.policy << "\n";
        return 2;
    }
    SweepResult local;
    SweepResult& res = result ? *result : local;
    const bool byVariant = !options.variants.empty();
    // Merging wins over a task: with `mergeOnly` all runs are read, and the number of tasks only
    // serves to tell which task has to be repeated.
    const bool isTask = options.tasks > 0 && !options.mergeOnly;

    // Each variant as it is played: its name and the changes of the whole sweep, then its own.
    std::vector<SimulateOptions> variantRuns;
    if (byVariant) {
        for (const SimulateVariant& v : options.variants) {
            SimulateOptions o = options.run;
            o.variant = v.name;
            o.changes.insert(o.changes.end(), v.changes.begin(), v.changes.end());
            variantRuns.push_back(std::move(o));
        }
    } else {
        variantRuns.push_back(options.run);
    }
    // The child plays with these options and the parent derives the CSV path and the store's name
    // from them, so both sides agree on where a run's files are.
    auto runOptions = [&](const SweepRun& r) {
        SimulateOptions o = variantRuns[r.variant];
        o.seed = r.seed;
        return o;
    };
    auto runName = [&](const SweepRun& r) {
        return byVariant ? fmt::format("variant {}, seed {}", variantRuns[r.variant].variant, r.seed)
                         : fmt::format("seed {}", r.seed);
    };
    auto runCsv = [&](const SweepRun& r) {
        return options.run.dataDir / ("simulate-" + SimulateStem(runOptions(r)) + ".csv");
    };

    // A changed content is checked before anything is played, as a file on disk would be.
    if (!options.mergeOnly) {
        const std::filesystem::path contentDir =
            options.run.contentDir.empty() ? DefaultContentDir() : options.run.contentDir;
        // The errors of all variants are printed before giving up, so a file with several mistakes
        // can be corrected in one go.
        bool refused = false;
        for (const SimulateOptions& v : variantRuns) {
            if (v.changes.empty()) continue;
            ContentErrors errors;
            CheckChangedContent(contentDir, v.changes, errors);
            for (const ContentError& e : errors.All()) {
                err << "ringforge: simulate: " << (v.variant.empty() ? "" : "variant " + v.variant + ": ") << e.Text()
                    << "\n";
                refused = true;
            }
        }
        if (refused) {
            err << "ringforge: simulate: the changed content is invalid; nothing was played\n";
            return 2;
        }
    }

    const std::vector<SweepRun> all = SweepRuns(options);
    const auto [shareFirst, shareEnd] = isTask ? TaskShare(all.size(), options.task, options.tasks)
                                               : std::pair<std::size_t, std::size_t>{0, all.size()};

    // Children end in any order; keyed by index, the rows are summed up in the sweep's order
    // whatever the number of jobs.
    std::map<std::size_t, std::vector<SimulateRow>> runs;  // by index in `all`
    std::vector<std::string> failures;
    std::vector<int> tasksToRepeat;
    // A run's rows, read back and checked whole: it won the levels asked for or ended stuck (a
    // file from a sweep of other levels, or cut short, is not averaged in).
    auto collect = [&](std::size_t index, bool announce) {
        const SweepRun& r = all[index];
        std::string error;
        std::vector<SimulateRow> rows = ReadSimulateCsv(runCsv(r), error);
        const std::vector<SimulatedLevel> levels = SimulatedLevels(rows);
        int won = 0;
        for (const SimulatedLevel& l : levels) won += l.won;
        // Only the last level played can be the stuck one. For 30 levels, a run stuck at level 12
        // with 11 won is complete, while one with 28 won that is not stuck is refused.
        const bool stuck = !levels.empty() && levels.back().stuck;
        if (error.empty() && !stuck && won != options.run.levels)
            error = fmt::format(
                "{}: the run won {} levels and did not end stuck, not the {} levels of this sweep "
                "(--levels)",
                runCsv(r).string(), won, options.run.levels);
        if (!error.empty()) {
            const std::string task = options.tasks > 0
                                         ? fmt::format(" (task {} of {} plays it)",
                                                       TaskOfRun(index, all.size(), options.tasks), options.tasks)
                                         : "";
            failures.push_back(fmt::format("{}: {}{}", runName(r), error, task));
            // Collected with repeats; TaskList sorts them and drops the duplicates.
            if (options.tasks > 0) tasksToRepeat.push_back(TaskOfRun(index, all.size(), options.tasks));
            return;
        }
        if (announce)
            out << fmt::format("{}: {} levels won in {} attempts{}", runName(r), won, rows.size(),
                               stuck ? fmt::format(", stuck at level {}", levels.back().level) : "")
                << std::endl;
        runs[index] = std::move(rows);
    };

    const auto started = std::chrono::steady_clock::now();
    if (!options.mergeOnly) {
        // Each run is a fresh install in a process of its own: the game keeps its state in
        // process-wide singletons, so runs cannot share one. A child writes its run's files and
        // reports a failure through a pipe; the parent reads the files back once it has ended.
        struct Child {
            // The index in `all`, and the read end of the run's pipe, which the parent closes
            // after the child has ended.
            std::size_t index;
            int pipe;
        };
        std::map<pid_t, Child> running;
        std::size_t next = shareFirst;
        // At least one job, since with none the loop below would never start a run.
        const std::size_t jobs = static_cast<std::size_t>(std::max(1, options.jobs));
        while (next < shareEnd || !running.empty()) {
            while (running.size() < jobs && next < shareEnd) {
                const std::size_t index = next++;
                int fds[2];
                // The index is already taken from `next`, so a run that cannot be started is
                // recorded as failed and the sweep goes on with the following one.
                if (::pipe(fds) != 0) {
                    failures.push_back(fmt::format("{}: cannot make a pipe", runName(all[index])));
                    continue;
                }
                // Fork copies unwritten stream buffers; flushing first keeps the parent's pending
                // output out of the child.
                out.flush();
                err.flush();
                const pid_t pid = ::fork();
                // The child must leave through _exit: it may not return into the parent's loop,
                // nor run the parent's exit handlers and destructors.
                if (pid == 0) {
                    ::close(fds[0]);
                    SimulateOptions o = runOptions(all[index]);
                    o.progress = false;
                    o.memoryAt.clear();
                    // The rows printed here are dropped; the parent takes them from the CSV file.
                    std::ostringstream rowsOut, childErr;
                    const int status = RunSimulation(o, rowsOut, childErr);
                    // The parent reads the pipe only after the child has ended, so the text has to
                    // fit into the pipe's buffer. A longer one could block the child in write
                    // while the parent waits for it.
                    const std::string text = childErr.str().substr(0, 4000);
                    [[maybe_unused]] const ssize_t written = ::write(fds[1], text.data(), text.size());
                    ::close(fds[1]);
                    ::_exit(status);
                }
                ::close(fds[1]);
                // The parent has closed its write end by now, before the next fork, so no later
                // child inherits it and reading the pipe can reach its end.
                if (pid < 0) {
                    ::close(fds[0]);
                    failures.push_back(fmt::format("{}: cannot start a process for it", runName(all[index])));
                    continue;
                }
                running[pid] = {index, fds[0]};
            }
            // Reached with nothing running when the remaining runs could not be started; there is
            // no child to wait for.
            if (running.empty()) break;
            int status = 0;
            // Waits for whichever child ends first, so its place is filled at once by the next
            // run.
            const pid_t done = ::waitpid(-1, &status, 0);
            if (done < 0) break;
            auto it = running.find(done);
            // A child of this process that the sweep did not start is passed over.
            if (it == running.end()) continue;
            // Copied, because erasing the entry destroys it.
            const Child child = it->second;
            running.erase(it);
            std::string text;
            char buffer[512];
            for (ssize_t n; (n = ::read(child.pipe, buffer, sizeof buffer)) > 0;) text.append(buffer, buffer + n);
            ::close(child.pipe);
            const SweepRun& r = all[child.index];
            // A failed run is not collected, and the `continue` below also leaves its store in
            // place.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                while (!text.empty() && text.back() == '\n') text.pop_back();
                failures.push_back(fmt::format("{}: the run {}{}", runName(r),
                                               WIFEXITED(status)
                                                   ? fmt::format("exited with status {}", WEXITSTATUS(status))
                                                   : fmt::format("died of signal {}", WTERMSIG(status)),
                                               text.empty() ? "" : ": " + text));
                continue;
            }
            // A run can succeed and still have written to its error stream; that text is passed on
            // under the run's name.
            if (!text.empty()) err << fmt::format("{}: {}", runName(r), text);
            collect(child.index, true);
            // The run's store (about 100 kB) only served its play: a sweep of many seeds keeps
            // the per-run CSV and chart and not a store per seed.
            std::error_code ec;
            // With `ec` a failed removal does not throw, and it does not count against the run.
            std::filesystem::remove_all(options.run.dataDir / "simulate" / SimulateStem(runOptions(r)), ec);
        }
        res.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    } else {
        // A merge reads the runs of all tasks and prints no line per run.
        for (std::size_t i = 0; i < all.size(); ++i) collect(i, false);
    }

    const std::size_t share = shareEnd - shareFirst;
    // One failed run is enough to withhold the summary: percentiles over fewer seeds would pass
    // for those of the whole sweep.
    if (!failures.empty()) {
        for (const std::string& f : failures) err << "ringforge: " << f << "\n";
        if (isTask) {
            err << fmt::format("ringforge: task {} of {}: {} of its {} runs failed\n", options.task, options.tasks,
                               failures.size(), share);
        } else {
            err << fmt::format("ringforge: {} of {} runs missing; no summary written", failures.size(), all.size());
            if (!tasksToRepeat.empty()) {
                const std::string list = TaskList(tasksToRepeat);
                // A ',' or '-' in the list means more than one task: "task 3", but "tasks 3-5".
                err << fmt::format(". Run task{} {} (of {}) again, then merge again",
                                   list.find_first_of(",-") == std::string::npos ? "" : "s", list, options.tasks);
            }
            err << "\n";
        }
        return 1;
    }
    res.runs = static_cast<int>(runs.size());
    // The lower bound avoids a division by zero when no play time was measured, as in a merge.
    const double perSecond = static_cast<double>(res.runs) / std::max(res.wallSeconds, 1e-9);
    if (isTask) {
        // No more jobs than runs were ever busy: 8 jobs for 3 runs are reported as 3. The inner
        // max keeps the upper bound at 1 for an empty share, as std::clamp needs bounds in order.
        const int jobs = std::clamp(options.jobs, 1, std::max(1, res.runs));
        out << fmt::format(
            "task {} of {}: {} of the sweep's {} runs played in {:.1f} s with {} job{}; merge them with "
            "--merge\n",
            options.task, options.tasks, share, all.size(), res.wallSeconds, jobs, jobs == 1 ? "" : "s");
        // A task stops here; its per-run CSV files stay in the data folder for the merge.
        return 0;
    }

    const std::string family = SimulateFamily(options.run);
    const std::string variantPart = byVariant                     ? "-" + options.variantsName
                                    : options.run.variant.empty() ? ""
                                                                  : "-" + options.run.variant;
    // For family "casual", variants name "prices" and seeds 1 to 100 this gives
    // "casual-prices-seeds1-100".
    const std::string name = fmt::format("{}{}-seeds{}-{}", family, variantPart, options.firstSeed, options.lastSeed);
    res.csv = options.run.dataDir / ("simulate-" + name + ".csv");
    res.svg = options.run.dataDir / ("simulate-" + name + ".svg");
    const std::string adsNote = AdFillTitle(options.run);
    std::string csv, svg;
    if (byVariant) {
        res.variants.clear();
        // Sorts the runs back out by variant. The map goes by index, so each variant's runs stay
        // in seed order.
        for (std::size_t v = 0; v < variantRuns.size(); ++v) {
            std::vector<std::vector<SimulateRow>> ofVariant;
            for (auto& [index, rows] : runs)
                if (all[index].variant == v) ofVariant.push_back(rows);
            res.variants.push_back({variantRuns[v].variant, SummarizeSweep(ofVariant)});
        }
        csv = VariantSweepCsv(res.variants);
        svg = VariantSweepSvg(
            res.variants,
            fmt::format("Ringforge balance: {} policy{}, {} variants ({}), seeds {} to {}", options.run.policy, adsNote,
                        variantRuns.size(), options.variantsName, options.firstSeed, options.lastSeed));
    } else {
        std::vector<std::vector<SimulateRow>> rows;
        // The rows are moved out, so `runs` holds only emptied lists afterwards; the number of
        // runs was taken before.
        for (auto& [index, r] : runs) rows.push_back(std::move(r));
        res.levels = SummarizeSweep(rows);
        csv = SweepCsv(res.levels);
        svg = SweepSvg(res.levels,
                       fmt::format("Ringforge balance: {} policy{}{}, seeds {} to {}", options.run.policy, adsNote,
                                   options.run.variant.empty() ? "" : ", variant " + options.run.variant,
                                   options.firstSeed, options.lastSeed));
    }
    std::string error = WriteWholeFile(res.csv, csv);
    // The chart is written only after the CSV succeeded, so `error` keeps the first failure.
    if (error.empty()) error = WriteWholeFile(res.svg, svg);
    if (!error.empty()) {
        err << "ringforge: " << error << "\n";
        return 1;
    }
    // A merge played nothing, so it has no time or speed to report.
    if (!options.mergeOnly)
        out << fmt::format("{} runs in {:.1f} s with {} jobs: {:.2f} {} per second", res.runs, res.wallSeconds,
                           std::clamp(options.jobs, 1, std::max(1, res.runs)), perSecond, byVariant ? "runs" : "seeds")
            << "\n";
    out << "summary written to " << res.csv.string() << "\n";
    out << "chart written to " << res.svg.string() << "\n";
    return 0;
}

}  // namespace rf
