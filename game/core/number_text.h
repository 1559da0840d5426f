// The text form of the game's double amounts (saved money and gems, abbreviated amounts):
// general form with at most 15 significant digits, a dot as decimal separator whatever the
// machine's locale, exponent form ("1.5E+15", "1E-05") outside 1e-4 <= |v| < 1e15.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rf {

/// 250.5 -> "250.5", 0.1 + 0.2 -> "0.3", 1.5e15 -> "1.5E+15", 0 -> "0".
/// Non-finite values give "NaN", "Infinity" or "-Infinity".
std::string GeneralNumberText(double value);

/// Reads a finite number written by GeneralNumberText (also with surrounding blanks, a
/// leading '+', or a single comma as the decimal separator). Anything else is nullopt.
std::optional<double> ParseNumberText(std::string_view text);

}  // namespace rf
