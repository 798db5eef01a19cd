/*
 * Holds a battle's participants read from the server, and looks them up by player id or by a unit
 * of the player's squad. ClearField, Remove and FilterByTeam act on the same list.
 */
#include "game/model/world/GameParticipantList.h"

#include "engine/core/BaseFile.h"
#include "engine/core/RecordStream.h"

#include <algorithm>

GameParticipantList::GameParticipantList(BaseFile& stream)
{
    Read(stream);
}

void GameParticipantList::Read(BaseFile& stream)
{
    // Read replaces the list; it never appends to earlier contents.
    m_participants.clear();
    int32_t count = 0;
    stream >> count;
    ReadRecords<GameParticipant>(stream, count, [this](const IntrusivePtr<GameParticipant>& participant) {
        m_participants.push_back(participant);
    });
}

IntrusivePtr<GameParticipant> GameParticipantList::FindByPlayer(uint64_t playerId) const
{
    for (const IntrusivePtr<GameParticipant>& participant : m_participants)
        if (participant->GetPlayer() && participant->GetPlayer()->GetId() == playerId)
            return participant;
    return nullptr;
}

IntrusivePtr<GameParticipant> GameParticipantList::FindByUnit(uint64_t unitId) const
{
    for (const IntrusivePtr<GameParticipant>& participant : m_participants)
        if (participant->GetPlayer() && participant->GetPlayer()->HasUnit(unitId))
            return participant;
    return nullptr;
}

bool GameParticipantList::ClearField(uint64_t playerId)
{
    const IntrusivePtr<GameParticipant> participant = FindByPlayer(playerId);
    if (!participant)
        return false;
    // Only the remaining turn time is reset; the participant stays in the list.
    participant->SetRemainingTurnTime(0);
    return true;
}

bool GameParticipantList::Remove(uint64_t playerId)
{
    // Only the first participant matching the player id is erased; any later duplicates remain.
    const auto it = std::find_if(m_participants.begin(), m_participants.end(), [&](const auto& participant) {
        return participant->GetPlayer() && participant->GetPlayer()->GetId() == playerId;
    });
    if (it == m_participants.end())
        return false;
    m_participants.erase(it);
    return true;
}

std::vector<IntrusivePtr<GameParticipant>> GameParticipantList::FilterByTeam(int team) const
{
    std::vector<IntrusivePtr<GameParticipant>> result;
    for (const IntrusivePtr<GameParticipant>& participant : m_participants)
        if (team == 0 || participant->GetTeam() == team)
            result.push_back(participant);
    return result;
}
