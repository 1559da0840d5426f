// CurrencyManager: balance changes and the amount and countdown texts.
#include "game/core/currency_manager.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/store/device_clock.h"
#include "game/core/number_text.h"
#include "game/core/player_pref_save.h"

namespace rf {

RF_COMPONENT_IMPL(CurrencyManager)

void CurrencyManager::Describe(Description<CurrencyManager>& d) { d.Passive(); }

const std::array<const char*, 30> CurrencyManager::format = {
    "K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj", "ak",
    "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az",
};

namespace {

// 1000^1 ... 1000^31 as correctly rounded literals: repeated multiplication drifts, and the
// unit test must see 1e15 / 1e15 == 1 exactly.
constexpr double kUnit[31] = {1e3,  1e6,  1e9,  1e12, 1e15, 1e18, 1e21, 1e24, 1e27, 1e30, 1e33,
                              1e36, 1e39, 1e42, 1e45, 1e48, 1e51, 1e54, 1e57, 1e60, 1e63, 1e66,
                              1e69, 1e72, 1e75, 1e78, 1e81, 1e84, 1e87, 1e90, 1e93};

std::string WithComma(std::string s) {
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

}  // namespace

void CurrencyManager::OnChangeMoney(double delta) {
    PlayerPrefSave::SetMoney(PlayerPrefSave::Money() + delta);
    if (PlayerPrefSave::Money() < 0) PlayerPrefSave::SetMoney(0);
}

void CurrencyManager::OnChangeGem(double delta) {
    PlayerPrefSave::SetGem(PlayerPrefSave::Gem() + delta);
    if (PlayerPrefSave::Gem() < 0) PlayerPrefSave::SetGem(0);
}

std::string CurrencyManager::Convert(double amount) {
    if (std::isnan(amount)) {
        Debug::LogError("Convert: amount is not a number");
        return "0";
    }
    if (amount < 1000) {
        // Truncation toward zero, held inside the 32-bit range.
        const double t = std::trunc(amount);
        const int whole = t <= static_cast<double>(INT_MIN) ? INT_MIN : static_cast<int>(t);
        return fmt::format("{}", whole);
    }
    for (int i = 0; i < 30; ++i) {
        const double a = amount / kUnit[i];
        if (a < 1000) {
            // Ties go to the even neighbour (the default rounding mode of nearbyint).
            const double rounded = a < 100 ? std::nearbyint(a * 10) / 10 : std::nearbyint(a);
            return WithComma(GeneralNumberText(rounded)) + format[static_cast<std::size_t>(i)];
        }
    }
    const std::string text = WithComma(GeneralNumberText(amount / kUnit[29]));
    Debug::Log("offline: " + text);
    return text;
}

int CurrencyManager::Offline(const std::string& dateTime) {
    if (dateTime.empty()) return 0;
    const std::optional<DeviceClock::TimePoint> then = DeviceClock::Parse(dateTime);
    if (!then) {
        Debug::LogError(fmt::format("saved date-time \"{}\" cannot be read; counting it as long ago", dateTime));
        return kUnreadableElapsed;
    }
    const double seconds = std::chrono::duration<double>(DeviceClock::Now() - *then).count();
    const double rounded = std::nearbyint(seconds);  // ties to even
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}

std::string CurrencyManager::ConvertTime(int seconds) {
    const int days = seconds / 86400;
    const int hours = (seconds % 86400) / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int secs = seconds % 60;
    if (seconds >= 86400) return hours >= 1 ? fmt::format("{}d {}h", days, hours) : fmt::format("{}d ", days);
    if (seconds % 86400 >= 3600)
        return minutes >= 1 ? fmt::format("{}h {}m", hours, minutes) : fmt::format("{}h ", hours);
    if (seconds % 3600 >= 60) return secs >= 1 ? fmt::format("{}m {}s", minutes, secs) : fmt::format("{}m ", minutes);
    return fmt::format("{}s", secs);
}

}  // namespace rf
