#pragma once

#include <functional>

namespace platform {

/// A moment of local (wall-clock) time, broken into its fields.
struct LocalDateTime
{
    int year = 1970;  ///< full year, e.g. 2026
    int month = 1;    ///< 1..12
    int day = 1;      ///< 1..31
    int hour = 0;     ///< 0..23
    int minute = 0;   ///< 0..59
    int second = 0;   ///< 0..60
};

/// The current local date and time.
[[nodiscard]] LocalDateTime GetLocalDateTime();

/// Replaces the local time (tests compare log lines with a fixed date). Null restores the system's.
void SetLocalTimeOverride(std::function<LocalDateTime()> now);

} // namespace platform
