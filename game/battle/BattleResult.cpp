/*
 * Decodes the fixed-layout battle result record into a BattleResult. Each field is assembled byte
 * by byte as little-endian, whatever the host's order. Current applies the same decoding to the
 * record BattleLink holds.
 */
#include "game/battle/BattleResult.h"

#include <cstddef>

namespace {

/// The unsigned little-endian value of `width` bytes at `offset`.
uint64_t ReadLittleEndian(const BattleLink::BattleResultRecord& record, size_t offset, size_t width)
{
    // For example, bytes 0x34 then 0x12 at the offset with width 2 give 0x1234.
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(record[offset + i]) << (8 * i);
    return value;
}

} // namespace

BattleResult BattleResult::Read(const BattleLink::BattleResultRecord& record)
{
    BattleResult result;
    // Narrowing keeps the low bits, so a stored 0xFFFF reads as -1.
    result.unitsKilled = static_cast<int16_t>(ReadLittleEndian(record, 0, 2));
    result.unitsLost = static_cast<int16_t>(ReadLittleEndian(record, 2, 2));
    result.damageTaken = static_cast<int32_t>(ReadLittleEndian(record, 4, 4));
    result.damageGiven = static_cast<int32_t>(ReadLittleEndian(record, 8, 4));
    result.result = static_cast<int32_t>(ReadLittleEndian(record, 12, 4));
    result.experienceGained = static_cast<int32_t>(ReadLittleEndian(record, 16, 4));
    // The fields span bytes 0 to 27, and the duration takes the last eight of them.
    result.durationMs = static_cast<int64_t>(ReadLittleEndian(record, 20, 8));
    return result;
}

BattleResult BattleResult::Current()
{
    return Read(BattleLink::Instance().GetBattleResult());
}
