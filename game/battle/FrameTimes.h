#pragma once

#include <array>
#include <cstdint>

/// How long the frames of a battle took, for the one line the battle screen logs at its end: the
/// time between consecutive updates, counted per whole millisecond (one second and longer count
/// as one second), so that a battle of any length keeps the same small table.
class FrameTimes
{
public:
    /// The update at `now` (system timer, ms); the first one only starts the clock.
    void Add(uint64_t now);
    /// Frames measured: updates after the first.
    [[nodiscard]] uint64_t GetCount() const { return m_count; }
    /// The median frame time in ms (the lower middle for an even count); 0 without frames.
    [[nodiscard]] uint32_t GetMedianMs() const;

private:
    static constexpr uint32_t kLongestMs = 1000;

    std::array<uint64_t, kLongestMs + 1> m_counts{};
    uint64_t m_count = 0;
    uint64_t m_last = 0;
    bool m_started = false;
};
