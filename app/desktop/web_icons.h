// The browser build's icons: the game's icon (app_icon.h) at the sizes a web manifest and a
// phone's home screen ask for, and a maskable one whose glove sits inside the safe circle a
// phone's mask keeps, on a full-bleed tile.
#pragma once

#include <filesystem>
#include <string>

#include "app/cli.h"

namespace rf {

/// Writes DIR/icon-<n>.png (128, 192, 256, 512) and DIR/icon-maskable-512.png; answers an
/// error text, or "" when every file was written.
std::string WriteWebIcons(const std::filesystem::path& dir);

/// `ringforge render-icons --web DIR`; one line on stderr on failure.
int RenderWebIconsCommand(const CliContext& ctx, const std::filesystem::path& dir);

}  // namespace rf
