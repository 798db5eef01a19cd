/*
 * Keeps the pre-game room's model apart from its components. SetRecords takes each server record,
 * ToggleGameType and StepTurnTime change the settings locally and time a pending update, and
 * TakeDueUpdate hands the record back once the delay has passed. The slot methods turn the
 * creator's clicks into SlotRequest values for the caller to send, while m_pickedSlot carries a
 * pick-up from one call to the next. A slot state of 1 is read as taken, -1 as closed and 0 as
 * empty.
 */
#include "game/screens/PreGameRoomState.h"

#include <algorithm>

void PreGameRoomState::SetRecords(const GameInfo& game, const PreGameSlots& slots, const std::string& localName)
{
    // A pick-up lasts while the same player stays in the slot.
    if (m_pickedSlot >= 0)
    {
        // This must run before the records are replaced below, since "before" reads the old slot
        // record.
        const IntrusivePtr<OnlinePlayer>& before = m_slots.players[static_cast<size_t>(m_pickedSlot)];
        const IntrusivePtr<OnlinePlayer>& after = slots.players[static_cast<size_t>(m_pickedSlot)];
        // Compared by name: a slot refilled by another player ends the pick-up, so a later press
        // does not move someone the creator never picked.
        const bool stays = slots.GetSlotState(m_pickedSlot) == 1 && before && after &&
                           before->GetName() == after->GetName();
        if (!stays)
            m_pickedSlot = -1;
    }
    m_game = game;
    m_slots = slots;
    // Any stored type but 0 means one list.
    if (m_game.gameType != 0)
        m_game.gameType = 1;
    // The creator is the player whose name is the game's firstText.
    m_isCreator = m_game.firstText == localName;
    if (!m_isCreator)
    {
        // Once the local player is no longer the creator, any pending change and any pick-up go,
        // and LayPendingOver leaves the server's record as it came.
        m_pendingSince = 0;
        m_pickedSlot = -1;
    }
    // Example: the creator raises the turn time to 80 s at t = 1000; a record arriving at t = 1500
    // still carries the old time and is shown with 80 s until the update is taken after t = 1800.
    LayPendingOver();
}

bool PreGameRoomState::IsOccupied(int slot) const
{
    return m_slots.GetSlotState(slot) == 1 && m_slots.players[static_cast<size_t>(slot)];
}

int PreGameRoomState::FindCreatorSlot() const
{
    int found = -1;
    // The scan runs to the end, so the last matching slot wins.
    for (int slot = 0; slot < PreGameSlots::kSlotCount; ++slot)
        if (IsOccupied(slot) && m_slots.players[static_cast<size_t>(slot)]->GetName() == m_game.firstText)
            found = slot;
    return found;
}

PreGameRoomState::Counts PreGameRoomState::Count() const
{
    Counts counts;
    for (int slot = 0; slot < PreGameSlots::kSlotCount; ++slot)
    {
        if (!IsOccupied(slot))
            continue;
        ++counts.players;
        if (m_slots.slotBytes[static_cast<size_t>(slot)] == 0)
            ++counts.notReady;
        // Slots below kTeamSize count as team 1, the rest as team 2; in a one-list game only the
        // player count matters.
        ++(slot < kTeamSize ? counts.team1 : counts.team2);
    }
    // Example: three players, all in team 1, in a team game leave team2 at 0 and so too few; in
    // one list the same three may start once all are ready.
    counts.tooFewPlayers = counts.players < 2 || (!IsOneList() && (counts.team1 == 0 || counts.team2 == 0));
    counts.canStart = counts.notReady == 0 && !counts.tooFewPlayers;
    return counts;
}

void PreGameRoomState::ToggleGameType(uint64_t now)
{
    if (!m_isCreator)
        return;
    m_game.gameType = m_game.gameType == 0 ? 1 : 0;
    ApplySettingsChange(now);
}

void PreGameRoomState::StepTurnTime(bool raise, uint64_t now)
{
    if (!m_isCreator)
        return;
    const int32_t step = raise ? kTurnTimeStepMs : -kTurnTimeStepMs;
    // At a limit the clamp keeps the time where it is, yet the change is still retimed and the
    // ready marks still clear.
    m_game.turnTime = std::clamp(m_game.turnTime + step, GameInfo::kMinTurnTime, GameInfo::kMaxTurnTime);
    ApplySettingsChange(now);
}

void PreGameRoomState::ApplySettingsChange(uint64_t now)
{
    const int creatorSlot = FindCreatorSlot();
    // Every ready mark but the creator's is cleared; when no slot holds the creator (-1), all are
    // cleared.
    for (int slot = 0; slot < PreGameSlots::kSlotCount; ++slot)
        if (slot != creatorSlot)
            m_slots.slotBytes[static_cast<size_t>(slot)] = 0;
    // A snapshot that LayPendingOver lays over later server records.
    m_pendingType = m_game.gameType;
    m_pendingTurnTime = m_game.turnTime;
    // A clock standing at 0 would read as nothing pending.
    m_pendingSince = std::max<uint64_t>(now, 1);
}

void PreGameRoomState::LayPendingOver()
{
    if (m_pendingSince == 0)
        return;
    m_game.gameType = m_pendingType;
    m_game.turnTime = m_pendingTurnTime;
}

bool PreGameRoomState::TakeDueUpdate(uint64_t now, GameInfo& update)
{
    // Due only strictly after the delay: set at 1000, the update goes at the first call with now
    // at 1801 or later. Each new click moves the start.
    if (m_pendingSince == 0 || now <= m_pendingSince + kUpdateDelayMs)
        return false;
    m_pendingSince = 0;
    update = m_game;
    return true;
}

PreGameRoomState::SlotRequest PreGameRoomState::CloseOrOpen(int slot) const
{
    SlotRequest request;
    request.kind = SlotRequest::CloseOrOpen;
    request.slot = slot;
    // closed is true for a closed slot, so the request opens it; a slot in any other state is
    // asked to close.
    request.closed = m_slots.GetSlotState(slot) == -1;
    return request;
}

PreGameRoomState::SlotRequest PreGameRoomState::PressSlot(int slot)
{
    if (!m_isCreator || !PreGameSlots::IsValidIndex(slot))
        return {};
    // With a player picked up, any press puts him down: another slot yields a Move, his own slot
    // only drops him.
    if (m_pickedSlot >= 0)
    {
        SlotRequest request;
        if (slot != m_pickedSlot)
            request = {SlotRequest::Move, m_pickedSlot, slot, false};
        m_pickedSlot = -1;
        return request;
    }
    if (IsOccupied(slot))
    {
        // In one list the creator has no other place to go.
        if (!(IsOneList() && slot == FindCreatorSlot()))
            m_pickedSlot = slot;
        return {};
    }
    // An unoccupied slot toggles closed.
    return CloseOrOpen(slot);
}

PreGameRoomState::SlotRequest PreGameRoomState::RightClickSlot(int slot) const
{
    // Nothing happens while a player is picked up; the screen drops the pick-up on the right
    // button's release instead.
    if (!m_isCreator || !PreGameSlots::IsValidIndex(slot) || m_pickedSlot >= 0)
        return {};
    if (IsOccupied(slot) && !IsOneList())
        return MoveToOtherTeam(slot);
    return CloseOrOpen(slot);
}

PreGameRoomState::SlotRequest PreGameRoomState::MoveToOtherTeam(int slot) const
{
    if (!m_isCreator || IsOneList() || !IsOccupied(slot))
        return {};
    // Example: slot 3 (team 1) searches 5..9 and slot 7 searches 0..4; the first slot in state 0
    // wins, closed and taken ones are skipped, and a full team yields None.
    const int first = slot < kTeamSize ? kTeamSize : 0;
    for (int target = first; target < first + kTeamSize; ++target)
        if (m_slots.GetSlotState(target) == 0)
            return {SlotRequest::Move, slot, target, false};
    return {};
}
