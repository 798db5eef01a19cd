#pragma once

#include "game/model/world/GameInfo.h"
#include "game/model/world/PreGameSlots.h"

#include <cstdint>
#include <string>

/// What the pre-game room knows of itself, apart from its components: the server's last records,
/// the local player's role, the counts behind the ready and start rules, and the creator's settings
/// change that is still to be sent.
///
/// A settings change is sent 800 quiet milliseconds after the creator's last click. Records the
/// server sends in between still carry its old settings; the pending game type and turn time are
/// laid over each of them until the update has gone, so neither the screen nor the update that
/// follows falls back to the server's old values. Times are the caller's clock in milliseconds.
class PreGameRoomState
{
public:
    static constexpr uint64_t kUpdateDelayMs = 800;
    static constexpr int32_t kTurnTimeStepMs = 20000;
    static constexpr int kTeamSize = 5;

    /// A request the creator's slot work asks for.
    struct SlotRequest
    {
        enum Kind
        {
            None,
            /// MovePlayer: from `slot` to `target`.
            Move,
            /// SetSlotClosed: `slot`, `closed` when it is closed now (the request opens it).
            CloseOrOpen,
        };
        Kind kind = None;
        int slot = -1;
        int target = -1;
        bool closed = false;
    };

    /// The counts over the occupied slots and what follows from them.
    struct Counts
    {
        int players = 0;
        int notReady = 0;
        int team1 = 0;
        int team2 = 0;
        /// Fewer than two players, or in a team game a team without a player.
        bool tooFewPlayers = true;
        /// Everybody ready (the creator included) and enough players.
        bool canStart = false;
    };

    /// Takes the server's records; a pending change is laid over them while the local player is
    /// still the creator and dropped otherwise.
    void SetRecords(const GameInfo& game, const PreGameSlots& slots, const std::string& localName);

    [[nodiscard]] const GameInfo& GetGame() const { return m_game; }
    [[nodiscard]] const PreGameSlots& GetSlots() const { return m_slots; }
    [[nodiscard]] bool IsCreator() const { return m_isCreator; }
    /// All players in one list, no teams (game type 1).
    [[nodiscard]] bool IsOneList() const { return m_game.gameType == 1; }

    /// A slot holding a player; a slot counted occupied without one draws and acts as empty.
    [[nodiscard]] bool IsOccupied(int slot) const;
    /// The last slot holding the game's creator, -1 when none does.
    [[nodiscard]] int FindCreatorSlot() const;
    [[nodiscard]] Counts Count() const;

    /// The creator's type click: 0 and 1 swap. Nothing for another player.
    void ToggleGameType(uint64_t now);
    /// The creator's time click: up (raise) or down by 20 s, within 40..120 s. Nothing for another
    /// player.
    void StepTurnTime(bool raise, uint64_t now);

    /// The slot whose player the creator has picked up, -1 for none.
    [[nodiscard]] int GetPickedSlot() const { return m_pickedSlot; }
    /// The creator's press on a slot: places a picked-up player (a move when the slot is another
    /// one), picks a player up, or closes or opens an unoccupied slot. Nothing for another player.
    [[nodiscard]] SlotRequest PressSlot(int slot);
    /// The creator's right click: with nothing picked up, a player in a team game goes to the
    /// other team; an unoccupied slot, or any slot in a one-list game, closes or opens.
    [[nodiscard]] SlotRequest RightClickSlot(int slot) const;
    /// The move of a player to the first empty slot of the other team (closed ones are skipped).
    [[nodiscard]] SlotRequest MoveToOtherTeam(int slot) const;
    void DropPickedSlot() { m_pickedSlot = -1; }

    /// The game record to send when the creator's last change has been quiet long enough; the
    /// pending change is then gone. False while nothing is due.
    [[nodiscard]] bool TakeDueUpdate(uint64_t now, GameInfo& update);
    [[nodiscard]] bool HasPendingUpdate() const { return m_pendingSince != 0; }

private:
    /// Shows a settings change at once: every other player's ready mark goes, since the server
    /// clears them too when the settings change, and the update is (re)timed.
    void ApplySettingsChange(uint64_t now);
    void LayPendingOver();

    [[nodiscard]] SlotRequest CloseOrOpen(int slot) const;

    GameInfo m_game;
    PreGameSlots m_slots;
    int m_pickedSlot = -1;
    bool m_isCreator = false;
    /// When the last settings change was made; 0 while nothing waits to be sent.
    uint64_t m_pendingSince = 0;
    int32_t m_pendingType = 0;
    int32_t m_pendingTurnTime = GameInfo::kDefaultTurnTime;
};
