// The balance simulator: a driver on a store of its own (in memory), the bot playing it level by level,
// the rows printed, written as CSV and drawn as an SVG chart.
#include "app/sim/simulate.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "app/automation/driver.h"
#include "app/automation/whole_file.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/sdk/sdk_services.h"

namespace rf {
namespace {

using nlohmann::json;

/// A saved number (money and gems are saved as texts); 0 when never written.
double SimulatedPref(const json& prefs, const char* key) {
    // Presence must be tested before the lookup: operator[] on a const json cannot insert, so
    // reading a missing key is undefined. An entry found here must itself be an object with a
    // "value" member.
    if (!prefs.contains(key)) return 0;
    const json& v = prefs[key]["value"];
    if (v.is_string()) {
        char* end = nullptr;
        const std::string text = v.get<std::string>();
        const double d = std::strtod(text.c_str(), &end);
        // strtod stops at the first character that is not part of a number, so "12abc" gives 12.
        // When nothing at all was read, end still points at the start and the answer is 0.
        return end == text.c_str() ? 0 : d;
    }
    // A null, a boolean, an array or an object counts as 0, the same as a key that was not
    // written.
    return v.is_number() ? v.get<double>() : 0;
}

// The widths line up by hand with kSimulateTableHeader, so a column changed here needs the same
// change there. The result comes from the row and not from the attempt, because "stuck" is set on
// the row. Combos, bought upgrades and interstitials appear in the CSV but not in this table.
std::string SimulateTableRow(const SimulateRow& r) {
    const BotAttempt& a = r.attempt;
    return fmt::format("{:>5} {:<5} {:>9.1f} {:>7.1f} {:>6} {:>7} {:>3} {:>14.0f} {:>8.0f} {:>3} {:>3} {:>3} {:>4}",
                       a.level, r.result, a.gameTime, a.gymTime, a.taps, a.punches, a.revives, r.money, r.gems,
                       r.hpLevel, r.attackLevel, r.incomeLevel, a.ads);
}

constexpr const char* kSimulateTableHeader =
    "level result  time(s)  gym(s)   taps punches rev          money     gems  hp atk inc  ads";

// Chart geometry, in SVG user units.
constexpr double kChartWidth = 960, kChartHeight = 580;
// The 90 units at the top hold the title (baseline at 28) and both legend rows (at 46 and 66). The
// right margin is as wide as the left because a second axis with its own labels stands there.
constexpr double kChartLeft = 90, kChartRight = 90, kChartTop = 90, kChartBottom = 60;
// The legend: two rows of four entries between the title and the plot, so it hides no line.
constexpr double kLegendTop = 46, kLegendRow = 20, kLegendColumn = 195;
constexpr int kChartTicks = 5;

/// A round step for about `ticks` ticks over [0, span].
double ChartTickStep(double span, int ticks) {
    // An empty span has no logarithm, so it gets a step of 1.
    if (span <= 0) return 1;
    // The raw step is rounded up to 1, 2, 2.5, 5 or 10 times its power of ten. For a span of 870
    // and 5 ticks, raw is 174 and magnitude 100; 1 x 100 is too small, so the step is 200.
    // Rounding up means the axis gets about the asked number of ticks or fewer.
    const double raw = span / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * magnitude) return m * magnitude;
    // The last multiplier is 10 and raw is below 10 times its magnitude, so the loop normally
    // returns. This line covers a rounding error in the logarithm.
    return 10 * magnitude;
}

/// The labels of one axis share one style: the unit suffix the axis top calls for and as many
/// decimals as its step needs (0, 2.5k, 5.0k, 7.5k rather than 0, 2500, 5k, 7.5k).
class AxisLabels {
public:
    // The unit follows the top of the axis and not each value, so labels on one axis can be
    // compared at a glance. Thousands begin at 10,000: an axis that ends at 5000 shows its plain
    // figures.
    AxisLabels(double step, double top) {
        if (top >= 1e9) {
            unit_ = 1e9, suffix_ = "G";
        } else if (top >= 1e6) {
            unit_ = 1e6, suffix_ = "M";
        } else if (top >= 1e4) {
            unit_ = 1e3, suffix_ = "k";
        }
        // Decimals are added until the scaled step is whole to within 1e-6, up to three. With a
        // step of 2500 and a top of 10000, scaled is 2.5; at no decimals it is 0.5 away from a
        // whole number, at one decimal 25 is whole, so labels read "2.5k". The tolerance absorbs
        // binary fractions such as 0.1.
        const double scaled = step / unit_;
        while (decimals_ < 3 &&
               std::abs(scaled * std::pow(10.0, decimals_) - std::round(scaled * std::pow(10.0, decimals_))) > 1e-6)
            ++decimals_;
    }
    std::string operator()(double v) const {
        // Zero is written bare, without decimals or suffix. The tolerance also takes in a value
        // that is zero but for rounding, which could otherwise print as "-0.0".
        if (std::abs(v) < 1e-9) return "0";
        return fmt::format("{:.{}f}{}", v / unit_, decimals_, suffix_);
    }

private:
    double unit_ = 1;
    const char* suffix_ = "";
    int decimals_ = 0;
};

std::string SvgEscaped(const std::string& s) {
    std::string out;
    // The text is walked once, character by character, so the ampersands that the replacements
    // bring in are not escaped again. Titles and variant names pass through here before they enter
    // the SVG.
    for (const char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

/// The ad fill given on the command line, empty when none was.
std::string SimulatedAdFill(const SimulateOptions& options) {
    std::string fill;
    // The loop does not stop at the first match, so when the flag is given more than once the last
    // value wins.
    for (const auto& [flag, value] : options.adOptions)
        if (flag == "--ad-fill") fill = value;
    return fill;
}

void PrintSimulateMemory(std::ostream& out, int level) {
    const auto [rss, hwm] = ProcessMemoryKiB();
    // std::endl flushes, so the figure shows up in a redirected output while the simulation is
    // still running.
    out << fmt::format("memory after level {}: VmRSS {} kB, VmHWM {} kB", level, rss, hwm) << std::endl;
}

}  // namespace

// The answer is a fragment for the middle of a title, hence the leading comma; it is empty when no
// fill was given, so the title then says nothing about ads. Values other than "never" and "always"
// are shown as they were typed.
std::string AdFillTitle(const SimulateOptions& options) {
    const std::string fill = SimulatedAdFill(options);
    if (fill.empty()) return "";
    if (fill == "never") return ", without ads";
    if (fill == "always") return ", ads always filled";
    return ", ad fill " + fill;
}

std::pair<int64_t, int64_t> ProcessMemoryKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    int64_t rss = 0, hwm = 0;
    while (std::getline(status, line)) {
        // Both labels are six characters long, so the number is read from offset 6; atoll skips
        // the blanks before it and stops at the unit after it. If the status file cannot be opened
        // the loop does not run and both figures stay 0.
        if (line.rfind("VmRSS:", 0) == 0) rss = std::atoll(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) hwm = std::atoll(line.c_str() + 6);
    }
    return {rss, hwm};
}

// These 16 names fix the column order for SimulateCsvRow and for the indices in ReadSimulateCsv;
// the three must change together. The reader compares the whole line, so files written with
// another header are refused.
std::string SimulateCsvHeader() {
    return "level,result,game_time_s,gym_time_s,taps,combos,punches,revives,upgrades_bought,money,gems,"
           "hp_level,attack_level,income_level,ads_watched,interstitials\n";
}

std::string SimulateCsvRow(const SimulateRow& r) {
    const BotAttempt& a = r.attempt;
    // Times keep three decimals and money and gems none, so a row read back from the file can
    // differ slightly from the one in memory. The fields are not quoted, which works because the
    // result is a plain word and the others are numbers.
    return fmt::format("{},{},{:.3f},{:.3f},{},{},{},{},{},{:.0f},{:.0f},{},{},{},{},{}\n", a.level, r.result,
                       a.gameTime, a.gymTime, a.taps, a.combos, a.punches, a.revives, a.upgradesBought, r.money, r.gems,
                       r.hpLevel, r.attackLevel, r.incomeLevel, a.ads, a.interstitials);
}

// Finds the largest values, turns them into round axis tops, and then appends shapes from back to
// front: grid, lines, loss marks, legend. SVG paints in document order, so what is appended later
// covers what came before. Money is read on the left axis; the level and the upgrade levels share
// the right one.
std::string SimulateSvg(const std::vector<SimulateRow>& rows, const std::string& title) {
    // The three upgrades climb together, often on the same level: their lines are drawn wide,
    // medium and thin, one on top of the other, so where they coincide all three still show
    // (a thin purple line inside a green band inside a red one).
    struct Series {
        const char* label;
        const char* colour;
        double width;
        bool right;  // on the levels axis
        // A plain function pointer is enough because the lambdas below capture nothing.
        double (*value)(const SimulateRow&);
    };
    // The order is the painting order, so the wide hp line must come before the narrower attack
    // and income lines or it would hide them. "Level reached" counts the level a win opens: level
    // 7 won is drawn at 8, level 7 lost at 7.
    const Series series[] = {
        {"money", "#d4a017", 2, false, [](const SimulateRow& r) { return r.money; }},
        {"level reached", "#1f77b4", 2, true,
         [](const SimulateRow& r) { return static_cast<double>(r.attempt.level + (r.result == "win" ? 1 : 0)); }},
        {"hp upgrade", "#f4a3a3", 9, true, [](const SimulateRow& r) { return static_cast<double>(r.hpLevel); }},
        {"attack upgrade", "#2ca02c", 4.5, true,
         [](const SimulateRow& r) { return static_cast<double>(r.attackLevel); }},
        {"income upgrade", "#6a3d9a", 1.5, true,
         [](const SimulateRow& r) { return static_cast<double>(r.incomeLevel); }},
    };
    // The maxima start at 1, so an empty run, or one that earned no money, still has axes of
    // nonzero height and the divisions in x and y are sound.
    double maxTime = 1, maxMoney = 1, maxLevel = 1;
    for (const SimulateRow& r : rows) {
        maxTime = std::max(maxTime, r.attempt.gameTime);
        maxMoney = std::max(maxMoney, r.money);
        for (const Series& s : series)
            if (s.right) maxLevel = std::max(maxLevel, s.value(r));
    }
    // Levels are whole numbers, so their step is rounded up to at least 1. A highest level of 12
    // gives a raw step of 2.4, which becomes 2.5 and then 3.
    const double timeStep = ChartTickStep(maxTime, kChartTicks), moneyStep = ChartTickStep(maxMoney, kChartTicks),
                 levelStep = std::max(1.0, std::ceil(ChartTickStep(maxLevel, kChartTicks)));
    // Each top is the first multiple of its step at or above the largest value, so the last tick
    // falls on the edge of the plot. A longest time of 870 with a step of 200 gives 1000.
    const double timeTop = std::ceil(maxTime / timeStep) * timeStep;
    const double moneyTop = std::ceil(maxMoney / moneyStep) * moneyStep;
    const double levelTop = std::ceil(maxLevel / levelStep) * levelStep;
    const AxisLabels timeLabel(timeStep, timeTop), moneyLabel(moneyStep, moneyTop), levelLabel(levelStep, levelTop);
    const double plotW = kChartWidth - kChartLeft - kChartRight, plotH = kChartHeight - kChartTop - kChartBottom;
    auto x = [&](double t) { return kChartLeft + plotW * t / timeTop; };
    // SVG's y grows downwards, so the fraction is turned round: 0 lands on the bottom edge and the
    // axis top on kChartTop.
    auto y = [&](double v, bool right) { return kChartTop + plotH * (1 - v / (right ? levelTop : moneyTop)); };

    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"sans-serif\" font-size=\"13\">\n<rect width=\"{0}\" height=\"{1}\" fill=\"white\"/>\n"
        "<text x=\"{2}\" y=\"28\" font-size=\"17\" text-anchor=\"middle\">{3}</text>\n",
        kChartWidth, kChartHeight, kChartWidth / 2, SvgEscaped(title));
    // Axes, ticks and grid.
    svg += fmt::format("<g stroke=\"#333\" fill=\"none\"><rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/></g>\n",
                       kChartLeft, kChartTop, plotW, plotH);
    // Repeated addition of a fractional step can end a hair above the top; the small allowance
    // keeps the last tick from being dropped. The money and level loops below do the same.
    for (double t = 0; t <= timeTop + 1e-9; t += timeStep)
        svg += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#ddd\"/>"
            "<text x=\"{0:.1f}\" y=\"{3}\" text-anchor=\"middle\">{4}</text>\n",
            x(t), kChartTop, kChartTop + plotH, kChartTop + plotH + 18, timeLabel(t));
    for (double v = 0; v <= moneyTop + 1e-9; v += moneyStep)
        svg += fmt::format(
            "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#eee\"/>"
            "<text x=\"{3}\" y=\"{4:.1f}\" text-anchor=\"end\">{5}</text>\n",
            kChartLeft, y(v, false), kChartLeft + plotW, kChartLeft - 6, y(v, false) + 4, moneyLabel(v));
    // The level axis gets labels but no lines of its own: the horizontal grid belongs to money,
    // and the two axes may have different numbers of ticks.
    for (double v = 0; v <= levelTop + 1e-9; v += levelStep)
        svg += fmt::format("<text x=\"{}\" y=\"{:.1f}\">{}</text>\n", kChartLeft + plotW + 6, y(v, true) + 4,
                           levelLabel(v));
    svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">game time (s)</text>\n", kChartLeft + plotW / 2,
                       kChartHeight - 18);
    svg += fmt::format("<text transform=\"translate(22 {}) rotate(-90)\" text-anchor=\"middle\">money</text>\n",
                       kChartTop + plotH / 2);
    svg += fmt::format(
        "<text transform=\"translate({} {}) rotate(90)\" text-anchor=\"middle\">level, upgrade levels</text>\n",
        kChartWidth - 22, kChartTop + plotH / 2);
    // One line per quantity, starting at the fresh install.
    for (const Series& s : series) {
        // At time 0 the money line starts at 0, while the lines on the right axis start at 1,
        // because levels are 1-based here and RunSimulation adds 1 to the saved upgrade levels.
        std::string points = fmt::format("{:.1f},{:.1f}", x(0), y(s.right ? 1 : 0, s.right));
        for (const SimulateRow& r : rows)
            points += fmt::format(" {:.1f},{:.1f}", x(r.attempt.gameTime), y(s.value(r), s.right));
        svg += fmt::format(
            "<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"{}\" stroke-linejoin=\"round\" points=\"{}\"/>\n",
            s.colour, s.width, points);
    }
    // Lost attempts as red crosses on the level line where they ended; the loss that ended the
    // simulation as a red disc labelled "stuck".
    for (const SimulateRow& r : rows) {
        // The mark sits at the level that was played. For a loss that is also the value of the
        // "level reached" line, so the mark lies on it. The "stuck" label ends just left of the
        // disc and goes above it, unless the disc is within 30 units of the plot's top, where the
        // label goes below to stay inside the plot.
        const double cx = x(r.attempt.gameTime), cy = y(r.attempt.level, true);
        if (r.result == "lose")
            svg += fmt::format(
                "<path d=\"M{0:.1f},{1:.1f} l10,10 m0,-10 l-10,10\" stroke=\"#d62728\" stroke-width=\"2.5\"/>\n",
                cx - 5, cy - 5);
        else if (r.result == "stuck")
            svg += fmt::format(
                "<circle cx=\"{0:.1f}\" cy=\"{1:.1f}\" r=\"7\" fill=\"#d62728\"/>"
                "<text x=\"{2:.1f}\" y=\"{3:.1f}\" text-anchor=\"end\" fill=\"#d62728\" font-weight=\"bold\">"
                "stuck at level {4}</text>\n",
                cx, cy, cx - 4, cy < kChartTop + 30 ? cy + 24 : cy - 12, r.attempt.level);
    }
    // The legend above the plot: the five lines, then the two marks.
    int entry = 0;
    // Hands out legend cells from left to right, four to a row, and moves on by one at each call.
    // The five lines take entries 0 to 4; the lost-attempt mark is entry 5, so it lands in column
    // 1 of row 1, at x 285 and y 66.
    auto place = [&](double& lx, double& ly) {
        lx = kChartLeft + kLegendColumn * (entry % 4);
        ly = kLegendTop + kLegendRow * (entry / 4);
        ++entry;
    };
    double lx = 0, ly = 0;
    for (const Series& s : series) {
        place(lx, ly);
        // The sample's thickness is capped at 8, so the hp line of width 9 keeps clear of its
        // neighbours in rows 20 units apart.
        svg += fmt::format(
            "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"{3}\" stroke-width=\"{4}\"/>"
            "<text x=\"{5}\" y=\"{6:.1f}\">{7}{8}</text>\n",
            lx, ly, lx + 24, s.colour, std::min(s.width, 8.0), lx + 30, ly + 4, s.label,
            s.right ? " (right)" : " (left)");
    }
    place(lx, ly);
    // The cross is 10 units wide and starts at lx + 7, which centres it on lx + 12, the same
    // centre as the disc in the next entry.
    svg += fmt::format(
        "<path d=\"M{0},{1:.1f} l10,10 m0,-10 l-10,10\" stroke=\"#d62728\" stroke-width=\"2.5\"/>"
        "<text x=\"{2}\" y=\"{3:.1f}\">lost attempt</text>\n",
        lx + 7, ly - 5, lx + 30, ly + 4);
    place(lx, ly);
    svg += fmt::format(
        "<circle cx=\"{0}\" cy=\"{1:.1f}\" r=\"6\" fill=\"#d62728\"/><text x=\"{2}\" y=\"{3:.1f}\">stuck (the last "
        "loss)</text>\n",
        lx + 12, ly, lx + 30, ly + 4);
    svg += "</svg>\n";
    return svg;
}

// Answers 2 for an unknown policy, 1 when the store, the driver or an output file fails, and 0
// otherwise. A simulation that ends stuck is still a 0, as its rows are a valid outcome. The
// caller's `result`, when given, is filled as the run goes, so it holds the paths and rows even
// when a later write fails.
int RunSimulation(const SimulateOptions& options, std::ostream& out, std::ostream& err, SimulateResult* result) {
    namespace fs = std::filesystem;
    const BotPolicy* policy = BotPolicy::Find(options.policy);
    if (!policy) {
        err << "ringforge: unknown policy " << options.policy << "\n";
        return 2;
    }
    // The store folder and both output files are named from the stem, so a second run with the
    // same policy, ad fill, variant and seed replaces the first one's.
    const std::string stem = SimulateStem(options);
    SimulateResult local;
    SimulateResult& res = result ? *result : local;
    res.store = options.dataDir / "simulate" / stem;
    res.csv = options.dataDir / ("simulate-" + stem + ".csv");
    res.svg = options.dataDir / ("simulate-" + stem + ".svg");
    std::error_code ec;
    // Whatever an earlier run left under this name is deleted first. create_directories then
    // overwrites ec, so the check below speaks for the creation alone.
    fs::remove_all(res.store, ec);
    fs::create_directories(res.store, ec);
    if (ec) {
        err << "ringforge: cannot create " << res.store.string() << ": " << ec.message() << "\n";
        return 1;
    }

    // The game's log goes to the data folder's file; the terminal shows the rows.
    Debug::SetConsole(false);
    // The options must be complete before the driver is built from them, because its constructor
    // already starts the session and Ok() is asked straight after.
    SessionOptions session;
    session.dataDir = res.store;
    session.contentDir = options.contentDir;
    session.fresh = true;
    // The bot's progress serves this run only: in memory, it costs no file writes and syncs.
    session.storeInMemory = true;
    session.seed = options.seed;
    session.adOptions = options.adOptions;
    session.contentChanges = options.changes;
    Driver driver(session);
    if (!driver.Ok()) {
        err << "ringforge: " << driver.StartError() << "\n";
        return 1;
    }
    // The bot keeps a reference to the driver, so it is made after Ok() has been checked and
    // declared after the driver, which means it is destroyed first.
    Bot bot(driver, *policy);

    std::string csv = SimulateCsvHeader();
    out << kSimulateTableHeader << "\n";
    // lastLevel starts at a value no real level has, so the first loss begins a fresh count of 1.
    int won = 0, lossesInARow = 0, lastLevel = -1;
    const bool isTerminal = options.progress;
    // The target counts levels won, not attempts. A level that is lost repeatedly adds rows
    // without coming closer to the target, so the stuck rule below is what ends a run that cannot
    // progress.
    while (won < options.levels) {
        SimulateRow row;
        row.attempt = bot.PlayAttempt();
        // An attempt that ended without a result counts as a loss, so the row holds one of the
        // words the CSV reader accepts.
        row.result = row.attempt.result.empty() ? "lose" : row.attempt.result;
        const json prefs = driver.Handle(R"({"cmd":"prefs"})")["prefs"];
        row.money = SimulatedPref(prefs, "Money");
        row.gems = SimulatedPref(prefs, "Gem");
        // Saved upgrade levels count from 0 and a missing one reads as 0, so a fresh install shows
        // level 1.
        row.hpLevel = static_cast<int>(SimulatedPref(prefs, "HpLevel")) + 1;
        row.attackLevel = static_cast<int>(SimulatedPref(prefs, "AttackLevel")) + 1;
        row.incomeLevel = static_cast<int>(SimulatedPref(prefs, "IncomeLevel")) + 1;
        // When the attempt did not learn its level from the screen, it is worked out from the
        // saved 0-based one. A win has already moved the saved level on: a saved 4 means level 4
        // was just won, but after a loss it means level 5 was being played.
        if (row.attempt.level <= 0)
            row.attempt.level = static_cast<int>(SimulatedPref(prefs, "LevelCurrent")) + (row.result == "win" ? 0 : 1);
        if (row.result == "win") {
            ++won;
            lossesInARow = 0;
        } else {
            // Only losses in a row at one level add up; a win, or a loss at another level, starts
            // the count again. The word "stuck" replaces "lose" on the row before it is stored, so
            // the CSV, the table and the chart agree, while the attempt keeps its own result.
            lossesInARow = row.attempt.level == lastLevel ? lossesInARow + 1 : 1;
            if (lossesInARow >= kStuckAfterLosses) row.result = "stuck";
        }
        lastLevel = row.attempt.level;
        res.rows.push_back(row);
        csv += SimulateCsvRow(row);
        // The log lines, analytics events and sounds kept in memory serve the driver's log,
        // events and sounds requests, which the bot never makes: dropped after each level, so
        // a run of a thousand levels keeps its memory flat (the store's files keep the log and
        // the events).
        Debug::ClearBuffer();
        SdkServices::Get().Analytics().DropKeptEvents();
        if (NullMixer* sounds = AudioSystem::Get().Recorder()) sounds->ClearRecord();
        // The progress line has no newline at its end. Returning to the line's start and erasing
        // it before the row is printed keeps the two from mixing on a terminal; the line is drawn
        // again after the row.
        if (isTerminal) err << "\r\033[K";
        out << SimulateTableRow(row) << std::endl;
        // The win must be tested as well, because a loss leaves `won` as it was and would print
        // the same memory figure again.
        if (row.result == "win" &&
            std::find(options.memoryAt.begin(), options.memoryAt.end(), won) != options.memoryAt.end())
            PrintSimulateMemory(out, won);
        if (isTerminal)
            err << fmt::format("simulate {}: {} of {} levels won, game time {:.0f} s", policy->name, won,
                               options.levels, row.attempt.gameTime)
                << std::flush;
        // The break comes after the row has been stored and printed, so the loss that ended the
        // run is the last row.
        if (row.result == "stuck") break;
    }
    if (isTerminal) err << "\r\033[K" << std::flush;
    driver.Session().Shutdown();
    // Failed requests are reported but do not change the exit code; the rows are still written.
    if (bot.FailedRequests() > 0)
        err << fmt::format("ringforge: {} of the bot's requests failed, the last: {}\n", bot.FailedRequests(),
                           bot.LastError());

    std::string error = WriteWholeFile(res.csv, csv);
    // WriteWholeFile answers an error text, empty on success. The chart is attempted only after
    // the CSV was written, so the message printed below belongs to the first failure.
    if (error.empty())
        error = WriteWholeFile(
            res.svg,
            SimulateSvg(res.rows,
                        fmt::format("Ringforge balance: {} policy{}{}, seed {}", policy->name, AdFillTitle(options),
                                    options.variant.empty() ? "" : ", variant " + options.variant, options.seed)));
    if (!error.empty()) {
        err << "ringforge: " << error << "\n";
        return 1;
    }
    out << "csv written to " << res.csv.string() << "\n";
    out << "chart written to " << res.svg.string() << "\n";
    return 0;
}

namespace {

std::vector<std::string> SplitCsvLine(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    // getline yields no empty field after a final comma, so it is added here: "a,b," must count as
    // three fields for the column check to be right. An empty line gives no fields. Quotes have no
    // special meaning.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

bool ParsedNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // The whole text must be a finite number: an empty field, "12x", "nan" and "inf" are refused.
    // `value` is written even when the answer is false, so it is to be used only after a true one.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(value);
}

// The sweep chart's geometry: one panel per quantity, stacked.
constexpr double kSweepWidth = 960, kSweepLeft = 90, kSweepRight = 30, kSweepTop = 80, kSweepPanel = 150,
                 kSweepGap = 44, kSweepBottom = 50;

/// A sweep chart panel's frame at `top0`: its box and title, the value grid from 0 to `top` by
/// `step` with its labels, and a line at every `levelStep`-th level (placed by `x`).
std::string SweepPanelFrame(double top0, const char* title, double step, double top, int lastLevel, int levelStep,
                            const std::function<double(int)>& x) {
    const double plotW = kSweepWidth - kSweepLeft - kSweepRight;
    const AxisLabels label(step, top);
    // Must stay the same mapping as the y of the two callers, or their curves would not match the
    // grid drawn here. `top` has to be above 0; the callers ensure it by starting their maximum at
    // 1.
    auto y = [&](double v) { return top0 + kSweepPanel * (1 - v / top); };
    std::string svg = fmt::format(
        "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\" stroke=\"#333\"/>"
        "<text x=\"{}\" y=\"{}\" font-weight=\"bold\">{}</text>\n",
        kSweepLeft, top0, plotW, kSweepPanel, kSweepLeft, top0 - 6, title);
    for (double v = 0; v <= top + 1e-9; v += step)
        svg += fmt::format(
            "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#eee\"/>"
            "<text x=\"{3}\" y=\"{4:.1f}\" text-anchor=\"end\">{5}</text>\n",
            kSweepLeft, y(v), kSweepLeft + plotW, kSweepLeft - 6, y(v) + 4, label(v));
    // Counting starts at level 1 and not at 0, so a step of 5 labels levels 1, 6, 11 and so on.
    for (int level = 1; level <= lastLevel; level += levelStep)
        svg += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#eee\"/>"
            "<text x=\"{0:.1f}\" y=\"{3}\" text-anchor=\"middle\">{4}</text>\n",
            x(level), top0, top0 + kSweepPanel, top0 + kSweepPanel + 16, level);
    return svg;
}

}  // namespace

std::string SimulateFamily(const SimulateOptions& options) {
    const std::string fill = SimulatedAdFill(options);
    // The policy "casual" with the fill "never" gives "casual-ads-never"; without a fill it is
    // just "casual".
    return fill.empty() ? options.policy : options.policy + "-ads-" + fill;
}

std::string SimulateStem(const SimulateOptions& options) {
    // Adds the variant, if there is one, and the seed to the family: "casual" with seed 7 and no
    // variant gives "casual-seed7".
    return fmt::format("{}{}-seed{}", SimulateFamily(options), options.variant.empty() ? "" : "-" + options.variant,
                       options.seed);
}

// Folds neighbouring rows of the same level into one entry, so the rows must be in the order they
// were played; a level that came back later would get a second entry. Attempts at level 4 that
// were lost, lost and won with gym times 30, 10 and 5 become one entry with 3 attempts, won, and a
// gym time of 45.
std::vector<SimulatedLevel> SimulatedLevels(const std::vector<SimulateRow>& rows) {
    std::vector<SimulatedLevel> levels;
    for (const SimulateRow& r : rows) {
        if (levels.empty() || levels.back().level != r.attempt.level) {
            levels.emplace_back();
            levels.back().level = r.attempt.level;
        }
        SimulatedLevel& l = levels.back();
        ++l.attempts;
        l.won = l.won || r.result == "win";
        l.stuck = l.stuck || r.result == "stuck";
        l.gymTime += r.attempt.gymTime;
        l.revives += r.attempt.revives;
        // Gym time and revives add up over the attempts, but money is a balance, so the last
        // attempt's figure replaces the earlier ones.
        l.money = r.money;
    }
    return levels;
}

// `error` is written on failure and left alone on success, so the caller should pass it in empty.
// One bad row rejects the whole file, so a damaged run is not summarised in part.
std::vector<SimulateRow> ReadSimulateCsv(const std::filesystem::path& file, std::string& error) {
    std::vector<SimulateRow> rows;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return rows;
    }
    std::string line;
    std::string header = SimulateCsvHeader();
    // The header ends with a newline, which getline strips from the line it is compared with.
    header.pop_back();
    if (!std::getline(in, line) || line != header) {
        error = file.string() + ": not a simulation CSV (its first line is not the header)";
        return rows;
    }
    for (int lineNo = 2; std::getline(in, line); ++lineNo) {
        const std::vector<std::string> f = SplitCsvLine(line);
        // Indexed by column, like the fields. Slot 1 stays 0 because that column holds the result
        // word.
        double n[16] = {};
        bool ok = f.size() == 16;
        for (std::size_t i = 0; ok && i < f.size(); ++i)
            if (i != 1) ok = ParsedNumber(f[i], n[i]);
        // The field count is part of `ok`, so f[1] is read only when there are 16 fields.
        if (!ok || (f[1] != "win" && f[1] != "lose" && f[1] != "stuck")) {
            error = fmt::format("{}:{}: not a simulation row: {}", file.string(), lineNo, line);
            return {};
        }
        SimulateRow r;
        BotAttempt& a = r.attempt;
        // The indices follow the column order of SimulateCsvHeader. The counts were read as
        // doubles and are cut to int here.
        a.level = static_cast<int>(n[0]);
        r.result = f[1];
        // "stuck" belongs to the row, while the attempt itself was a loss, so the attempt gets
        // back "lose".
        a.result = f[1] == "win" ? "win" : "lose";
        a.gameTime = n[2];
        a.gymTime = n[3];
        a.taps = static_cast<int>(n[4]);
        a.combos = static_cast<int>(n[5]);
        a.punches = static_cast<int>(n[6]);
        a.revives = static_cast<int>(n[7]);
        a.upgradesBought = static_cast<int>(n[8]);
        r.money = n[9];
        r.gems = n[10];
        r.hpLevel = static_cast<int>(n[11]);
        r.attackLevel = static_cast<int>(n[12]);
        r.incomeLevel = static_cast<int>(n[13]);
        a.ads = static_cast<int>(n[14]);
        a.interstitials = static_cast<int>(n[15]);
        rows.push_back(r);
    }
    return rows;
}

// Takes its own copy of the values because it sorts them. An empty list gives the default figures.
SimulatePercentiles Percentiles(std::vector<double> values) {
    SimulatePercentiles p;
    if (values.empty()) return p;
    std::sort(values.begin(), values.end());
    auto at = [&](double q) {
        // Interpolates between the two nearest sorted values. For 10, 20, 30, 40 the median's
        // position is 1.5, halfway between 20 and 30, so 25; p10 is at 0.3 and gives 13; p90 is at
        // 2.7 and gives 37. `hi` is held at the last index, so a single value answers for all
        // three.
        const double pos = q * static_cast<double>(values.size() - 1);
        const std::size_t lo = static_cast<std::size_t>(std::floor(pos));
        const std::size_t hi = std::min(lo + 1, values.size() - 1);
        return values[lo] + (values[hi] - values[lo]) * (pos - static_cast<double>(lo));
    };
    p.p10 = at(0.1);
    p.median = at(0.5);
    p.p90 = at(0.9);
    return p;
}

std::vector<SweepLevel> SummarizeSweep(const std::vector<std::vector<SimulateRow>>& runs) {
    struct Samples {
        SweepLevel level;
        std::vector<double> gym, attempts, revives, money;
    };
    // An ordered map, so the result comes out by rising level; SweepSvg and VariantSweepSvg take
    // the last entry as the highest level.
    std::map<int, Samples> byLevel;
    for (const std::vector<SimulateRow>& rows : runs) {
        for (const SimulatedLevel& l : SimulatedLevels(rows)) {
            Samples& s = byLevel[l.level];
            s.level.level = l.level;
            // Counts the runs that played this level and not the whole sweep, so runs that ended
            // earlier do not pull the later levels' figures down. The percentiles rest on the same
            // samples.
            ++s.level.runs;
            s.level.won += l.won;
            s.level.stuck += l.stuck;
            // A won level has exactly one attempt that was not lost: 3 attempts with a win are 2
            // lost, 3 attempts without one are 3 lost.
            s.level.lostAttempts += l.attempts - (l.won ? 1 : 0);
            s.gym.push_back(l.gymTime);
            s.attempts.push_back(l.attempts);
            s.revives.push_back(l.revives);
            s.money.push_back(l.money);
        }
    }
    std::vector<SweepLevel> levels;
    for (auto& [number, s] : byLevel) {
        s.level.gymTime = Percentiles(s.gym);
        s.level.attempts = Percentiles(s.attempts);
        s.level.revives = Percentiles(s.revives);
        s.level.money = Percentiles(s.money);
        levels.push_back(s.level);
    }
    return levels;
}

namespace {

// A sweep summary's columns after the level (and the variant), and one level's figures in them.
constexpr const char* kSweepColumns =
    "runs,won,stuck,lost_attempts,gym_time_s_p10,gym_time_s_median,gym_time_s_p90,attempts_p10,attempts_median,"
    "attempts_p90,revives_p10,revives_median,revives_p90,money_p10,money_median,money_p90\n";

// The 16 figures follow the order of kSweepColumns and end with a newline, so the callers put just
// their leading columns in front.
std::string SweepFigures(const SweepLevel& l) {
    return fmt::format(
        "{},{},{},{},{:.3f},{:.3f},{:.3f},{:.2f},{:.2f},{:.2f},{:.2f},{:.2f},{:.2f},{:.0f},{:.0f},{:.0f}\n", l.runs,
        l.won, l.stuck, l.lostAttempts, l.gymTime.p10, l.gymTime.median, l.gymTime.p90, l.attempts.p10,
        l.attempts.median, l.attempts.p90, l.revives.p10, l.revives.median, l.revives.p90, l.money.p10, l.money.median,
        l.money.p90);
}

}  // namespace

std::string SweepCsv(const std::vector<SweepLevel>& levels) {
    std::string csv = std::string("level,") + kSweepColumns;
    for (const SweepLevel& l : levels) csv += fmt::format("{},{}", l.level, SweepFigures(l));
    return csv;
}

std::string SweepSvg(const std::vector<SweepLevel>& levels, const std::string& title) {
    struct Panel {
        const char* label;
        const char* colour;
        // A pointer to a member picks one of the four percentile sets, and lets the loop below
        // recognise the attempts and revives panels by comparing it.
        SimulatePercentiles SweepLevel::*value;
    };
    const Panel panels[] = {
        {"gym time before the level (s)", "#1f77b4", &SweepLevel::gymTime},
        {"attempts", "#2ca02c", &SweepLevel::attempts},
        {"revives", "#9467bd", &SweepLevel::revives},
        {"money after the level", "#d4a017", &SweepLevel::money},
    };
    // The gap after the last panel is taken off again: 80 + 4 x 194 - 44 + 50 gives 862.
    const double height = kSweepTop + std::size(panels) * (kSweepPanel + kSweepGap) - kSweepGap + kSweepBottom;
    const double plotW = kSweepWidth - kSweepLeft - kSweepRight;
    const int lastLevel = levels.empty() ? 1 : std::max(1, levels.back().level);
    auto x = [&](int level) {
        // With a single level the point is centred, which also avoids dividing by zero.
        return kSweepLeft + plotW * (lastLevel == 1 ? 0.5 : static_cast<double>(level - 1) / (lastLevel - 1));
    };
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"sans-serif\" font-size=\"13\">\n<rect width=\"{0}\" height=\"{1}\" fill=\"white\"/>\n"
        "<text x=\"{2}\" y=\"24\" font-size=\"17\" text-anchor=\"middle\">{3}</text>\n"
        "<text x=\"{2}\" y=\"44\" text-anchor=\"middle\" fill=\"#555\">median (line) and 10th-90th percentile "
        "(band) over the runs that played each level</text>\n",
        kSweepWidth, height, kSweepWidth / 2, SvgEscaped(title));
    const int levelStep = static_cast<int>(std::max(1.0, std::ceil(ChartTickStep(lastLevel, 10))));
    for (std::size_t k = 0; k < std::size(panels); ++k) {
        const Panel& panel = panels[k];
        const double top0 = kSweepTop + static_cast<double>(k) * (kSweepPanel + kSweepGap);
        double maxValue = 1;
        // p90 is the largest of the three figures, so the band and the median both fit under this
        // maximum.
        for (const SweepLevel& l : levels) maxValue = std::max(maxValue, (l.*panel.value).p90);
        const double step = panel.value == &SweepLevel::attempts || panel.value == &SweepLevel::revives
                                ? std::max(1.0, std::ceil(ChartTickStep(maxValue, 4)))
                                : ChartTickStep(maxValue, 4);
        const double top = std::ceil(maxValue / step) * step;
        auto y = [&](double v) { return top0 + kSweepPanel * (1 - v / top); };
        svg += SweepPanelFrame(top0, panel.label, step, top, lastLevel, levelStep, x);
        std::string band, median;
        // The band is one closed outline: along p90 from left to right, then back along p10 from
        // right to left. Walking both in the same direction would make the polygon cross itself.
        for (const SweepLevel& l : levels) band += fmt::format("{:.1f},{:.1f} ", x(l.level), y((l.*panel.value).p90));
        for (auto it = levels.rbegin(); it != levels.rend(); ++it)
            band += fmt::format("{:.1f},{:.1f} ", x(it->level), y(((*it).*panel.value).p10));
        for (const SweepLevel& l : levels)
            median += fmt::format("{:.1f},{:.1f} ", x(l.level), y((l.*panel.value).median));
        // Removes the trailing space. Without levels both strings are empty, and pop_back on an
        // empty string is undefined, hence the test; the two are filled from the same levels, so
        // one test serves both.
        if (!band.empty()) band.pop_back(), median.pop_back();
        svg += fmt::format(
            "<polygon points=\"{0}\" fill=\"{1}\" fill-opacity=\"0.22\" stroke=\"none\"/>"
            "<polyline points=\"{2}\" fill=\"none\" stroke=\"{1}\" stroke-width=\"2\"/>\n",
            band, panel.colour, median);
        for (const SweepLevel& l : levels)
            svg += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"2.5\" fill=\"{}\"/>\n", x(l.level),
                               y((l.*panel.value).median), panel.colour);
        if (panel.value != &SweepLevel::attempts) continue;
        // Under the attempts: the attempts lost at each level over all runs (red numbers), and
        // the runs that ended stuck there (a red triangle with their count).
        for (const SweepLevel& l : levels) {
            // These marks hang at fixed heights below the panel's top edge, the number at 14, the
            // triangle from 22 and its label at 46, so they do not overlap one another at the same
            // level.
            if (l.lostAttempts > 0)
                svg += fmt::format(
                    "<text x=\"{:.1f}\" y=\"{:.1f}\" text-anchor=\"middle\" fill=\"#d62728\" "
                    "font-size=\"11\">{}</text>\n",
                    x(l.level), top0 + 14, l.lostAttempts);
            if (l.stuck > 0)
                svg += fmt::format(
                    "<path d=\"M{0:.1f},{1:.1f} l6,10 h-12 z\" fill=\"#d62728\"/><text x=\"{0:.1f}\" y=\"{2:.1f}\" "
                    "text-anchor=\"middle\" fill=\"#d62728\" font-weight=\"bold\">{3} stuck</text>\n",
                    x(l.level), top0 + 22, top0 + 46, l.stuck);
        }
        svg += fmt::format(
            "<text x=\"{}\" y=\"{}\" text-anchor=\"end\" fill=\"#d62728\" font-size=\"11\">red: attempts lost at the "
            "level (all runs); triangle: runs stuck there</text>\n",
            kSweepLeft + plotW, top0 - 6);
    }
    svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">level</text>\n</svg>\n", kSweepLeft + plotW / 2,
                       height - 14);
    return svg;
}

std::string VariantSweepCsv(const std::vector<VariantLevels>& variants) {
    std::string csv = std::string("level,variant,") + kSweepColumns;
    // Regroups by level so that the variants of one level stand on neighbouring lines, in the
    // order they were given. The map holds pointers into `variants`, which stays unchanged while
    // they are used. A variant that did not reach a level has no line there.
    std::map<int, std::vector<std::pair<const std::string*, const SweepLevel*>>> byLevel;
    for (const VariantLevels& v : variants)
        for (const SweepLevel& l : v.levels) byLevel[l.level].emplace_back(&v.variant, &l);
    for (const auto& [level, rows] : byLevel)
        for (const auto& [name, l] : rows) csv += fmt::format("{},{},{}", level, *name, SweepFigures(*l));
    return csv;
}

// Draws the variants over one another on shared axes: the legend's size is settled first, because
// it decides where the panels start, then each panel gets its bands and after them its lines.
std::string VariantSweepSvg(const std::vector<VariantLevels>& variants, const std::string& title) {
    // A colour per variant; past the eighth the colours come again, dashed.
    static const char* const kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                           "#9467bd", "#8c564b", "#e377c2", "#17becf"};
    constexpr std::size_t kColourCount = std::size(kColours);
    struct Panel {
        const char* label;
        bool band;  // a percentile band around the median; else one count per level
        double (*median)(const SweepLevel&);
        double (*p10)(const SweepLevel&);
        double (*p90)(const SweepLevel&);
        bool whole;  // ticks on whole numbers
    };
    // The panel of lost attempts has a count and no spread, so its p10 and p90 are null; they may
    // be called only where `band` is true.
    const Panel panels[] = {
        {"gym time before the level (s)", true, [](const SweepLevel& l) { return l.gymTime.median; },
         [](const SweepLevel& l) { return l.gymTime.p10; }, [](const SweepLevel& l) { return l.gymTime.p90; }, false},
        {"attempts", true, [](const SweepLevel& l) { return l.attempts.median; },
         [](const SweepLevel& l) { return l.attempts.p10; }, [](const SweepLevel& l) { return l.attempts.p90; }, true},
        {"attempts lost at the level (all runs)", false,
         [](const SweepLevel& l) { return static_cast<double>(l.lostAttempts); }, nullptr, nullptr, true},
        {"money after the level", true, [](const SweepLevel& l) { return l.money.median; },
         [](const SweepLevel& l) { return l.money.p10; }, [](const SweepLevel& l) { return l.money.p90; }, false},
    };
    // The legend: as many entries a row as fit, each as wide as the longest name needs.
    std::size_t longest = 4;
    for (const VariantLevels& v : variants) longest = std::max(longest, v.variant.size());
    // Text cannot be measured here, so a character is taken as 7.5 units, with 46 more for the
    // line sample and the spacing. A longest name of 8 characters makes entries 106 wide, and 7 of
    // them fit in the 840 units of the plot.
    const double entryWidth = 46 + 7.5 * static_cast<double>(longest);
    const double plotW = kSweepWidth - kSweepLeft - kSweepRight;
    // At least one entry a row, even if a name is wider than the plot; otherwise the divisions by
    // perRow below would be by zero.
    const std::size_t perRow = std::max<std::size_t>(1, static_cast<std::size_t>(plotW / entryWidth));
    // Division rounded up: 9 variants at 7 a row need (9 + 6) / 7 = 2 rows, and the panels then
    // start 40 units lower.
    const std::size_t legendRows = variants.empty() ? 0 : (variants.size() + perRow - 1) / perRow;
    const double top = kSweepTop + 20.0 * static_cast<double>(legendRows);
    const double height = top + std::size(panels) * (kSweepPanel + kSweepGap) - kSweepGap + kSweepBottom;
    int lastLevel = 1;
    // The highest level over the variants sets one common x axis, so the same level stands at the
    // same place for each of them, even if some ended earlier.
    for (const VariantLevels& v : variants)
        if (!v.levels.empty()) lastLevel = std::max(lastLevel, v.levels.back().level);
    auto x = [&](int level) {
        return kSweepLeft + plotW * (lastLevel == 1 ? 0.5 : static_cast<double>(level - 1) / (lastLevel - 1));
    };
    auto dash = [&](std::size_t k) { return k < kColourCount ? "" : " stroke-dasharray=\"6,4\""; };
    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"sans-serif\" font-size=\"13\">\n<rect width=\"{0}\" height=\"{1}\" fill=\"white\"/>\n"
        "<text x=\"{2}\" y=\"24\" font-size=\"17\" text-anchor=\"middle\">{3}</text>\n"
        "<text x=\"{2}\" y=\"44\" text-anchor=\"middle\" fill=\"#555\">each variant over the same seeds: median "
        "(line) and 10th-90th percentile (band) over the runs that played each level</text>\n",
        kSweepWidth, height, kSweepWidth / 2, SvgEscaped(title));
    for (std::size_t k = 0; k < variants.size(); ++k) {
        const double lx = kSweepLeft + entryWidth * static_cast<double>(k % perRow);
        const double ly = 64 + 20.0 * static_cast<double>(k / perRow);
        svg += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{2:.1f}\" y2=\"{1:.1f}\" stroke=\"{3}\" stroke-width=\"3\"{4}/>"
            "<text x=\"{5:.1f}\" y=\"{6:.1f}\">{7}</text>\n",
            lx, ly, lx + 30, kColours[k % kColourCount], dash(k), lx + 36, ly + 4, SvgEscaped(variants[k].variant));
    }
    const int levelStep = static_cast<int>(std::max(1.0, std::ceil(ChartTickStep(lastLevel, 10))));
    for (std::size_t p = 0; p < std::size(panels); ++p) {
        const Panel& panel = panels[p];
        const double top0 = top + static_cast<double>(p) * (kSweepPanel + kSweepGap);
        double maxValue = 1;
        // One maximum over the variants gives the panel a single scale. Without a band the value
        // drawn is the count itself, which `median` returns.
        for (const VariantLevels& v : variants)
            for (const SweepLevel& l : v.levels)
                maxValue = std::max(maxValue, panel.band ? panel.p90(l) : panel.median(l));
        const double step =
            panel.whole ? std::max(1.0, std::ceil(ChartTickStep(maxValue, 4))) : ChartTickStep(maxValue, 4);
        const double axisTop = std::ceil(maxValue / step) * step;
        auto y = [&](double v) { return top0 + kSweepPanel * (1 - v / axisTop); };
        svg += SweepPanelFrame(top0, panel.label, step, axisTop, lastLevel, levelStep, x);
        // The bands first, all of them, so no variant's band hides another's line.
        if (panel.band) {
            for (std::size_t k = 0; k < variants.size(); ++k) {
                const std::vector<SweepLevel>& levels = variants[k].levels;
                // A variant without levels has nothing to draw, and the pop_back below needs a
                // string that is not empty. Its index k still counts, so the other variants keep
                // the colours the legend shows.
                if (levels.empty()) continue;
                std::string band;
                for (const SweepLevel& l : levels) band += fmt::format("{:.1f},{:.1f} ", x(l.level), y(panel.p90(l)));
                for (auto it = levels.rbegin(); it != levels.rend(); ++it)
                    band += fmt::format("{:.1f},{:.1f} ", x(it->level), y(panel.p10(*it)));
                band.pop_back();
                svg += fmt::format("<polygon points=\"{}\" fill=\"{}\" fill-opacity=\"0.12\" stroke=\"none\"/>\n", band,
                                   kColours[k % kColourCount]);
            }
        }
        // A second pass over the variants, after the bands, with the same k for colour and dash as
        // in the legend.
        for (std::size_t k = 0; k < variants.size(); ++k) {
            const std::vector<SweepLevel>& levels = variants[k].levels;
            if (levels.empty()) continue;
            const char* colour = kColours[k % kColourCount];
            std::string line;
            for (const SweepLevel& l : levels) line += fmt::format("{:.1f},{:.1f} ", x(l.level), y(panel.median(l)));
            line.pop_back();
            svg += fmt::format("<polyline points=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"2\"{}/>\n", line,
                               colour, dash(k));
            // The point markers are drawn per level, so a variant that played a single level still
            // shows, though its line has no length.
            for (const SweepLevel& l : levels) {
                svg += fmt::format("<circle cx=\"{:.1f}\" cy=\"{:.1f}\" r=\"2.5\" fill=\"{}\"/>\n", x(l.level),
                                   y(panel.median(l)), colour);
                // Runs that ended stuck at a level: a triangle in the variant's colour with their
                // count, under the lost attempts.
                if (!panel.band && l.stuck > 0)
                    svg += fmt::format(
                        "<path d=\"M{0:.1f},{1:.1f} l6,10 h-12 z\" fill=\"{2}\"/><text x=\"{0:.1f}\" y=\"{3:.1f}\" "
                        "text-anchor=\"middle\" fill=\"{2}\" font-size=\"11\">{4} stuck</text>\n",
                        x(l.level), y(panel.median(l)) - 16, colour, y(panel.median(l)) - 20, l.stuck);
            }
        }
        if (!panel.band)
            svg += fmt::format(
                "<text x=\"{}\" y=\"{}\" text-anchor=\"end\" fill=\"#555\" font-size=\"11\">triangle: runs that ended "
                "stuck there</text>\n",
                kSweepLeft + plotW, top0 - 6);
    }
    svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">level</text>\n</svg>\n", kSweepLeft + plotW / 2,
                       height - 14);
    return svg;
}

int OnlineProcessors() {
    // The processors this process may run on: on a cluster node a job is given some of them.
    cpu_set_t set;
    CPU_ZERO(&set);
    // A failed call or an empty set falls through to the system-wide count. The call can fail on a
    // machine with more processors than a fixed-size cpu_set_t can hold.
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf answers -1 when it cannot tell; the caller then gets 1, so the result can be used as
    // a number of workers.
    return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace rf
