#pragma once

#include <cstdint>
#include <string>

class UnitSkills;
struct UnitStats;

/// The rank of a perk within its chain: 1 plus the number of perks of the same name key that it
/// builds on, one below the other (each rank requiring the previous). 0 for an unknown id. A chain
/// that comes back to a perk already counted ends there.
[[nodiscard]] int GetPercRank(uint16_t id);

/// The listing of the non-zero values of `stats`: one line " - " + stat name text + ": " + value per
/// value, the first eight stats as whole numbers, the other nine as rounded percentages, then the
/// skills. Positive lines go in front of the text built so far, negative ones after it; `coloured`
/// marks them green with a "+" or red.
[[nodiscard]] std::string GetStatModifierText(const UnitStats& stats, bool coloured);

/// The bonuses a perk gives, coloured; empty for an unknown id.
[[nodiscard]] std::string GetPercBonusText(uint16_t id);
/// The perk's requirements the unit of `skills` at `level` does not meet yet, one line each, led by
/// the feature point cost unless `hideCost` or the perk comes with an implant; empty for an unknown id.
[[nodiscard]] std::string GetPercInfoText(const UnitSkills& skills, uint16_t id, int16_t level, bool hideCost);
/// The perk's hover text: its name (with `withName`), description, bonuses and unmet requirements.
[[nodiscard]] std::string GetPercRequirementText(const UnitSkills& skills, uint16_t id, int16_t level, bool hideCost,
                                                 bool withName);
