#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"

#include <array>
#include <cstdint>
#include <deque>

class Command;

/// The battle's state that the game client and the request senders need: the active flag, the
/// queue of received battle messages, whose turn it is, the start data of the next battle and the
/// result of the last one. The battle game plays the queue; the own player's records are
/// `OwnPlayerData`.
class BattleLink : public Singleton<BattleLink>
{
public:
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

    /// The battle's start data: the body of message 204, unread, for the battle start to read;
    /// null before the first battle.
    [[nodiscard]] const IntrusivePtr<Command>& GetStartData() const { return m_startData; }
    void SetStartData(IntrusivePtr<Command> command);

    /// The result record of the last battle (message 202), read by the game finish screen.
    static constexpr int kBattleResultSize = 28;
    using BattleResultRecord = std::array<uint8_t, kBattleResultSize>;
    [[nodiscard]] const BattleResultRecord& GetBattleResult() const { return m_battleResult; }
    void SetBattleResult(const BattleResultRecord& result) { m_battleResult = result; }

    /// Drops the queue and the battle state (active flag, turn); the start data and the result stay.
    void ResetBattle();

private:
    friend Singleton<BattleLink>;
    BattleLink();
    ~BattleLink();

    bool m_active = false;
    std::deque<IntrusivePtr<Command>> m_queue;
    uint64_t m_currentTurnPlayer = 0;
    IntrusivePtr<Command> m_startData;
    BattleResultRecord m_battleResult{};
};
