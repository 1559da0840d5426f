// The device clock: the local date and time, its text form (ISO 8601 local time with
// milliseconds and the zone's offset, "2026-12-23T05:31:25.123+01:00") and the parse of that
// text, which gives back the same moment to the millisecond and reports text it cannot read
// instead of throwing.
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
    /// Local time, milliseconds floored, with the UTC offset in force then ("+01:00"), so each
    /// text names one moment. Years 0 to 9999 only read back through Parse.
    static std::string ToText(TimePoint t);
    static std::string NowText() { return ToText(Now()); }
    /// Accepts exactly "YYYY-MM-DDTHH:MM:SS" with or without ".mmm", then "+HH:MM" or "-HH:MM";
    /// anything else (bad digits, month 13, February 30, trailing text, empty) is std::nullopt.
    /// Texts without an offset (saved by earlier versions) still read as local time: in the
    /// hour that repeats when summer time ends they name two moments and the zone rules pick one.
    static std::optional<TimePoint> Parse(std::string_view text);

    /// Moves the clock on (negative: back) by `seconds`, as a player changing the date would.
    /// Offsets add up; a non-finite or absurd (beyond ~3000 years) offset is logged and ignored.
    static void AddOffset(double seconds);
    static void ResetOffset();
    /// Replaces where "now" comes from (a virtual clock for deterministic headless runs);
    /// an empty function restores the system clock. The source must not call Now() itself.
    static void SetSource(std::function<TimePoint()> source);
};

}  // namespace rf
