#pragma once

#include <array>
#include <cstdint>

class BaseFile;

/// What a unit figure shows of its equipment: the weapon in hand with its upgrades (one per upgrade
/// slot) and the armour. Always exchanged as 14 bytes: weapon id, 5 upgrade ids, armour id (u16 each).
struct UnitLook
{
    static constexpr int kSize = 14;

    uint16_t weapon = 0;
    std::array<uint16_t, 5> upgrades{};
    uint16_t armor = 0;

    bool operator==(const UnitLook& other) const = default;

    void Write(BaseFile& stream) const;
    void Read(BaseFile& stream);
};
