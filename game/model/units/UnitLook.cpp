/*
 * Writes the look record field by field: the weapon, then the five upgrades in slot order, then
 * the armour. Read takes them back in the same order.
 */
#include "game/model/units/UnitLook.h"

#include "engine/core/BaseFile.h"

void UnitLook::Write(BaseFile& stream) const
{
    stream << weapon;
    for (uint16_t upgrade : upgrades)
        stream << upgrade;
    stream << armor;
}

void UnitLook::Read(BaseFile& stream)
{
    stream >> weapon;
    for (uint16_t& upgrade : upgrades)
        stream >> upgrade;
    stream >> armor;
}
