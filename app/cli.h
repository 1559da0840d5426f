// The command line: global options, the data folder, and the table of subcommands. Playing is
// what runs without a subcommand; the front-end that plays is handed in by the executable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rf {

/// Exit statuses of every ringforge command.
enum CliExit : int {
    kExitOk = 0,
    kExitFailure = 1,  // something the user can fix; the reason went to stderr in one line
    kExitUsage = 2,    // wrong arguments
};

/// How the play path runs: in a window (the default) or offscreen for a set number of frames.
struct PlayOptions {
    bool offscreen = false;  // render without a display (SDL's offscreen video driver)
    int frames = 0;          // stop after this many frames (0: play until the window closes)
    std::string screenshot;  // PNG written after the last frame (needs frames > 0)
};

/// What the global options resolved to, handed to the command that runs.
struct CliContext {
    std::filesystem::path dataDir;  // the persistent data folder, created and writable
    /// The log: ringforge.log in the state folder ($XDG_STATE_HOME/ringforge), or in the data
    /// folder when --data-dir names one (a run given its own folder keeps everything there).
    std::filesystem::path logFile;
    std::filesystem::path contentDir;  // the authored content every command plays (--content or found)
    uint64_t seed = 0;
    bool seedGiven = false;
    bool dev = false;
    PlayOptions play;
    /// Simulated ad network options (--ad-fill, --ad-latency, --ad-show-seconds) as given.
    std::vector<std::pair<std::string, std::string>> adOptions;
    /// --lang CODE: the language to play in (empty: the saved choice, else the system's).
    std::string language;
    /// --record FILE: the session is written there as it happens (empty: not recorded).
    std::string record;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
};

/// Plays the game (the desktop front-end). Returns the process's exit status.
using PlayFunction = std::function<int(const CliContext&)>;

/// Renders the current frame into a PNG file; answers an error text, or empty on success.
using ScreenshotFunction = std::function<std::string(const std::string& file)>;

/// What a build with a renderer adds to the commands. The executable registers them when the
/// desktop front-end is linked in; without them `drive --render` and `bench-render` report that
/// this build has no renderer.
struct RenderHooks {
    /// `drive --render`: a renderer for the driver's screenshot command.
    std::function<ScreenshotFunction(const CliContext&)> driverScreenshot;
    /// `bench-render --frames N [--scene N | --screen NAME]`: renders offscreen and prints frame
    /// times, draw calls, shaded pixels and peak memory. `screen` empty: the scene.
    std::function<int(const CliContext&, int frames, int scene, const std::string& screen)> benchRender;
    /// `render-icons DIR`: writes the game's icon at the desktop sizes into DIR/<n>x<n>/apps/.
    std::function<int(const CliContext&, const std::filesystem::path& dir)> renderIcons;
};
void SetRenderHooks(RenderHooks hooks);

/// What `replay --render`, `--screenshot` and `--window` draw with (the desktop build).
struct ReplayView {
    std::function<bool()> frame;    // draws the frame just played; false when the window closed
    ScreenshotFunction screenshot;  // writes the last frame drawn (or the current state) as a PNG
};
/// Opens a view in a window (`window`) or offscreen; on failure `error` says why.
using ReplayViewFunction = std::function<ReplayView(bool window, std::string& error)>;
void SetReplayView(ReplayViewFunction view);

/// Creates the folder if missing and checks that files can be written there. On failure
/// returns false and puts a one-line reason into `reason`, naming the folder as `what`.
bool PrepareDataFolder(const std::filesystem::path& dir, std::string& reason, std::string_view what = "data folder");

/// Parses the arguments and runs what they ask for: a subcommand, or `play` without one (an
/// empty `play` means this build has no front-end, which is reported as a failure).
/// Exit status: 0 success, 1 a failure the user can fix (reason in one line), 2 wrong usage.
int RunCli(int argc, char** argv, const PlayFunction& play, std::ostream& out, std::ostream& err);
int RunCli(int argc, char** argv, const PlayFunction& play = {});

}  // namespace rf
