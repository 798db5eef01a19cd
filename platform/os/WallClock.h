#pragma once

#include <cstdint>
#include <functional>

namespace platform {

/// The current time as a Windows file time (100-nanosecond units since 1 January 1601), UTC or, with
/// `local`, shifted by the local time zone's offset at this moment. Millisecond resolution.
[[nodiscard]] uint64_t GetFileTimeNow(bool local);

/// Replaces the system's UTC clock (milliseconds since 1 January 1970) behind GetFileTimeNow; tests
/// fix the moment while the time zone still comes from the system. Null restores the system clock.
void SetWallClockOverride(std::function<int64_t()> unixMilliseconds);

} // namespace platform
