#pragma once

#include <array>
#include <cstdint>

/// A unit's computed numbers: the stats in the order of the stat table (the first eight whole
/// quantities, the other nine fractions) and the skills in the order of the skill table. A plain
/// record, copied by value, all zero when built.
struct UnitStats
{
    std::array<float, 17> stats{};
    std::array<int16_t, 12> skills{};
};
