#pragma once

#include <cstdint>
#include <functional>

namespace platform {

/// The monotonic performance counter, in ticks of PerformanceFrequency() per second.
[[nodiscard]] int64_t PerformanceCounter();

/// Ticks per second of PerformanceCounter(); above 0 unless a replacement says otherwise.
[[nodiscard]] int64_t PerformanceFrequency();

/// Replaces the counter and its frequency (tests step time by hand). A null counter restores the
/// system's monotonic clock.
void SetClockOverride(std::function<int64_t()> counter, int64_t frequency);

/// Blocks the calling thread for `milliseconds`.
void SleepMilliseconds(uint32_t milliseconds);

/// Replaces the sleep (tests advance a fake clock instead of waiting). Null restores the real sleep.
void SetSleepOverride(std::function<void(uint32_t)> sleep);

} // namespace platform
