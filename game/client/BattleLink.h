#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

class Command;
class GameContainer;
class PlayerInfo;
class ShopAssortment;
class Unit;

/// What the game client and the request senders need of the battle game, which keeps the own
/// player's data in and out of battles and plays the battle messages: its active flag and command
/// queue, the turn, the own player and squad, and the units on the battle map.
///
/// A seam until the battle game exists: the battle game takes this state over (and plays the
/// queue); the handlers that receive the player's data fill the own player and squad here.
class BattleLink : public Singleton<BattleLink>
{
public:
    static constexpr int kSquadSize = 3;

    /// True while a battle runs: battle messages (200..223) are queued instead of dispatched.
    [[nodiscard]] bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    /// Appends a received battle message; the battle game plays the queue in order.
    void QueueCommand(const IntrusivePtr<Command>& command);
    /// Removes and returns the oldest queued message, or null.
    [[nodiscard]] IntrusivePtr<Command> PopCommand();
    [[nodiscard]] size_t GetQueueSize() const { return m_queue.size(); }
    /// Id 0: the queue holds a message; otherwise a queued message has that id.
    [[nodiscard]] bool HasQueuedCommand(int16_t id) const;

    /// The player whose turn it is (0: nobody, or the own end of turn was sent).
    [[nodiscard]] uint64_t GetCurrentTurnPlayer() const { return m_currentTurnPlayer; }
    void SetCurrentTurnPlayer(uint64_t playerId) { m_currentTurnPlayer = playerId; }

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

    /// A unit on the battle map: alive or not, and its action points (both counters together).
    void SetBattleUnit(uint64_t unitId, bool alive, int actionPoints);
    void ClearBattleUnits() { m_battleUnits.clear(); }
    /// The unit is on the battle map and alive; `actionPoints` then gets its points.
    [[nodiscard]] bool FindLiveBattleUnit(uint64_t unitId, int& actionPoints) const;

    /// The battle's start data: the body of message 204, unread, for the battle start to read;
    /// null before the first battle.
    [[nodiscard]] const IntrusivePtr<Command>& GetStartData() const { return m_startData; }
    void SetStartData(IntrusivePtr<Command> command);

    /// The result record of the last battle (message 202), read by the game finish screen.
    static constexpr int kBattleResultSize = 28;
    using BattleResultRecord = std::array<uint8_t, kBattleResultSize>;
    [[nodiscard]] const BattleResultRecord& GetBattleResult() const { return m_battleResult; }
    void SetBattleResult(const BattleResultRecord& result) { m_battleResult = result; }
    /// Refreshes the lobby's player panel when the lobby screen stands; installed by that screen.
    std::function<void()> m_updatePlayerPanel;

    /// Drops the queue and the battle state (active flag, turn, battle units); the own data stays.
    void ResetBattle();

private:
    friend Singleton<BattleLink>;
    BattleLink();
    ~BattleLink();

    struct BattleUnitState
    {
        bool alive = false;
        int actionPoints = 0;
    };

    bool m_active = false;
    std::deque<IntrusivePtr<Command>> m_queue;
    uint64_t m_currentTurnPlayer = 0;
    uint64_t m_ownPlayerId = 0;
    std::string m_ownPlayerName;
    IntrusivePtr<GameContainer> m_storage;
    std::array<IntrusivePtr<Unit>, kSquadSize> m_units;
    std::array<IntrusivePtr<GameContainer>, kSquadSize> m_containers;
    IntrusivePtr<PlayerInfo> m_ownPlayerInfo;
    IntrusivePtr<Command> m_startData;
    BattleResultRecord m_battleResult{};
    IntrusivePtr<ShopAssortment> m_assortment;
    bool m_hasAssortment = false;
    uint32_t m_assortmentValue = 0;
    std::map<uint64_t, BattleUnitState> m_battleUnits;
};
