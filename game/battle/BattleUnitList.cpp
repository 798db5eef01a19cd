/*
 * Holds the battle's units in start-data order and answers lookups by id, by cell, by team and by
 * owner. Each query is a linear scan that returns the first match or a fresh vector. The Find*
 * queries test IsOnMap or the removal time, while the Get* queries test IsLiving. A unit at 0 hit
 * points whose removal time is not yet set is therefore still found on its cell but no longer
 * listed among the living.
 */
#include "game/battle/BattleUnitList.h"

#include "engine/core/BaseFile.h"
#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/RecordStream.h"
#include "engine/core/Timer.h"

BattleUnitList::BattleUnitList(Units units) : m_units(std::move(units)) {}

BattleUnitList::Units BattleUnitList::ReadUnits(BaseFile& stream, int64_t count)
{
    Units units;
    ReadRecords<BattleUnit>(stream, count, [&units](const IntrusivePtr<BattleUnit>& unit) { units.push_back(unit); });
    // Only a positive count can come up short. The log takes 32-bit numbers, so the expected count
    // is capped at INT32_MAX for the message only; a count of 5 with 3 records read logs "3 of 5
    // read".
    if (count > 0 && static_cast<int64_t>(units.size()) < count)
        *GetLog() << LogLevel::Warning << "Battle unit records cut short: " << static_cast<int32_t>(units.size())
                  << " of " << static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)) << " read" << LogEnd();
    return units;
}

IntrusivePtr<BattleUnit> BattleUnitList::FindUnit(uint64_t id) const
{
    // With duplicate ids the earliest unit in start-data order wins. Id 0 also matches any unit
    // without a `Unit` record, since GetId reports 0 for it.
    for (const IntrusivePtr<BattleUnit>& unit : m_units)
        if (unit->GetId() == id)
            return unit;
    return nullptr;
}

IntrusivePtr<BattleUnit> BattleUnitList::FindAliveUnit(uint64_t id) const
{
    for (const IntrusivePtr<BattleUnit>& unit : m_units)
        if (unit->GetId() == id && unit->IsOnMap())
            return unit;
    return nullptr;
}

IntrusivePtr<BattleUnit> BattleUnitList::FindAliveUnitAt(CellPoint cell) const
{
    for (const IntrusivePtr<BattleUnit>& unit : m_units)
        if (unit->GetCell() == cell && unit->IsOnMap())
            return unit;
    return nullptr;
}

IntrusivePtr<BattleUnit> BattleUnitList::FindRecentlyRemovedUnitAt(CellPoint cell) const
{
    const int64_t now = static_cast<int64_t>(Core::Instance().GetSystemTimer()->GetTime());
    // A unit removed at system time 10000 matches here up to and including now = 15000, then no
    // longer.
    for (const IntrusivePtr<BattleUnit>& unit : m_units)
        if (unit->GetCell() == cell && unit->GetRemovalTime() + BattleUnit::kRecentRemovalTime >= now)
            return unit;
    return nullptr;
}

BattleUnitList::Units BattleUnitList::GetUnits(int16_t team) const
{
    Units units;
    for (const IntrusivePtr<BattleUnit>& unit : m_units)
        if (unit->IsLiving() && (team == 0 || unit->GetTeam() == team))
            units.push_back(unit);
    return units;
}

BattleUnitList::Units BattleUnitList::GetUnitsOfPlayer(uint64_t playerId) const
{
    Units units;
    for (const IntrusivePtr<BattleUnit>& unit : m_units)
        if (unit->IsLiving() && unit->GetOwnerId() == playerId)
            units.push_back(unit);
    return units;
}
