#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"

#include <array>
#include <cstdint>
#include <string>

class GameContainer;
class PlayerInfo;
class ShopAssortment;
class Unit;

/// The own player's records, in and out of battles: the player record, the storage, the three squad
/// units with their containers and the shop's last assortment. The player handlers fill them; the
/// lobby, squad, shop and perk screens and the battle read and change them in place.
class OwnPlayerData : public Singleton<OwnPlayerData>
{
public:
    static constexpr int kSquadSize = 3;

    /// The own player's id and name (0 and empty until the player's data arrived).
    void SetOwnPlayer(uint64_t id, const std::string& name);
    [[nodiscard]] uint64_t GetOwnPlayerId() const { return m_ownPlayerId; }
    [[nodiscard]] const std::string& GetOwnPlayerName() const { return m_ownPlayerName; }
    /// The id is the own player's (never for 0).
    [[nodiscard]] bool IsOwnPlayer(uint64_t playerId) const;
    /// The unit stands in one of the own squad slots (never for 0).
    [[nodiscard]] bool IsOwnUnit(uint64_t unitId) const;

    /// The own player's record; null until the player's data arrived (message 16). Setting it also
    /// takes its id and name as the own player's.
    [[nodiscard]] const IntrusivePtr<PlayerInfo>& GetOwnPlayerInfo() const { return m_ownPlayerInfo; }
    void SetOwnPlayerInfo(IntrusivePtr<PlayerInfo> info);
    /// The squad slot (0..2) of an own unit; -1 for any other id (and for 0).
    [[nodiscard]] int GetOwnUnitIndex(uint64_t unitId) const;

    /// The own storage; null until the player's data arrived.
    [[nodiscard]] const IntrusivePtr<GameContainer>& GetStorage() const { return m_storage; }
    void SetStorage(IntrusivePtr<GameContainer> storage);
    /// The unit of squad slot 0..2 and its container; null for an empty slot or another index.
    [[nodiscard]] IntrusivePtr<Unit> GetSquadUnit(int slot) const;
    [[nodiscard]] IntrusivePtr<GameContainer> GetSquadContainer(int slot) const;
    void SetSquadUnit(int slot, IntrusivePtr<Unit> unit, IntrusivePtr<GameContainer> container);

    /// The value the shop assortment held last carries first (sent back when the shop opens again);
    /// none until an assortment arrived.
    void SetShopAssortmentValue(uint32_t value) { m_assortmentValue = value; m_hasAssortment = true; }
    /// The shop's assortment as the server sent it last (message 21); null until one arrived.
    /// Setting it also takes its stamp as the value sent back.
    void SetShopAssortment(IntrusivePtr<ShopAssortment> assortment);
    [[nodiscard]] const IntrusivePtr<ShopAssortment>& GetShopAssortment() const { return m_assortment; }
    void ClearShopAssortment();
    [[nodiscard]] bool HasShopAssortment() const { return m_hasAssortment; }
    [[nodiscard]] uint32_t GetShopAssortmentValue() const { return m_assortmentValue; }

private:
    friend Singleton<OwnPlayerData>;
    OwnPlayerData();
    ~OwnPlayerData();

    uint64_t m_ownPlayerId = 0;
    std::string m_ownPlayerName;
    IntrusivePtr<PlayerInfo> m_ownPlayerInfo;
    IntrusivePtr<GameContainer> m_storage;
    std::array<IntrusivePtr<Unit>, kSquadSize> m_units;
    std::array<IntrusivePtr<GameContainer>, kSquadSize> m_containers;
    IntrusivePtr<ShopAssortment> m_assortment;
    bool m_hasAssortment = false;
    uint32_t m_assortmentValue = 0;
};
