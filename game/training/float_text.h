// The text of a single-precision amount as the gym shows it (income per punch, the flying
// "+12.5"): the general decimal form with up to 7 significant digits, a dot as the separator.
#pragma once

#include <string>

namespace rf {

/// 10 -> "10", 12.5f -> "12.5", 10.7f -> "10.7", 1e7f -> "1E+07"; never locale dependent.
std::string FloatText(float value);

}  // namespace rf
