// The desktop front-end as the command line sees it: playing in a window (or offscreen for a
// set number of frames), the driver's renderer and bench-render. main.cpp hands these to the
// CLI when the desktop library is linked.
#pragma once

#include <iosfwd>
#include <string>

#include "app/cli.h"
#include "game/game_session.h"

namespace rf {

/// Plays the game: in a window, or with --offscreen for --frames frames. Without a display
/// (and without --offscreen) says so in one line and answers kExitUsage.
int PlayDesktop(const CliContext& ctx);
/// The renderer hooks for `drive --render` and `bench-render`.
RenderHooks DesktopRenderHooks();
/// The session the command line's options ask for (a scripted run when `deterministic`).
SessionOptions DesktopSessionOptions(const CliContext& ctx, bool deterministic);

/// What `replay --render / --screenshot / --window` draws with: the game's window (played at
/// full speed; closing it stops the replay) or an offscreen target.
ReplayView DesktopReplayView(bool window, std::string& error);

/// The one-line message shown when there is no display to play on.
std::string NoDisplayMessage();

}  // namespace rf
