/*
 * Keeps the local player's own data: id and name, player info, storage, the squad's units with
 * their containers by slot, and the shop assortment. The slot accessors share one range check, so
 * a unit and its container always sit at the same index.
 */
#include "game/client/OwnPlayerData.h"

#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/model/world/ShopAssortment.h"

OwnPlayerData::OwnPlayerData() = default;
OwnPlayerData::~OwnPlayerData() = default;

void OwnPlayerData::SetStorage(IntrusivePtr<GameContainer> storage)
{
    m_storage = std::move(storage);
}

void OwnPlayerData::SetOwnPlayer(uint64_t id, const std::string& name)
{
    m_ownPlayerId = id;
    m_ownPlayerName = name;
}

void OwnPlayerData::SetOwnPlayerInfo(IntrusivePtr<PlayerInfo> info)
{
    m_ownPlayerInfo = std::move(info);
    // A null info keeps the previous id and name.
    if (m_ownPlayerInfo)
        SetOwnPlayer(m_ownPlayerInfo->GetId(), m_ownPlayerInfo->GetName());
}

int OwnPlayerData::GetOwnUnitIndex(uint64_t unitId) const
{
    // Id 0 never matches, so it gives -1 even if a slot holds a unit whose id is 0. Otherwise the
    // first slot holding that id wins.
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

void OwnPlayerData::SetShopAssortment(IntrusivePtr<ShopAssortment> assortment)
{
    m_assortment = std::move(assortment);
    // Only a non-null assortment updates the stored value from its stamp. A null one leaves the
    // earlier value, which only ClearShopAssortment resets.
    if (m_assortment)
        SetShopAssortmentValue(m_assortment->GetStamp());
}

void OwnPlayerData::ClearShopAssortment()
{
    m_hasAssortment = false;
    m_assortmentValue = 0;
    m_assortment = nullptr;
}

bool OwnPlayerData::IsOwnPlayer(uint64_t playerId) const
{
    // A player id of 0 is never the own player, whatever own id is set.
    return playerId != 0 && playerId == m_ownPlayerId;
}

bool OwnPlayerData::IsOwnUnit(uint64_t unitId) const
{
    return GetOwnUnitIndex(unitId) >= 0;
}

IntrusivePtr<Unit> OwnPlayerData::GetSquadUnit(int slot) const
{
    return slot >= 0 && slot < kSquadSize ? m_units[static_cast<size_t>(slot)] : nullptr;
}

IntrusivePtr<GameContainer> OwnPlayerData::GetSquadContainer(int slot) const
{
    return slot >= 0 && slot < kSquadSize ? m_containers[static_cast<size_t>(slot)] : nullptr;
}

void OwnPlayerData::SetSquadUnit(int slot, IntrusivePtr<Unit> unit, IntrusivePtr<GameContainer> container)
{
    // Out-of-range slots are ignored here, just as the getters return null for them.
    if (slot < 0 || slot >= kSquadSize)
        return;
    m_units[static_cast<size_t>(slot)] = std::move(unit);
    m_containers[static_cast<size_t>(slot)] = std::move(container);
}
