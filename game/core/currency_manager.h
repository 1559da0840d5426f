// CurrencyManager: changes of the money and gem balances, the abbreviated amount text every
// screen shows, the seconds since a saved local date-time and the countdown text. All static;
// the component form holds nothing and does nothing in a scene.
#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"

namespace rf {

class CurrencyManager : public Component {
    RF_COMPONENT(CurrencyManager)
public:
    static void Describe(Description<CurrencyManager>& d);

    /// Unit suffixes: index i stands for 1000^(i+1) ("K" ... "T", then "aa" ... "az").
    static const std::array<const char*, 30> format;

    /// Adds delta (negative to spend); a balance that would go below 0 is floored at 0.
    static void OnChangeMoney(double delta);
    static void OnChangeGem(double delta);
    /// 999.99 -> "999", 1150 -> "1,2K", 999500 -> "1000K", 7.77e17 -> "777aa". Always a comma.
    static std::string Convert(double amount);
    /// Whole seconds since a saved local date-time (negative for the future); 0 for "".
    /// A text that cannot be read counts as kUnreadableElapsed seconds ago.
    static int Offline(const std::string& dateTime);
    /// 570 -> "9m 30s", 90000 -> "1d 1h", 172800 -> "2d ".
    static std::string ConvertTime(int seconds);

    /// Ten years: a corrupt spin time makes the free spin available (and gets rewritten by
    /// it) rather than locking the wheel; small enough that callers' arithmetic cannot overflow.
    static constexpr int kUnreadableElapsed = 10 * 365 * 24 * 3600;
};

}  // namespace rf
