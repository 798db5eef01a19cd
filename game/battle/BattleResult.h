#pragma once

#include "game/client/BattleLink.h"

#include <cstdint>

/// The outcome of a finished battle as the server reports it: the 28 bytes of the finish message,
/// little-endian and without padding, kept by the battle link and read only by the result screen.
/// Every value is shown as it comes; odd ones (negative counts, huge durations) only look odd.
struct BattleResult
{
    static constexpr int32_t kWin = 1;
    static constexpr int32_t kLose = 2;

    int16_t unitsKilled = 0;
    int16_t unitsLost = 0;
    int32_t damageTaken = 0;
    int32_t damageGiven = 0;
    /// 1 a win, 2 a loss, anything else an abort.
    int32_t result = 0;
    int32_t experienceGained = 0;
    /// How long the battle lasted, in ms.
    int64_t durationMs = 0;

    /// The fields of `record`.
    [[nodiscard]] static BattleResult Read(const BattleLink::BattleResultRecord& record);
    /// The fields of the record the battle link holds now.
    [[nodiscard]] static BattleResult Current();
};
