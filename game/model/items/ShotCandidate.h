#pragma once

#include "engine/core/CellPoint.h"

#include <cstdint>

/// One object a previewed shot may affect: the battle's shot preview fills a list of these (living
/// units first, then traps) and the weapon keeps those it affects, writing their distance and hit
/// chance. A plain record, copied by value.
struct ShotCandidate
{
    /// Kind of a living battle unit.
    static constexpr int32_t kUnit = 4;
    /// Kind of a trap.
    static constexpr int32_t kTrap = 3;

    int32_t kind = kUnit;
    uint64_t id = 0;
    CellPoint cell;
    /// Kept for the preview; it sets 0.
    int16_t previewValue = 0;
    /// Kept for the preview; it sets 2.
    int32_t previewMode = 2;
    /// Written by the weapon; 1 when built.
    float hitChance = 1.0f;
    /// Written by the weapon; 0 when built.
    float distance = 0.0f;
};
