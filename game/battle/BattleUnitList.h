#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/battle/BattleUnit.h"

#include <cstdint>
#include <vector>

class BaseFile;

/// The battle's units in the order of the start data. Units stay in the list when they die; the
/// queries tell the units on the map (removal time 0 or below) from the living ones (hit points
/// above 0). Queries return new lists in list order and never fail.
class BattleUnitList : public RefCountedObject
{
public:
    using Units = std::vector<IntrusivePtr<BattleUnit>>;

    explicit BattleUnitList(Units units = {});

    /// Reads up to `count` battle unit records. The end of the stream ends the reading with a
    /// warning; a record cut short is dropped.
    [[nodiscard]] static Units ReadUnits(BaseFile& stream, int64_t count);

    /// The first unit with the id, dead or alive; null when none.
    [[nodiscard]] IntrusivePtr<BattleUnit> FindUnit(uint64_t id) const;
    /// The first unit with the id that is still on the map; null when none.
    [[nodiscard]] IntrusivePtr<BattleUnit> FindAliveUnit(uint64_t id) const;
    /// The first unit on the map standing on the cell; null when none.
    [[nodiscard]] IntrusivePtr<BattleUnit> FindAliveUnitAt(CellPoint cell) const;
    /// The first unit on the cell whose removal time + 5000 ms is at or after the system timer's
    /// now: a body's cell counts as taken while its death effects play. Null when none.
    [[nodiscard]] IntrusivePtr<BattleUnit> FindRecentlyRemovedUnitAt(CellPoint cell) const;
    /// The living units of a team; team 0 takes every team.
    [[nodiscard]] Units GetUnits(int16_t team) const;
    /// The living units the player owns.
    [[nodiscard]] Units GetUnitsOfPlayer(uint64_t playerId) const;
    /// Every unit, dead ones included.
    [[nodiscard]] const Units& GetAll() const { return m_units; }

private:
    Units m_units;
};
