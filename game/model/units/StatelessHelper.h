#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"

#include <array>
#include <cstdint>

class Unit;

/// The experience table: at which experience each player level begins and what reaching a level
/// gives the units. Keeps no state; reached through the lazy singleton.
class StatelessHelper : public Singleton<StatelessHelper>
{
public:
    /// The highest level a player can have (levels are 16-bit).
    static constexpr int kMaxLevel = 32767;
    static constexpr int kTeamSize = 3;

    /// The experience at which `level` begins: 0 for levels 1 and below, else
    /// 1200 (L - 1) + 240 (L - 1)(L - 2). The level is taken as a 16-bit number.
    [[nodiscard]] uint64_t GetLevelExperience(int level) const;
    /// The level an experience total corresponds to: 0 when negative, else the greatest level (at
    /// most kMaxLevel) whose threshold is not above it.
    [[nodiscard]] int GetLevelForExperience(int64_t experience) const;
    /// Feature points for reaching a level: 1.
    [[nodiscard]] int16_t GetLevelFeaturePoints(int level) const;
    /// Skill points for reaching a level: 5.
    [[nodiscard]] int16_t GetLevelSkillPoints(int level) const;

    /// Adds `amount` (above 0) to a player's `experience` and sets `level` from the new total; for
    /// every level gained each unit gets that level's feature and skill points. True when the level
    /// changed. The player record calls this with its own experience and level; no unit may be null.
    bool AddExperience(uint64_t& experience, int16_t& level, const std::array<IntrusivePtr<Unit>, kTeamSize>& units,
                       int amount) const;

private:
    friend Singleton<StatelessHelper>;
    StatelessHelper() = default;
    ~StatelessHelper() = default;
};
