// The device clock: the local date and time, its text form (ISO 8601 local time with
// milliseconds, "2026-12-23T05:31:25.123") and the parse of that text, which gives back the
// same moment to the millisecond and reports text it cannot read instead of throwing.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rf {

class DeviceClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// Now, from the source (the system clock unless replaced), plus the offset.
    static TimePoint Now();
    static std::string ToText(TimePoint t);
    static std::string NowText() { return ToText(Now()); }
    static std::optional<TimePoint> Parse(std::string_view text);

    /// Moves the clock on (negative: back) by `seconds`, as a player changing the date would.
    static void AddOffset(double seconds);
    static void ResetOffset();
    /// Replaces where "now" comes from (a virtual clock for deterministic headless runs);
    /// an empty function restores the system clock.
    static void SetSource(std::function<TimePoint()> source);
};

}  // namespace rf
