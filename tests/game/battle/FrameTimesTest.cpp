#include "game/battle/FrameTimes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Update times (ms) against the frame count and the median frame time, worked out by hand.
TEST(FrameTimesTest, MedianOfTheTimesBetweenUpdates)
{
    struct Case
    {
        std::vector<uint64_t> updates;
        uint64_t frames;
        uint32_t medianMs;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{500}, 0, 0},                          // the first update only starts the clock
        {{100, 116, 133, 183}, 3, 17},          // 16, 17, 50
        {{0, 10, 40}, 2, 10},                   // 10, 30: the lower middle
        {{0, 5000, 5020, 5040}, 3, 20},         // 5000 counts as 1000; 20, 20
        {{0, 3000, 6000}, 2, 1000},             // only long frames
        {{50, 40, 60}, 2, 0},                   // a clock stepping back counts as 0, then 20
    };
    for (const Case& c : cases)
    {
        FrameTimes times;
        for (const uint64_t now : c.updates)
            times.Add(now);
        EXPECT_EQ(times.GetCount(), c.frames) << c.updates.size() << " updates";
        EXPECT_EQ(times.GetMedianMs(), c.medianMs) << c.updates.size() << " updates";
    }
}

} // namespace
