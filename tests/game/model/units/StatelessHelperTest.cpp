/*
 * Checks StatelessHelper's experience table and level gains. The threshold of level L is the sum,
 * over levels 2 through L, of 1200 + 480 × (level − 2). GetLevelForExperience returns the highest
 * level whose threshold is reached. AddExperience updates the experience and level passed by
 * reference and gives points to every unit when levels are gained.
 */
#include "game/model/units/StatelessHelper.h"

#include "game/model/units/Unit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(StatelessHelperTest, LevelsBeginAtTheTableThresholds)
{
    const StatelessHelper& helper = StatelessHelper::Instance();
    // Level 3 is 1200 + 1680 = 2880, and level 4 adds 2160 more for 5040.
    const uint64_t thresholds[] = {0, 1200, 2880, 5040, 7680, 10800, 14400, 18480};
    for (int level = 1; level <= 8; ++level)
        EXPECT_EQ(helper.GetLevelExperience(level), thresholds[level - 1]) << level;
    EXPECT_EQ(helper.GetLevelExperience(0), 0u);
    EXPECT_EQ(helper.GetLevelExperience(-3), 0u);
    // The iterative sum: each step adds 1200 + 480 (L - 2).
    uint64_t sum = 0;
    for (int level = 2; level <= 100; ++level)
        sum += 1200 + 480 * static_cast<uint64_t>(level - 2);
    EXPECT_EQ(helper.GetLevelExperience(100), sum);
}

TEST(StatelessHelperTest, ExperienceGivesTheHighestLevelReached)
{
    struct Case
    {
        int64_t experience;
        int level;
    };
    // Negative experience gives level 0, and reaching a threshold exactly already counts.
    const Case cases[] = {{-1, 0}, {0, 1}, {1199, 1}, {1200, 2}, {2879, 2}, {2880, 3}, {18480, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(StatelessHelper::Instance().GetLevelForExperience(c.experience), c.level) << c.experience;
}

TEST(StatelessHelperTest, AbsurdExperienceStopsAtTheHighestLevel)
{
    const StatelessHelper& helper = StatelessHelper::Instance();
    EXPECT_EQ(helper.GetLevelForExperience(std::numeric_limits<int64_t>::max()), StatelessHelper::kMaxLevel);
    // The round trip at 32767 is exact, and one point less falls to the level below.
    EXPECT_EQ(helper.GetLevelForExperience(static_cast<int64_t>(helper.GetLevelExperience(32767))), 32767);
    EXPECT_EQ(helper.GetLevelForExperience(static_cast<int64_t>(helper.GetLevelExperience(32767)) - 1), 32766);
}

TEST(StatelessHelperTest, GainedLevelsGiveEachUnitPoints)
{
    std::array<IntrusivePtr<Unit>, 3> units = {MakeIntrusive<Unit>(1, 9), MakeIntrusive<Unit>(2, 9),
                                               MakeIntrusive<Unit>(3, 9)};
    uint64_t experience = 0;
    int16_t level = 1;
    const StatelessHelper& helper = StatelessHelper::Instance();
    // 3000 passes 2880 but not 5040, so two levels are gained and the call returns true.
    EXPECT_TRUE(helper.AddExperience(experience, level, units, 3000));
    EXPECT_EQ(experience, 3000u);
    EXPECT_EQ(level, 3);
    for (const IntrusivePtr<Unit>& unit : units)
    {
        // Two gained levels give each unit 2 feature points and 10 skill points.
        EXPECT_EQ(unit->GetFreeFeaturePoints(), 2);
        EXPECT_EQ(unit->GetFreeSkillPoints(), 10);
    }
    EXPECT_FALSE(helper.AddExperience(experience, level, units, 10)) << "no new level";
    EXPECT_EQ(experience, 3010u);
    for (int amount : {0, -50})
    {
        // Zero and negative amounts leave both experience and level unchanged.
        EXPECT_FALSE(helper.AddExperience(experience, level, units, amount));
        EXPECT_EQ(experience, 3010u);
        EXPECT_EQ(level, 3);
    }
    EXPECT_EQ(units[0]->GetFreeSkillPoints(), 10);
}

} // namespace
