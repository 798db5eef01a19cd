#include "platform/os/WallClock.h"

#include <time.h>

namespace platform {

namespace {

// 100-ns units between 1601-01-01 and 1970-01-01.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;

} // namespace

uint64_t GetFileTimeNow(bool local)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t seconds = now.tv_sec;
    if (local)
    {
        tm parts{};
        const time_t t = now.tv_sec;
        if (localtime_r(&t, &parts))
            seconds += parts.tm_gmtoff;
    }
    const int64_t milliseconds = seconds * 1000 + now.tv_nsec / 1000000;
    return kUnixEpochAsFileTime + static_cast<uint64_t>(milliseconds) * 10000u;
}

} // namespace platform
