/*
 * Answers short questions about ownership, the map and live units, and stores grids that other
 * battle parts read. Ownership questions go to the OwnPlayerData singleton. Unit lookups go
 * through m_unitList's FindAliveUnit and give nothing while that list is null, which it is until
 * Start builds it.
 */
#include "game/battle/BattleGame.h"

#include "engine/core/Matrix.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/Minimap.h"
#include "game/battle/WayPointManager.h"
#include "game/client/BattleLink.h"
#include "game/client/ClientScreens.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/model/units/Unit.h"

// The small questions that the protocol layer, the screens and the battle's own parts ask.

bool BattleGame::IsOwnUnit(uint64_t unitId) const
{
    return OwnPlayerData::Instance().IsOwnUnit(unitId);
}

bool BattleGame::IsOwnPlayer(uint64_t playerId) const
{
    return OwnPlayerData::Instance().IsOwnPlayer(playerId);
}

int16_t BattleGame::GetOwnUnitIndex(uint64_t unitId) const
{
    // Narrowed to int16_t; callers treat any negative result as "not an own unit".
    return static_cast<int16_t>(OwnPlayerData::Instance().GetOwnUnitIndex(unitId));
}

CellPoint BattleGame::GetMapSize() const
{
    const IntrusivePtr<Map>& map = GetMap();
    // Without a map the size is 0 by 0, so loops over the map's cells do nothing.
    if (!map)
        return CellPoint{0, 0};
    return CellPoint{map->GetWidth(), map->GetHeight()};
}

bool BattleGame::IsCellOpen(CellPoint cell) const
{
    // A cell counts as open only when a minimap exists and MapCellTest reports nothing there; with
    // no minimap every cell is closed.
    return m_minimap && !m_minimap->MapCellTest(cell);
}

void BattleGame::ClearPendingObject()
{
    m_pendingWayPoints = nullptr;
}

bool BattleGame::RequestSwitchWeapon()
{
    const IntrusivePtr<BattleUnit> unit = m_unitList ? m_unitList->FindAliveUnit(m_selectedUnitId) : nullptr;
    // Only the selected unit can switch, it must be alive and own, and it must be the own player's
    // turn.
    if (!unit || !IsOwnUnit(unit->GetId()) || !IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer()))
        return false;
    if (unit->GetActionPoints(BattleUnit::ActionPointsCommon) < kSwitchWeaponCost)
        return false;
    const IntrusivePtr<Unit>& record = unit->GetUnit();
    // Switching needs something in equipment slot 1 or 2; with both ids 0 there is nothing to
    // switch to.
    if (!record || (record->GetEquippedId(1) == 0 && record->GetEquippedId(2) == 0))
        return false;
    return SendSwitchWeapon(unit->GetId());
}

void BattleGame::OpenUnitInventory(uint64_t unitId)
{
    const int16_t slot = GetOwnUnitIndex(unitId);
    // The own-unit check comes first, so a foreign id never reaches the list lookup or the
    // screens.
    if (slot < 0 || !m_unitList)
        return;
    const IntrusivePtr<BattleUnit> unit = m_unitList->FindAliveUnit(unitId);
    if (!unit || !unit->GetContainer())
        return;
    ClientScreens::Get().OpenUnitInventory(slot);
}

std::optional<BattleOperations::LiveUnit> BattleGame::FindLiveUnit(uint64_t unitId) const
{
    const IntrusivePtr<BattleUnit> unit = m_unitList ? m_unitList->FindAliveUnit(unitId) : nullptr;
    if (!unit)
        return std::nullopt;
    // Hit points come from the unit's condition and action points from its remaining pool, not
    // from its common pool.
    return BattleOperations::LiveUnit{unit->GetCondition().hitPoints,
                                      unit->GetActionPoints(BattleUnit::ActionPointsLeft)};
}

void BattleGame::SetZoneGrid(IntrusivePtr<Matrix> grid)
{
    // The grid is shared through IntrusivePtr; moving it in avoids an extra reference count step.
    m_zoneGrid = std::move(grid);
}

void BattleGame::SetPathObstacles(IntrusivePtr<Matrix> grid)
{
    m_pathObstacles = std::move(grid);
}
