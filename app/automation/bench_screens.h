// The screens the render benchmarks measure: each a list of driver requests that bring a fresh
// install to what a player looks at there. The desktop's bench-render and the page's
// benchRender both play them, so a figure from one front-end is of the same picture as the
// other's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rf {

struct BenchScreen {
    const char* name;
    std::vector<std::string> requests;
};

/// Every bench screen, in the order the benchmarks list them.
const std::vector<BenchScreen>& BenchScreens();
/// The screen of that name, or null.
const BenchScreen* FindBenchScreen(std::string_view name);

}  // namespace rf
