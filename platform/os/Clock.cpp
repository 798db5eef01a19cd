/*
 * Supplies the monotonic clock and the sleep, each replaceable by tests through one shared state
 * object. With no replacement set, the counter reads CLOCK_MONOTONIC in nanoseconds and the sleep
 * uses nanosleep.
 */
#include "platform/os/Clock.h"

#include <time.h>

#include <cerrno>
#include <utility>

namespace platform {

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

struct ClockState
{
    std::function<int64_t()> counter;
    int64_t frequency = kNanosecondsPerSecond;
    std::function<void(uint32_t)> sleep;
};

// Never destroyed: the log's closing banners are written by exit-time destroyers that may run after
// the destructors of function-local statics.
ClockState& State()
{
    static ClockState* state = new ClockState();
    return *state;
}

} // namespace

int64_t PerformanceCounter()
{
    if (State().counter)
        return State().counter();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

int64_t PerformanceFrequency()
{
    // The replaced frequency counts only while a replacement counter is set, so clearing the
    // counter restores the nanosecond rate.
    return State().counter ? State().frequency : kNanosecondsPerSecond;
}

void SetClockOverride(std::function<int64_t()> counter, int64_t frequency)
{
    State().counter = std::move(counter);
    State().frequency = frequency;
}

void SleepMilliseconds(uint32_t milliseconds)
{
    if (State().sleep)
    {
        State().sleep(milliseconds);
        return;
    }
    // 1500 ms becomes 1 s plus 500000000 ns; an interrupted sleep resumes with the time that was
    // left.
    timespec request{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR)
        request = remaining;
}

void SetSleepOverride(std::function<void(uint32_t)> sleep)
{
    State().sleep = std::move(sleep);
}

} // namespace platform
