/*
 * Keeps a histogram of the gaps between updates in 1 ms buckets capped at 1000, and reads the
 * median by a cumulative walk over the buckets.
 */
#include "game/battle/FrameTimes.h"

#include <algorithm>

void FrameTimes::Add(uint64_t now)
{
    if (m_started)
    {
        // A timer that went backwards counts as a 0 ms frame rather than wrapping around.
        const uint64_t elapsed = now >= m_last ? now - m_last : 0;
        ++m_counts[static_cast<size_t>(std::min<uint64_t>(elapsed, kLongestMs))];
        ++m_count;
    }
    m_started = true;
    m_last = now;
}

uint32_t FrameTimes::GetMedianMs() const
{
    if (m_count == 0)
        return 0;
    // The frame at position (count - 1) / 2 in sorted order.
    const uint64_t middle = (m_count - 1) / 2;
    uint64_t seen = 0;
    for (uint32_t ms = 0; ms <= kLongestMs; ++ms)
    {
        seen += m_counts[ms];
        if (seen > middle)
            return ms;
    }
    return kLongestMs;
}
