#pragma once

#include <cstdint>

namespace platform {

/// The current time as a Windows file time (100-nanosecond units since 1 January 1601), UTC or, with
/// `local`, shifted by the local time zone's offset at this moment. Millisecond resolution.
[[nodiscard]] uint64_t GetFileTimeNow(bool local);

} // namespace platform
