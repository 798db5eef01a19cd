/*
 * Steps a millisecond clock from the platform performance counter. SetRunning re-reads the counter
 * as the reference and pauses or resumes the task, and each Execute adds the ticks since the last
 * reading while running.
 */
#include "engine/core/Timer.h"

#include "engine/core/Log.h"
#include "platform/os/Clock.h"

Timer::Timer(const std::string& name) : Task(name), m_frequency(static_cast<double>(platform::PerformanceFrequency()))
{
    if (m_frequency < 1.0)
    {
        *GetLog() << LogLevel::Error << "Timer initialization error" << LogEnd();
        return;
    }
    SetRunning(true);
}

void Timer::SetRunning(bool run)
{
    m_lastCounter = platform::PerformanceCounter();
    SetPaused(!run);
}

void Timer::Execute()
{
    const int64_t counter = platform::PerformanceCounter();
    if (IsRunning() && m_frequency >= 1.0)
    {
        // Example: at a frequency of 10,000,000, 25,000,000 accumulated ticks give 2500 ms.
        const int64_t elapsed = counter - m_lastCounter;
        m_accumulatedTicks += elapsed;
        if (elapsed != 0)
            m_time = static_cast<uint64_t>(static_cast<double>(m_accumulatedTicks) * 1000.0 / m_frequency);
    }
    m_lastCounter = counter;
}
