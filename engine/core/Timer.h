#pragma once

#include "engine/core/Task.h"

#include <cstdint>
#include <string>

/// A clock stepped as a task: each Execute adds the performance-counter ticks since the previous step
/// while running. The time is computed in double, which keeps whole milliseconds exact for months of
/// running (a float would lose them after a few hours).
class Timer : public Task
{
public:
    /// Running from the start, unless the performance counter has no usable frequency (then an error
    /// is logged and the timer never runs).
    explicit Timer(const std::string& name = std::string());

    /// Starts or stops counting; the time between a stop and the next start is not counted.
    void SetRunning(bool run);
    [[nodiscard]] bool IsRunning() const { return !IsPaused(); }
    /// Reads the counter and, while running, adds the ticks since the last step.
    void Execute() override;
    /// Counted time in ms, truncated.
    [[nodiscard]] uint64_t GetTime() const { return m_time; }

private:
    int64_t m_accumulatedTicks = 0;
    uint64_t m_time = 0;
    int64_t m_lastCounter = 0;
    double m_frequency = 0.0;
};
