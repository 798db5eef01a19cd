#include "platform/os/LocalTime.h"

#include <time.h>

#include <utility>

namespace platform {

namespace {

// Never destroyed: the log's closing banners are written by exit-time destroyers that may run after
// the destructors of function-local statics.
std::function<LocalDateTime()>& Override()
{
    static auto* now = new std::function<LocalDateTime()>();
    return *now;
}

} // namespace

LocalDateTime GetLocalDateTime()
{
    if (Override())
        return Override()();
    const time_t now = time(nullptr);
    tm fields{};
    LocalDateTime result;
    if (localtime_r(&now, &fields) == nullptr)
        return result;
    result.year = fields.tm_year + 1900;
    result.month = fields.tm_mon + 1;
    result.day = fields.tm_mday;
    result.hour = fields.tm_hour;
    result.minute = fields.tm_min;
    result.second = fields.tm_sec;
    return result;
}

void SetLocalTimeOverride(std::function<LocalDateTime()> now)
{
    Override() = std::move(now);
}

} // namespace platform
