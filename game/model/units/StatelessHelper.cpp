/*
 * Computes the experience at which each player level begins and applies gained experience to a
 * player's level and units. GetLevelForExperience scans upward with GetLevelExperience.
 * AddExperience uses it to find how many levels were gained and hands out each of those levels'
 * points.
 */
#include "game/model/units/StatelessHelper.h"

#include "game/model/units/Unit.h"

uint64_t StatelessHelper::GetLevelExperience(int level) const
{
    const int16_t l = static_cast<int16_t>(level);
    if (l <= 1)
        return 0;
    const uint64_t above = static_cast<uint64_t>(l - 1);
    // Example: level 2 begins at 1200, and level 3 at 1200 * 2 + 240 * 2 * 1 = 2880.
    return 1200 * above + 240 * above * (above - 1);
}

int StatelessHelper::GetLevelForExperience(int64_t experience) const
{
    if (experience < 0)
        return 0;
    const uint64_t total = static_cast<uint64_t>(experience);
    // The search stops at the highest level: a 16-bit level counter would wrap around to the
    // negative levels, whose threshold is 0, and never end.
    int level = 1;
    // An experience of 0 gives level 1, and 2880 gives level 3.
    while (level < kMaxLevel && GetLevelExperience(level + 1) <= total)
        ++level;
    return level;
}

int16_t StatelessHelper::GetLevelFeaturePoints(int /*level*/) const
{
    return 1;
}

int16_t StatelessHelper::GetLevelSkillPoints(int /*level*/) const
{
    return 5;
}

bool StatelessHelper::AddExperience(uint64_t& experience, int16_t& level,
                                    const std::array<IntrusivePtr<Unit>, kTeamSize>& units, int amount) const
{
    if (amount <= 0)
        return false;
    experience += static_cast<uint64_t>(static_cast<int64_t>(amount));
    const int oldLevel = level;
    const int newLevel = GetLevelForExperience(static_cast<int64_t>(experience));
    level = static_cast<int16_t>(newLevel);
    if (newLevel == oldLevel)
        return false;
    // Points are handed out once per level gained: from level 2 to level 4, each unit gets 2
    // feature points and 10 skill points.
    for (int l = oldLevel + 1; l <= newLevel; ++l)
        for (const IntrusivePtr<Unit>& unit : units)
        {
            unit->SetFreeFeaturePoints(static_cast<uint16_t>(unit->GetFreeFeaturePoints() + GetLevelFeaturePoints(l)));
            unit->SetFreeSkillPoints(static_cast<uint16_t>(unit->GetFreeSkillPoints() + GetLevelSkillPoints(l)));
        }
    return true;
}
