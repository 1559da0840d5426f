// `ringforge bench-render`: a scene or a bench screen rendered offscreen at 540 × 960, the frame
// times against the yardsticks measured in the same run, the counts and peak memory printed.
#pragma once

#include <string>

#include "app/cli.h"

namespace rf {

/// Renders `frames` frames of scene `scene` (or of the bench screen named `screen`, on a fresh
/// install in a scratch folder) and prints what they cost.
int BenchRender(const CliContext& ctx, int frames, int scene = 1, const std::string& screen = "");

}  // namespace rf
