// The balance simulator: a driver on a store of its own, the bot playing it level by level,
// the rows printed, written as CSV and drawn as an SVG chart.
#include "app/headless/simulate.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "app/headless/driver.h"
#include "app/headless/whole_file.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/sdk/sdk_services.h"

namespace rf {
namespace {

using nlohmann::json;

/// A saved number (money and gems are saved as texts); 0 when never written.
double SimulatedPref(const json& prefs, const char* key) {
    if (!prefs.contains(key)) return 0;
    const json& v = prefs[key]["value"];
    if (v.is_string()) {
        char* end = nullptr;
        const std::string text = v.get<std::string>();
        const double d = std::strtod(text.c_str(), &end);
        return end == text.c_str() ? 0 : d;
    }
    return v.is_number() ? v.get<double>() : 0;
}

std::string SimulateTableRow(const SimulateRow& r) {
    const BotAttempt& a = r.attempt;
    return fmt::format("{:>5} {:<5} {:>9.1f} {:>7.1f} {:>6} {:>7} {:>3} {:>14.0f} {:>8.0f} {:>3} {:>3} {:>3} {:>4}",
                       a.level, r.result, a.gameTime, a.gymTime, a.taps, a.punches, a.revives, r.money, r.gems,
                       r.hpLevel, r.attackLevel, r.incomeLevel, a.ads);
}

constexpr const char* kSimulateTableHeader =
    "level result  time(s)  gym(s)   taps punches rev          money     gems  hp atk inc  ads";

// Chart geometry, in SVG user units.
constexpr double kChartWidth = 960, kChartHeight = 540;
constexpr double kChartLeft = 90, kChartRight = 90, kChartTop = 50, kChartBottom = 60;
constexpr int kChartTicks = 5;

/// A round step for about `ticks` ticks over [0, span].
double ChartTickStep(double span, int ticks) {
    if (span <= 0) return 1;
    const double raw = span / ticks;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (raw <= m * magnitude) return m * magnitude;
    return 10 * magnitude;
}

std::string ChartNumber(double v) {
    if (std::abs(v) >= 1e9) return fmt::format("{:.3g}G", v / 1e9);
    if (std::abs(v) >= 1e6) return fmt::format("{:.3g}M", v / 1e6);
    if (std::abs(v) >= 1e4) return fmt::format("{:.3g}k", v / 1e3);
    return fmt::format("{:g}", v);
}

std::string SvgEscaped(const std::string& s) {
    std::string out;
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

void PrintSimulateMemory(std::ostream& out, int level) {
    const auto [rss, hwm] = ProcessMemoryKiB();
    out << fmt::format("memory after level {}: VmRSS {} kB, VmHWM {} kB", level, rss, hwm) << std::endl;
}

}  // namespace

std::pair<int64_t, int64_t> ProcessMemoryKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    int64_t rss = 0, hwm = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::atoll(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) hwm = std::atoll(line.c_str() + 6);
    }
    return {rss, hwm};
}

std::string SimulateCsvHeader() {
    return "level,result,game_time_s,gym_time_s,taps,combos,punches,revives,upgrades_bought,money,gems,"
           "hp_level,attack_level,income_level,ads_watched,interstitials\n";
}

std::string SimulateCsvRow(const SimulateRow& r) {
    const BotAttempt& a = r.attempt;
    return fmt::format("{},{},{:.3f},{:.3f},{},{},{},{},{},{:.0f},{:.0f},{},{},{},{},{}\n", a.level, r.result,
                       a.gameTime, a.gymTime, a.taps, a.combos, a.punches, a.revives, a.upgradesBought, r.money, r.gems,
                       r.hpLevel, r.attackLevel, r.incomeLevel, a.ads, a.interstitials);
}

std::string SimulateSvg(const std::vector<SimulateRow>& rows, const std::string& title) {
    // Dashes tell the upgrade lines apart where they run together.
    struct Series {
        const char* label;
        const char* colour;
        const char* dashes;
        bool right;  // on the levels axis
        double (*value)(const SimulateRow&);
    };
    const Series series[] = {
        {"money", "#d4a017", "none", false, [](const SimulateRow& r) { return r.money; }},
        {"level reached", "#1f77b4", "none", true,
         [](const SimulateRow& r) { return static_cast<double>(r.attempt.level + (r.result == "win" ? 1 : 0)); }},
        {"hp upgrade", "#d62728", "none", true, [](const SimulateRow& r) { return static_cast<double>(r.hpLevel); }},
        {"attack upgrade", "#2ca02c", "9 5", true,
         [](const SimulateRow& r) { return static_cast<double>(r.attackLevel); }},
        {"income upgrade", "#9467bd", "3 4", true,
         [](const SimulateRow& r) { return static_cast<double>(r.incomeLevel); }},
    };
    double maxTime = 1, maxMoney = 1, maxLevel = 1;
    for (const SimulateRow& r : rows) {
        maxTime = std::max(maxTime, r.attempt.gameTime);
        maxMoney = std::max(maxMoney, r.money);
        for (const Series& s : series)
            if (s.right) maxLevel = std::max(maxLevel, s.value(r));
    }
    const double timeStep = ChartTickStep(maxTime, kChartTicks), moneyStep = ChartTickStep(maxMoney, kChartTicks),
                 levelStep = std::max(1.0, std::ceil(ChartTickStep(maxLevel, kChartTicks)));
    const double timeTop = std::ceil(maxTime / timeStep) * timeStep;
    const double moneyTop = std::ceil(maxMoney / moneyStep) * moneyStep;
    const double levelTop = std::ceil(maxLevel / levelStep) * levelStep;
    const double plotW = kChartWidth - kChartLeft - kChartRight, plotH = kChartHeight - kChartTop - kChartBottom;
    auto x = [&](double t) { return kChartLeft + plotW * t / timeTop; };
    auto y = [&](double v, bool right) { return kChartTop + plotH * (1 - v / (right ? levelTop : moneyTop)); };

    std::string svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" viewBox=\"0 0 {0} {1}\" "
        "font-family=\"sans-serif\" font-size=\"13\">\n<rect width=\"{0}\" height=\"{1}\" fill=\"white\"/>\n"
        "<text x=\"{2}\" y=\"28\" font-size=\"17\" text-anchor=\"middle\">{3}</text>\n",
        kChartWidth, kChartHeight, kChartWidth / 2, SvgEscaped(title));
    // Axes, ticks and grid.
    svg += fmt::format("<g stroke=\"#333\" fill=\"none\"><rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/></g>\n",
                       kChartLeft, kChartTop, plotW, plotH);
    for (double t = 0; t <= timeTop + 1e-9; t += timeStep)
        svg += fmt::format(
            "<line x1=\"{0:.1f}\" y1=\"{1}\" x2=\"{0:.1f}\" y2=\"{2}\" stroke=\"#ddd\"/>"
            "<text x=\"{0:.1f}\" y=\"{3}\" text-anchor=\"middle\">{4}</text>\n",
            x(t), kChartTop, kChartTop + plotH, kChartTop + plotH + 18, ChartNumber(t));
    for (double v = 0; v <= moneyTop + 1e-9; v += moneyStep)
        svg += fmt::format(
            "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"#eee\"/>"
            "<text x=\"{3}\" y=\"{4:.1f}\" text-anchor=\"end\">{5}</text>\n",
            kChartLeft, y(v, false), kChartLeft + plotW, kChartLeft - 6, y(v, false) + 4, ChartNumber(v));
    for (double v = 0; v <= levelTop + 1e-9; v += levelStep)
        svg += fmt::format("<text x=\"{}\" y=\"{:.1f}\">{}</text>\n", kChartLeft + plotW + 6, y(v, true) + 4,
                           ChartNumber(v));
    svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">game time (s)</text>\n", kChartLeft + plotW / 2,
                       kChartHeight - 18);
    svg += fmt::format("<text transform=\"translate(22 {}) rotate(-90)\" text-anchor=\"middle\">money</text>\n",
                       kChartTop + plotH / 2);
    svg += fmt::format(
        "<text transform=\"translate({} {}) rotate(90)\" text-anchor=\"middle\">level, upgrade levels</text>\n",
        kChartWidth - 22, kChartTop + plotH / 2);
    // One line per quantity, starting at the fresh install.
    for (const Series& s : series) {
        std::string points = fmt::format("{:.1f},{:.1f}", x(0), y(s.right ? 1 : 0, s.right));
        for (const SimulateRow& r : rows)
            points += fmt::format(" {:.1f},{:.1f}", x(r.attempt.gameTime), y(s.value(r), s.right));
        svg += fmt::format(
            "<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"2\" stroke-dasharray=\"{}\" "
            "stroke-linejoin=\"round\" points=\"{}\"/>\n",
            s.colour, s.dashes, points);
    }
    // The legend, top left inside the plot.
    double ly = kChartTop + 16;
    svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"170\" height=\"{}\" fill=\"white\" stroke=\"#999\"/>\n",
                       kChartLeft + 8, kChartTop + 4, 18 * std::size(series) + 6);
    for (const Series& s : series) {
        svg += fmt::format(
            "<line x1=\"{0}\" y1=\"{1:.1f}\" x2=\"{2}\" y2=\"{1:.1f}\" stroke=\"{3}\" stroke-width=\"3\" "
            "stroke-dasharray=\"{8}\"/><text x=\"{4}\" y=\"{5:.1f}\">{6}{7}</text>\n",
            kChartLeft + 14, ly, kChartLeft + 38, s.colour, kChartLeft + 44, ly + 4, s.label,
            s.right ? " (right)" : " (left)", s.dashes);
        ly += 18;
    }
    svg += "</svg>\n";
    return svg;
}

int RunSimulation(const SimulateOptions& options, std::ostream& out, std::ostream& err, SimulateResult* result) {
    namespace fs = std::filesystem;
    const BotPolicy* policy = BotPolicy::Find(options.policy);
    if (!policy) {
        err << "ringforge: unknown policy " << options.policy << "\n";
        return 2;
    }
    const std::string stem = fmt::format("{}-seed{}", policy->name, options.seed);
    SimulateResult local;
    SimulateResult& res = result ? *result : local;
    res.store = options.dataDir / "simulate" / stem;
    res.csv = options.dataDir / ("simulate-" + stem + ".csv");
    res.svg = options.dataDir / ("simulate-" + stem + ".svg");
    std::error_code ec;
    fs::remove_all(res.store, ec);
    fs::create_directories(res.store, ec);
    if (ec) {
        err << "ringforge: cannot create " << res.store.string() << ": " << ec.message() << "\n";
        return 1;
    }

    // The game's log goes to the data folder's file; the terminal shows the rows.
    Debug::SetConsole(false);
    SessionOptions session;
    session.dataDir = res.store;
    session.contentDir = options.contentDir;
    session.fresh = true;
    session.seed = options.seed;
    session.adOptions = options.adOptions;
    Driver driver(session);
    if (!driver.Ok()) {
        err << "ringforge: " << driver.StartError() << "\n";
        return 1;
    }
    Bot bot(driver, *policy);

    std::string csv = SimulateCsvHeader();
    out << kSimulateTableHeader << "\n";
    int won = 0, lossesInARow = 0, lastLevel = -1;
    const bool isTerminal = options.progress;
    while (won < options.levels) {
        SimulateRow row;
        row.attempt = bot.PlayAttempt();
        row.result = row.attempt.result.empty() ? "lose" : row.attempt.result;
        const json prefs = driver.Handle(R"({"cmd":"prefs"})")["prefs"];
        row.money = SimulatedPref(prefs, "Money");
        row.gems = SimulatedPref(prefs, "Gem");
        row.hpLevel = static_cast<int>(SimulatedPref(prefs, "HpLevel")) + 1;
        row.attackLevel = static_cast<int>(SimulatedPref(prefs, "AttackLevel")) + 1;
        row.incomeLevel = static_cast<int>(SimulatedPref(prefs, "IncomeLevel")) + 1;
        if (row.attempt.level <= 0)
            row.attempt.level = static_cast<int>(SimulatedPref(prefs, "LevelCurrent")) + (row.result == "win" ? 0 : 1);
        if (row.result == "win") {
            ++won;
            lossesInARow = 0;
        } else {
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
        if (isTerminal) err << "\r\033[K";
        out << SimulateTableRow(row) << std::endl;
        if (row.result == "win" &&
            std::find(options.memoryAt.begin(), options.memoryAt.end(), won) != options.memoryAt.end())
            PrintSimulateMemory(out, won);
        if (isTerminal)
            err << fmt::format("simulate {}: {} of {} levels won, game time {:.0f} s", policy->name, won,
                               options.levels, row.attempt.gameTime)
                << std::flush;
        if (row.result == "stuck") break;
    }
    if (isTerminal) err << "\r\033[K" << std::flush;
    driver.Session().Shutdown();
    if (bot.FailedRequests() > 0)
        err << fmt::format("ringforge: {} of the bot's requests failed, the last: {}\n", bot.FailedRequests(),
                           bot.LastError());

    std::string error = WriteWholeFile(res.csv, csv);
    if (error.empty())
        error = WriteWholeFile(res.svg, SimulateSvg(res.rows, fmt::format("Ringforge balance: {} policy, seed {}",
                                                                          policy->name, options.seed)));
    if (!error.empty()) {
        err << "ringforge: " << error << "\n";
        return 1;
    }
    out << "csv written to " << res.csv.string() << "\n";
    out << "chart written to " << res.svg.string() << "\n";
    return 0;
}

}  // namespace rf
