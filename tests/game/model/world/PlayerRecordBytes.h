#pragma once

#include "tests/game/model/world/WireBytes.h"

#include <array>
#include <cstdint>
#include <string>

namespace testsupport {

/// A player record in wire order with a distinct value in every field, so that a field read from
/// another place shows. Block D holds 0xD0..0xDD.
inline WireBytes PlayerRecordBytes(uint64_t playerId, const std::string& name, std::array<uint64_t, 3> units,
                                   bool withExtra)
{
    WireBytes bytes;
    bytes.U64(playerId);
    for (int i = 0; i < 14; ++i)
        bytes.U8(0xD0 + i);
    for (uint64_t unit : units)
        bytes.U64(unit);
    bytes.U8(0x80)                  // rights
        .U16(0x0203)                // current area
        .U16(0x0405)                // clan id
        .U64(0x1112131415161718ull) // money
        .Str(name)
        .U8(0)                      // male flag: female
        .U16(0x0707)                // level
        .U64(0x2122232425262728ull) // experience
        .U64(0x3132333435363738ull) // value B
        .U64(0x4142434445464748ull) // silenced until
        .U32(0x51525354)            // units killed
        .U32(0x61626364)            // units lost
        .U64(0x7172737475767778ull) // damage taken
        .U64(0x8182838485868788ull) // damage given
        .U32(0x91929394)            // games won
        .U32(0xA1A2A3A4)            // games lost
        .U64(0xB1B2B3B4B5B6B7B8ull) // value C
        .U8(withExtra ? 1 : 0);
    if (withExtra)
        bytes.U64(0xC1C2C3C4C5C6C7C8ull);
    return bytes;
}

} // namespace testsupport
