// Single-precision amounts as text: seven significant digits are what a float holds, so the
// digits shown never carry the binary noise of the stored value (10.7f is not 10.69999981).
#include "game/training/float_text.h"

#include <cmath>

#include <fmt/format.h>

namespace rf {

std::string FloatText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    std::string s = fmt::format("{:.7G}", value);
    return s;
}

}  // namespace rf
