/*
 * Produces the current time as a Windows file time, read from the POSIX real-time clock or from a
 * millisecond source that tests install through SetWallClockOverride. GetFileTimeNow reads
 * milliseconds and optionally adds the local UTC offset. It then rescales the result to 100-ns
 * units counted from 1601.
 */
#include "platform/os/WallClock.h"

#include <time.h>

#include <utility>

namespace platform {

namespace {

// 100-ns units between 1601-01-01 and 1970-01-01.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;

// Never destroyed, like the performance clock's state: exit-time code may still read the time.
std::function<int64_t()>& Override()
{
    static auto* clock = new std::function<int64_t()>();
    return *clock;
}

int64_t UnixMillisecondsNow()
{
    // An empty std::function tests false, so a null override falls back to clock_gettime.
    if (Override())
        return Override()();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

uint64_t GetFileTimeNow(bool local)
{
    int64_t milliseconds = UnixMillisecondsNow();
    if (local)
    {
        tm parts{};
        const auto t = static_cast<time_t>(milliseconds / 1000);
        // tm_gmtoff is the local offset in seconds east of UTC. If localtime_r fails, the UTC
        // value is returned unshifted.
        if (localtime_r(&t, &parts))
            milliseconds += static_cast<int64_t>(parts.tm_gmtoff) * 1000;
    }
    // One millisecond is 10000 units, so a clock reading of 1000 ms gives 116444736000000000 +
    // 10000000.
    return kUnixEpochAsFileTime + static_cast<uint64_t>(milliseconds) * 10000u;
}

void SetWallClockOverride(std::function<int64_t()> unixMilliseconds)
{
    Override() = std::move(unixMilliseconds);
}

} // namespace platform
