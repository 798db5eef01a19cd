#pragma once

#include "platform/os/Clock.h"

#include <cstdint>
#include <vector>

namespace testsupport {

/// Replaces the performance counter with a hand-stepped one (1000 ticks per second, so one tick is one
/// millisecond) and the sleep with a recorder, for the life of the object.
class FakeClock
{
public:
    explicit FakeClock(int64_t frequency = 1000)
    {
        platform::SetClockOverride([this] { return m_now; }, frequency);
        platform::SetSleepOverride([this](uint32_t ms) { m_sleeps.push_back(ms); });
    }
    ~FakeClock()
    {
        platform::SetClockOverride(nullptr, 0);
        platform::SetSleepOverride(nullptr);
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    int64_t m_now = 0;
    std::vector<uint32_t> m_sleeps;
};

} // namespace testsupport
