#include "game/client/BattleLink.h"

#include "game/client/Command.h"
#include "engine/core/MemoryFile.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/model/world/ShopAssortment.h"

#include <algorithm>

BattleLink::BattleLink() = default;
BattleLink::~BattleLink() = default;

void BattleLink::QueueCommand(const IntrusivePtr<Command>& command)
{
    if (command)
        m_queue.push_back(command);
}

IntrusivePtr<Command> BattleLink::PopCommand()
{
    if (m_queue.empty())
        return nullptr;
    IntrusivePtr<Command> command = m_queue.front();
    m_queue.pop_front();
    return command;
}

bool BattleLink::HasQueuedCommand(int16_t id) const
{
    if (id == 0)
        return !m_queue.empty();
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [id](const IntrusivePtr<Command>& command) { return command->GetId() == id; });
}

void BattleLink::SetStorage(IntrusivePtr<GameContainer> storage)
{
    m_storage = std::move(storage);
}

void BattleLink::SetOwnPlayer(uint64_t id, const std::string& name)
{
    m_ownPlayerId = id;
    m_ownPlayerName = name;
}

void BattleLink::SetOwnPlayerInfo(IntrusivePtr<PlayerInfo> info)
{
    m_ownPlayerInfo = std::move(info);
    if (m_ownPlayerInfo)
        SetOwnPlayer(m_ownPlayerInfo->GetId(), m_ownPlayerInfo->GetName());
}

int BattleLink::GetOwnUnitIndex(uint64_t unitId) const
{
    if (unitId == 0)
        return -1;
    for (int slot = 0; slot < kSquadSize; ++slot)
    {
        const IntrusivePtr<Unit>& unit = m_units[static_cast<size_t>(slot)];
        if (unit && unit->GetId() == unitId)
            return slot;
    }
    return -1;
}

void BattleLink::SetShopAssortment(IntrusivePtr<ShopAssortment> assortment)
{
    m_assortment = std::move(assortment);
    if (m_assortment)
        SetShopAssortmentValue(m_assortment->GetStamp());
}

void BattleLink::SetStartData(IntrusivePtr<Command> command)
{
    m_startData = std::move(command);
}

void BattleLink::ClearShopAssortment()
{
    m_hasAssortment = false;
    m_assortmentValue = 0;
    m_assortment = nullptr;
}

bool BattleLink::IsOwnPlayer(uint64_t playerId) const
{
    return playerId != 0 && playerId == m_ownPlayerId;
}

bool BattleLink::IsOwnUnit(uint64_t unitId) const
{
    return GetOwnUnitIndex(unitId) >= 0;
}

IntrusivePtr<Unit> BattleLink::GetSquadUnit(int slot) const
{
    return slot >= 0 && slot < kSquadSize ? m_units[static_cast<size_t>(slot)] : nullptr;
}

IntrusivePtr<GameContainer> BattleLink::GetSquadContainer(int slot) const
{
    return slot >= 0 && slot < kSquadSize ? m_containers[static_cast<size_t>(slot)] : nullptr;
}

void BattleLink::SetSquadUnit(int slot, IntrusivePtr<Unit> unit, IntrusivePtr<GameContainer> container)
{
    if (slot < 0 || slot >= kSquadSize)
        return;
    m_units[static_cast<size_t>(slot)] = std::move(unit);
    m_containers[static_cast<size_t>(slot)] = std::move(container);
}

void BattleLink::SetBattleUnit(uint64_t unitId, bool alive, int actionPoints)
{
    m_battleUnits[unitId] = BattleUnitState{alive, actionPoints};
}

bool BattleLink::FindLiveBattleUnit(uint64_t unitId, int& actionPoints) const
{
    const auto found = m_battleUnits.find(unitId);
    if (found == m_battleUnits.end() || !found->second.alive)
        return false;
    actionPoints = found->second.actionPoints;
    return true;
}

void BattleLink::ResetBattle()
{
    m_active = false;
    m_queue.clear();
    m_currentTurnPlayer = 0;
    m_battleUnits.clear();
}
