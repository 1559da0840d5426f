// The CLI: global options, the data folder and its log, then one subcommand from the table
// below, or playing when none is given. A new subcommand is one row in kSubcommands plus the
// function that sets it up; nothing else here needs to change.
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "app/automation/driver.h"
#include "app/automation/replay.h"
#include "app/automation/session_record.h"
#include "app/sim/simulate.h"
#include "app/sim/sweep.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/sdk/ad_settings.h"

#include "game/content/check_data.h"
#include "game/content/content_location.h"
#include "game/content/languages.h"
#include "game/operation_check.h"

namespace rf {
namespace {

/// Runs a subcommand after parsing succeeded; returns the exit status.
using CommandRunner = std::function<int(const CliContext&)>;

/// One subcommand: `setup` declares its own options and positionals on `sub` (binding them to
/// state the returned runner captures) and returns the runner.
struct Subcommand {
    const char* name;
    const char* description;
    bool needsDataFolder;  // commands that save, log or capture get a prepared data folder
    CommandRunner (*setup)(CLI::App& sub);
};

CommandRunner SetupCheckData(CLI::App& sub) {
    auto dir = std::make_shared<std::string>();
    sub.add_option("DIR", *dir, "Content folder to check (default: the folder this build plays)")->type_name("");
    return [dir](const CliContext& ctx) {
        return CheckDataCommand(dir->empty() ? ctx.contentDir : std::filesystem::path(*dir), *ctx.out, *ctx.err,
                                &CheckOperationNames);
    };
}

RenderHooks& Hooks() {
    static RenderHooks hooks;
    return hooks;
}

constexpr const char* kNoRenderer =
    "ringforge: this build has no renderer (it was built without the desktop front-end)\n";

struct DriveArgs {
    bool fresh = false;
    bool render = false;
};

CommandRunner SetupDrive(CLI::App& sub) {
    auto args = std::make_shared<DriveArgs>();
    sub.add_flag("--fresh", args->fresh,
                 "Start from an empty store in the data folder (a fresh install); needs --data-dir DIR");
    sub.add_flag("--render", args->render, "Give the screenshot command a renderer (offscreen, no display needed)");
    return [args](const CliContext& ctx) {
        SessionOptions o;
        o.dataDir = ctx.dataDir;
        o.logFile = ctx.logFile;
        o.contentDir = ctx.contentDir;
        o.fresh = args->fresh;
        o.dev = ctx.dev;
        o.adOptions = ctx.adOptions;
        o.language = ctx.language;              // scripted runs ignore the system's language
        o.seed = ctx.seedGiven ? ctx.seed : 1;  // scripted runs replay by default
        DriverRenderer renderer;
        if (args->render) {
            if (!Hooks().driverScreenshot) {
                *ctx.err << kNoRenderer;
                return static_cast<int>(kExitFailure);
            }
            renderer.screenshot = Hooks().driverScreenshot(ctx);
        }
        std::unique_ptr<SessionRecorder> recorder;
        nlohmann::json startPrefs;
        if (!ctx.record.empty()) {
            recorder = std::make_unique<SessionRecorder>("drive");
            std::string error;
            if (!recorder->OpenFile(ctx.record, error)) {
                *ctx.err << "ringforge: " << error << "\n";
                return static_cast<int>(kExitFailure);
            }
            startPrefs = StartingPrefs(o.dataDir, o.fresh);
        }
        Driver driver(o, renderer);
        if (!driver.Ok()) {
            *ctx.err << "ringforge: " << driver.StartError() << "\n";
            return static_cast<int>(kExitFailure);
        }
        if (recorder) {
            recorder->Start(driver.Session(), startPrefs, nullptr);
            driver.SetRecorder(recorder.get());
        }
        const int status = driver.Run(std::cin, *ctx.out);
        if (recorder) recorder->End(driver.Session());
        return status;
    };
}

CommandRunner SetupBenchRender(CLI::App& sub) {
    auto frames = std::make_shared<int>(600);
    sub.add_option("--frames", *frames, "Frames to render (default 600)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000));
    auto scene = std::make_shared<int>(1);
    sub.add_option("--scene", *scene, "Scene to render: 1 the gym (default), 2 the run")
        ->type_name("N")
        ->check(CLI::Range(1, 2));
    auto screen = std::make_shared<std::string>();
    sub.add_option("--screen", *screen,
                   "Screen to render on a fresh install in a scratch folder instead of a scene: gym, run, fight, "
                   "shop, wheel, collection")
        ->type_name("NAME")
        ->check(CLI::IsMember({"gym", "run", "fight", "shop", "wheel", "collection"}))
        ->excludes("--scene");
    return [frames, scene, screen](const CliContext& ctx) {
        if (!Hooks().benchRender) {
            *ctx.err << kNoRenderer;
            return static_cast<int>(kExitFailure);
        }
        return Hooks().benchRender(ctx, *frames, *scene, *screen);
    };
}

CommandRunner SetupRenderIcons(CLI::App& sub) {
    auto dir = std::make_shared<std::string>();
    sub.add_option("DIR", *dir, "Icon theme folder to write into (for example share/icons/hicolor)")
        ->type_name("")
        ->required();
    auto web = std::make_shared<bool>(false);
    sub.add_flag("--web", *web,
                 "Write the browser build's icons instead: DIR/icon-<n>.png (128, 192, 256, 512) and "
                 "DIR/icon-maskable-512.png");
    return [dir, web](const CliContext& ctx) {
        const auto& render = *web ? Hooks().renderWebIcons : Hooks().renderIcons;
        if (!render) {
            *ctx.err << kNoRenderer;
            return static_cast<int>(kExitFailure);
        }
        return render(ctx, *dir);
    };
}

/// Why `file` cannot be written where it is asked for, or empty. An output file goes into a
/// folder that exists: a mistyped folder is reported, never made.
std::string OutputFileProblem(const char* option, const std::string& file) {
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    std::error_code ec;
    if (file.empty() || std::filesystem::is_directory(file, ec))
        return fmt::format("{} needs a file name, not \"{}\"", option, file);
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
        return fmt::format("cannot write {} {}: the folder {} does not exist", option, file, parent.string());
    return "";
}

ReplayViewFunction& ReplayViewHook() {
    static ReplayViewFunction view;
    return view;
}

struct ReplayArgs {
    std::string file;
    bool render = false;
    bool window = false;
    std::string screenshot;
    std::string state;
    int64_t untilFrame = -1;
};

CommandRunner SetupReplay(CLI::App& sub) {
    auto args = std::make_shared<ReplayArgs>();
    sub.add_option("FILE", args->file, "The recorded session (ringforge --record FILE, or the inspector's save)")
        ->type_name("")
        ->required();
    sub.add_flag("--render", args->render, "Render every frame offscreen as it is played");
    sub.add_flag("--window", args->window, "Play it back in the game's window, at full speed");
    sub.add_option("--screenshot", args->screenshot, "Write a PNG of the final frame")->type_name("OUT");
    sub.add_option("--state", args->state, "Write the final state the digest is made of as JSON (to compare two runs)")
        ->type_name("OUT");
    sub.add_option("--until-frame", args->untilFrame, "Stop before the first input recorded at frame N or later")
        ->type_name("N")
        ->check(CLI::Range(int64_t{0}, int64_t{1} << 53));
    return [args](const CliContext& ctx) {
        for (const auto& [option, file] :
             {std::pair<const char*, const std::string&>{"--screenshot", args->screenshot}, {"--state", args->state}})
            if (!file.empty())
                if (std::string problem = OutputFileProblem(option, file); !problem.empty()) {
                    *ctx.err << "ringforge: " << problem << "\n";
                    return static_cast<int>(kExitUsage);
                }
        // A recording is a file read twice (checked, then played): a folder or a device such as
        // /dev/zero is refused by name rather than read until it fails or forever.
        std::error_code kindError;
        if (std::filesystem::is_directory(args->file, kindError)) {
            *ctx.err << "ringforge: " << args->file << " is a folder, not a recorded session\n";
            return static_cast<int>(kExitFailure);
        }
        if (std::filesystem::exists(args->file, kindError) &&
            !std::filesystem::is_regular_file(args->file, kindError)) {
            *ctx.err << "ringforge: " << args->file << " is not a regular file, so it is no recorded session\n";
            return static_cast<int>(kExitFailure);
        }
        std::ifstream in(args->file, std::ios::binary);
        if (!in) {
            *ctx.err << "ringforge: cannot read " << args->file << "\n";
            return static_cast<int>(kExitFailure);
        }
        ReplayFile file;
        std::string error;
        if (!ParseReplay(in, file, error)) {
            *ctx.err << "ringforge: " << args->file << ": " << error << "\n";
            return static_cast<int>(kExitFailure);
        }
        if (const std::string warning = ReplayWarning(file); !warning.empty())
            *ctx.err << "ringforge: " << args->file << ": " << warning << "\n";
        ReplayOptions options;
        options.contentDir = ctx.contentDir;
        options.untilFrame = args->untilFrame;
        ReplayView view;
        if (args->render || args->window || !args->screenshot.empty()) {
            if (!ReplayViewHook()) {
                *ctx.err << kNoRenderer;
                return static_cast<int>(kExitFailure);
            }
            view = ReplayViewHook()(args->window, error);
            if (!error.empty()) {
                *ctx.err << "ringforge: " << error << "\n";
                return static_cast<int>(kExitFailure);
            }
            if (args->render || args->window) options.afterFrame = view.frame;
        }
        std::string shotError;
        auto atEnd = [&] {
            if (!args->screenshot.empty()) shotError = view.screenshot(args->screenshot);
        };
        ReplayResult result;
        if (!RunReplay(file, options, result, error, atEnd)) {
            *ctx.err << "ringforge: " << args->file << ": " << error << "\n";
            return static_cast<int>(kExitFailure);
        }
        *ctx.out << result.Summary();
        if (!args->state.empty()) {
            std::ofstream state(args->state, std::ios::binary | std::ios::trunc);
            state << nlohmann::json{{"frame", result.frame},
                                    {"prefs", result.prefs},
                                    {"events", result.events},
                                    {"scene", result.scene}}
                         .dump(1, ' ', false, nlohmann::json::error_handler_t::replace)
                  << "\n";
            if (!state.flush()) {
                *ctx.err << "ringforge: cannot write " << args->state << "\n";
                return static_cast<int>(kExitFailure);
            }
        }
        if (!shotError.empty()) {
            *ctx.err << "ringforge: " << shotError << "\n";
            return static_cast<int>(kExitFailure);
        }
        if (!args->screenshot.empty()) *ctx.out << "screenshot written to " << args->screenshot << "\n";
        return static_cast<int>(kExitOk);
    };
}

struct SimulateArgs {
    int levels = 30;
    std::string policy = "casual";
    std::vector<int> memoryAt;
    std::string seeds;  // "A-B" or "A": a sweep
    int jobs = 0;       // 0: every processor
    bool merge = false;
    std::vector<std::string> sets;  // FILE:POINTER=VALUE changes to the content tables
    std::string variants;           // a variants file
    int task = -1, tasks = 0;       // a share of the sweep (an array job's task)
};

/// "A-B" (A <= B) or "A": the seeds of a sweep; false for anything else.
bool ParseSeedRange(const std::string& text, uint64_t& first, uint64_t& last) {
    const std::size_t dash = text.find('-');
    auto number = [](const std::string& t, uint64_t& v) {
        if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return false;
        v = std::stoull(t);
        return true;
    };
    if (dash == std::string::npos) return number(text, first) && number(text, last);
    return number(text.substr(0, dash), first) && number(text.substr(dash + 1), last) && first <= last;
}

CommandRunner SetupSimulate(CLI::App& sub) {
    auto args = std::make_shared<SimulateArgs>();
    std::vector<std::string> policies;
    for (const BotPolicy& p : BotPolicy::Named()) policies.push_back(p.name);
    sub.add_option("--levels", args->levels, "Levels to win (default 30)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000));
    sub.add_option("--policy", args->policy, "How the bot plays: casual (default), grinder or no-upgrades")
        ->type_name("P")
        ->check(CLI::IsMember(policies));
    sub.add_option("--memory-at", args->memoryAt, "Print the memory in use after winning each of these levels")
        ->type_name("N,...")
        ->delimiter(',')
        ->check(CLI::Range(1, 1000000));
    sub.add_option("--seeds", args->seeds, "A sweep: play every seed from A to B, each a fresh install")
        ->type_name("A-B");
    sub.add_option("--jobs", args->jobs, "Runs of a sweep played at once (default: every processor)")
        ->type_name("N")
        ->check(CLI::Range(1, 4096));
    sub.add_flag("--merge", args->merge,
                 "Play nothing: sum up the per-run files that earlier sweeps of these seeds left in the data folder");
    sub.add_option("--set", args->sets,
                   "Change the content in memory: FILE:POINTER=VALUE, FILE:POINTER*=FACTOR or FILE:POINTER+=AMOUNT "
                   "(repeatable; docs/balance.md)")
        ->type_name("CHANGE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    sub.add_option("--variants", args->variants,
                   "A sweep of design variants: a JSON file of variant name -> list of changes")
        ->type_name("FILE");
    sub.add_option("--task", args->task, "Play only this task's share of the sweep (from 0; with --tasks)")
        ->type_name("I")
        ->check(CLI::Range(0, 1000000));
    sub.add_option("--tasks", args->tasks, "The sweep is cut into N tasks (an array job's size)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000));
    return [args](const CliContext& ctx) {
        SimulateOptions o;
        o.dataDir = ctx.dataDir;
        o.contentDir = ctx.contentDir;
        o.policy = args->policy;
        o.levels = args->levels;
        o.seed = ctx.seedGiven ? ctx.seed : 1;  // a simulation repeats by default
        o.adOptions = ctx.adOptions;
        o.memoryAt = args->memoryAt;
        o.progress = ::isatty(STDERR_FILENO) != 0;
        for (const std::string& text : args->sets) {
            std::string error;
            std::optional<ContentChange> change = ParseContentChange(text, error);
            if (!change) {
                *ctx.err << "ringforge: simulate: --set " << error << "\n";
                return static_cast<int>(kExitUsage);
            }
            o.changes.push_back(std::move(*change));
        }
        // Changes without variants are one variant, "changed": its runs do not overwrite the
        // runs of the content as it is.
        if (!o.changes.empty() && args->variants.empty()) o.variant = "changed";
        if (args->seeds.empty()) {
            if (args->jobs != 0 || args->merge || !args->variants.empty() || args->task >= 0 || args->tasks > 0) {
                *ctx.err << "ringforge: simulate: --jobs, --merge, --variants, --task and --tasks belong to a sweep "
                            "(--seeds A-B)\n";
                return static_cast<int>(kExitUsage);
            }
            if (!o.changes.empty()) {
                ContentErrors errors;
                CheckChangedContent(o.contentDir, o.changes, errors);
                for (const ContentError& e : errors.All()) *ctx.err << "ringforge: simulate: " << e.Text() << "\n";
                if (!errors.Empty()) {
                    *ctx.err << "ringforge: simulate: the changed content is invalid; nothing was played\n";
                    return static_cast<int>(kExitUsage);
                }
            }
            return RunSimulation(o, *ctx.out, *ctx.err);
        }
        SweepOptions sweep;
        if (!ParseSeedRange(args->seeds, sweep.firstSeed, sweep.lastSeed)) {
            *ctx.err << "ringforge: simulate: --seeds wants A-B with A <= B (or one seed A), got " << args->seeds
                     << "\n";
            return static_cast<int>(kExitUsage);
        }
        if (ctx.seedGiven || !args->memoryAt.empty()) {
            *ctx.err << "ringforge: simulate: --seeds plays many seeds; --seed and --memory-at are for one run\n";
            return static_cast<int>(kExitUsage);
        }
        if ((args->task >= 0) != (args->tasks > 0 && !args->merge) || (args->merge && args->task >= 0)) {
            *ctx.err << "ringforge: simulate: a task plays its share with --task I --tasks N (I from 0 to N-1); a "
                        "merge takes only --tasks N\n";
            return static_cast<int>(kExitUsage);
        }
        if (args->task >= args->tasks && args->task >= 0) {
            *ctx.err << "ringforge: simulate: --task " << args->task << " is not one of the " << args->tasks
                     << " tasks (0 to " << args->tasks - 1 << ")\n";
            return static_cast<int>(kExitUsage);
        }
        if (!args->variants.empty()) {
            std::string error;
            if (!ReadSimulateVariants(args->variants, sweep.variants, error)) {
                *ctx.err << "ringforge: simulate: --variants " << error << "\n";
                return static_cast<int>(kExitUsage);
            }
            // The file's name names the summary: it may hold '-' and '.' too, but no other sign.
            sweep.variantsName = std::filesystem::path(args->variants).stem().string();
            std::string plain = sweep.variantsName;
            std::replace_if(
                plain.begin(), plain.end(), [](char c) { return c == '-' || c == '.'; }, '_');
            if (!ValidVariantName(plain)) {
                *ctx.err << "ringforge: simulate: --variants: the file's name (" << sweep.variantsName
                         << ") names the summary: 1 to 40 letters, digits, '_', '-' and '.' before .json\n";
                return static_cast<int>(kExitUsage);
            }
        }
        o.progress = false;
        sweep.run = o;
        sweep.jobs = args->jobs > 0 ? args->jobs : OnlineProcessors();
        sweep.mergeOnly = args->merge;
        sweep.task = std::max(0, args->task);
        sweep.tasks = args->tasks;
        return RunSweep(sweep, *ctx.out, *ctx.err);
    };
}

// Every subcommand of ringforge, in the order --help lists them.
const std::vector<Subcommand> kSubcommands = {
    {"check-data", "Validate the authored content and print every error with its file and place", false,
     &SetupCheckData},
    {"drive", "Play headless for scripts and tests: one JSON request per line in, one answer per line out", true,
     &SetupDrive},
    {"bench-render", "Render the game offscreen and print the median and 99th-percentile frame times and peak memory",
     true, &SetupBenchRender},
    {"render-icons", "Render the game's icon offscreen as PNGs at the desktop icon sizes into DIR/<n>x<n>/apps/", false,
     &SetupRenderIcons},
    {"replay", "Play a recorded session back headless at full speed and print a digest of its final state", false,
     &SetupReplay},
    {"simulate", "Let the built-in bot play a fresh install level by level; print, chart and save the balance figures",
     true, &SetupSimulate},
};

/// A seed as the player types it: decimal digits only, 0 to 2^64 - 1 (no sign, no wrap).
bool ParseSeed(const std::string& text, uint64_t& seed) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return ec == std::errc() && end == text.data() + text.size();
}

int Play(const PlayFunction& play, const CliContext& ctx) {
    if (!play) {
        *ctx.err << "ringforge: this build has no desktop front-end to play with; see `ringforge --help` for "
                    "the commands it has\n";
        return kExitFailure;
    }
    return play(ctx);
}

}  // namespace

void SetRenderHooks(RenderHooks hooks) { Hooks() = std::move(hooks); }
void SetReplayView(ReplayViewFunction view) { ReplayViewHook() = std::move(view); }

bool PrepareDataFolder(const std::filesystem::path& dir, std::string& reason, std::string_view what) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
        reason = fmt::format("{} {} is not a folder", what, dir.string());
        return false;
    }
    if (!fs::is_directory(dir, ec) && !fs::create_directories(dir, ec) && ec) {
        reason = fmt::format("cannot create {} {}: {}", what, dir.string(), ec.message());
        return false;
    }
    // Saved progress, analytics or the log are written here: refuse now, with one clear reason,
    // rather than fail piecemeal later.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        reason = fmt::format("cannot write to {} {}: {}", what, dir.string(), std::strerror(errno));
        return false;
    }
    return true;
}

/// "T,R,B,L": four numbers of pixels from 0 to 8192; false for anything else.
bool ParseSafeArea(const std::string& text, float (&out)[4]) {
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = i < 3 ? text.find(',', at) : text.size();
        if (end == std::string::npos) return false;
        const std::string part = text.substr(at, end - at);
        char* stop = nullptr;
        const double v = std::strtod(part.c_str(), &stop);
        if (part.empty() || stop != part.c_str() + part.size() || !(v >= 0 && v <= 8192)) return false;
        out[i] = static_cast<float>(v);
        at = end + 1;
    }
    return true;
}

int RunCli(int argc, char** argv, const PlayFunction& play, std::ostream& out, std::ostream& err) {
    // Over a file-size limit (ulimit -f) a write fails with EFBIG instead of killing the game,
    // so the store keeps the progress in memory and says so, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"Ringforge: a casual 3D boxing game. Train on the bag, merge weapons, fight down the road.",
                 "ringforge"};
    app.set_version_flag("--version", std::string("ringforge ") + RINGFORGE_VERSION);
    app.require_subcommand(0, 1);

    std::string dataDir;
    std::string seedText;
    bool dev = false;
    app.add_option("--data-dir", dataDir,
                   "Folder for saved progress, analytics and screenshots, and then the log too "
                   "(default: $XDG_DATA_HOME/ringforge, else ~/.local/share/ringforge)")
        ->type_name("DIR");
    std::string contentDir;
    app.add_option("--content", contentDir,
                   "Authored content folder to play (default: the installed game's, else this build's data/)")
        ->type_name("DIR");
    CLI::Option* seedOption =
        app.add_option("--seed", seedText, "Seed of the game's random generator, 0 to 2^64-1 (default: random)")
            ->type_name("N");
    app.add_flag("--dev", dev, "Development build switches: debug-only controls and shortcuts");
    PlayOptions playOptions;
    app.add_flag("--offscreen", playOptions.offscreen,
                 "Play without a display: render offscreen (with --frames and --screenshot)");
    CLI::Option* framesOption =
        app.add_option("--frames", playOptions.frames, "Stop playing after N frames, N >= 1 (offscreen default: 120)")
            ->type_name("N");
    app.add_option("--screenshot", playOptions.screenshot, "Write a PNG of the last frame (with --frames)")
        ->type_name("FILE");
    std::string safeArea;
    app.add_option("--safe-area", safeArea,
                   "Edges a phone's notch and home indicator take, in pixels: the controls stay inside them "
                   "(window and --offscreen)")
        ->type_name("TOP,RIGHT,BOTTOM,LEFT");
    std::string record;
    app.add_option("--record", record,
                   "Write the session to FILE as it happens, for `ringforge replay` (window, --offscreen, drive)")
        ->type_name("FILE");
    std::string language;
    app.add_option("--lang", language,
                   "Language to play in: en, de, es, fr, pt_BR, ru, zh_CN or qps, the pseudo-language "
                   "(default: the one chosen in settings, else the system's)")
        ->type_name("CODE");
    std::string adFill, adLatency, adShowSeconds;
    app.add_option("--ad-fill", adFill, "Simulated ad network fill: always, never or a probability 0..1")
        ->type_name("F");
    app.add_option("--ad-latency", adLatency, "Simulated ad load latency in seconds (default 0.5)")->type_name("S");
    app.add_option("--ad-show-seconds", adShowSeconds, "How long a shown simulated ad lasts (default 5)")
        ->type_name("S");

    struct Registered {
        CLI::App* app;
        const Subcommand* entry;
        CommandRunner run;
    };
    std::vector<Registered> registered;
    for (const Subcommand& entry : kSubcommands) {
        CLI::App* sub = app.add_subcommand(entry.name, entry.description);
        // Global options may also follow the command: `ringforge drive --fresh --data-dir D`.
        sub->fallthrough();
        registered.push_back({sub, &entry, entry.setup(*sub)});
    }

    // Set after the subcommands are added so their own help does not repeat it.
    app.footer(
        "Without a command, ringforge opens the game's window. Keys there: K saves a screenshot into the data\n"
        "folder, Escape closes the top-most open panel, F1 opens the inspector, F5 reloads the scene\n"
        "files and the theme; in a fight Space punches and Shift (held) defends.\n"
        "The log is $XDG_STATE_HOME/ringforge/ringforge.log (else ~/.local/state/ringforge/), or ringforge.log\n"
        "in the folder --data-dir names.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e, out, err) == 0 ? kExitOk : kExitUsage;  // --help, --version
        // The parser's own refusals in the same one-line form as every other error.
        err << "ringforge: " << e.what() << " (see ringforge --help)\n";
        return kExitUsage;
    }

    uint64_t seed = 0;
    if (seedOption->count() > 0 && !ParseSeed(seedText, seed)) {
        err << "ringforge: --seed must be a whole number from 0 to 18446744073709551615, not \"" << seedText << "\"\n";
        return kExitUsage;
    }
    if (!playOptions.screenshot.empty())
        if (std::string problem = OutputFileProblem("--screenshot", playOptions.screenshot); !problem.empty()) {
            err << "ringforge: " << problem << "\n";
            return kExitUsage;
        }
    if (!safeArea.empty() && !ParseSafeArea(safeArea, playOptions.safeArea)) {
        err << "ringforge: --safe-area wants four numbers of pixels from 0 to 8192, TOP,RIGHT,BOTTOM,LEFT, not \""
            << safeArea << "\"\n";
        return kExitUsage;
    }
    if (framesOption->count() > 0 && playOptions.frames < 1) {
        err << "ringforge: --frames must be at least 1\n";
        return kExitUsage;
    }

    const Registered* chosen = nullptr;
    for (const Registered& r : registered)
        if (r.app->parsed()) chosen = &r;
    // Starting afresh empties the store of the folder it plays in: a tool does that only to a
    // folder it was given, never to the player's own saved progress.
    if (chosen && dataDir.empty())
        if (const CLI::Option* fresh = chosen->app->get_option_no_throw("--fresh"); fresh && fresh->count() > 0) {
            err << "ringforge: " << chosen->entry->name
                << " --fresh empties the saved progress of its data folder; name a folder for it with --data-dir DIR "
                   "(the default one holds the player's own progress)\n";
            return kExitUsage;
        }
    if (!record.empty() && chosen && std::string(chosen->entry->name) != "drive") {
        err << "ringforge: --record records playing (in the window or --offscreen) and drive, not "
            << chosen->entry->name << "\n";
        return kExitUsage;
    }

    CliContext ctx;
    ctx.out = &out;
    ctx.err = &err;
    ctx.dev = dev;
    ctx.contentDir = ResolveContentDir(contentDir);
    ctx.play = playOptions;
    if (!language.empty() && !KnownLanguage(ctx.contentDir, language)) {
        std::string all;
        for (const std::string& l : PlayableLanguages(ctx.contentDir)) all += l + ", ";
        err << "ringforge: --lang " << language << " is not a language of the game (one of: " << all << "qps)\n";
        return kExitUsage;
    }
    ctx.language = language;
    ctx.record = record;
    ctx.seedGiven = seedOption->count() > 0;
    ctx.seed = ctx.seedGiven ? seed : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    Application::SetDevMode(dev);
    Random::InitState(ctx.seed);
    for (const auto& [flag, value] : {std::pair<const char*, const std::string&>{"--ad-fill", adFill},
                                      {"--ad-latency", adLatency},
                                      {"--ad-show-seconds", adShowSeconds}}) {
        if (value.empty()) continue;
        AdSettings probe;
        if (std::string error = ApplyAdOption(flag, value, probe); !error.empty()) {
            err << "ringforge: " << error << "\n";
            return kExitUsage;
        }
        ctx.adOptions.emplace_back(flag, value);
    }

    if (!chosen || chosen->entry->needsDataFolder) {
        const std::filesystem::path dir =
            dataDir.empty() ? Application::PersistentDataPath() : std::filesystem::path(dataDir);
        std::string reason;
        if (!PrepareDataFolder(dir, reason)) {
            err << "ringforge: " << reason << "\n";
            return kExitFailure;
        }
        // The log lives with the state a player never needs to back up, unless the run was
        // given a folder of its own: then everything it writes, the log too, stays in there.
        const std::filesystem::path logDir = dataDir.empty() ? Application::DefaultStatePath() : dir;
        if (logDir != dir && !PrepareDataFolder(logDir, reason, "log folder")) {
            err << "ringforge: " << reason << "\n";
            return kExitFailure;
        }
        Application::SetPersistentDataPath(dir);
        ctx.logFile = logDir / "ringforge.log";
        Debug::SetLogFile(ctx.logFile);
        ctx.dataDir = dir;
    } else if (!dataDir.empty()) {
        Application::SetPersistentDataPath(dataDir);
        ctx.dataDir = dataDir;
    }

    return chosen ? chosen->run(ctx) : Play(play, ctx);
}

int RunCli(int argc, char** argv, const PlayFunction& play) { return RunCli(argc, argv, play, std::cout, std::cerr); }

}  // namespace rf
