// AppIcon: the game's icon for desktop menus and packages, drawn by the game's own UI renderer
// offscreen: a rounded tile in the gym's colours holding the red glove of the attack upgrade.
// The build renders it at every size the hicolor icon theme asks for; nothing is stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/cli.h"

namespace rf {

class FrameRenderer;

/// The sizes desktops look for in the hicolor theme (apps/ringforge.png in <n>x<n>/).
const std::vector<int>& AppIconSizes();

/// Renders the icon at size × size pixels through the frame's UI pass and offscreen target
/// (with its GL context current); RGBA, top row first, transparent around the tile.
std::vector<uint8_t> RenderAppIcon(FrameRenderer& frame, int size);

/// Opens an offscreen renderer and writes DIR/<n>x<n>/apps/ringforge.png for each size;
/// answers an error text, or "" when every file was written.
std::string WriteAppIcons(const std::filesystem::path& dir, const std::vector<int>& sizes);

/// `ringforge render-icons DIR`: every size of AppIconSizes(); one line on stderr on failure.
int RenderIconsCommand(const CliContext& ctx, const std::filesystem::path& dir);

}  // namespace rf
