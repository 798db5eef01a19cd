#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/world/GameParticipant.h"

#include <cstdint>
#include <vector>

class BaseFile;

/// The players of a running battle in the order the server sent them.
class GameParticipantList : public RefCountedObject
{
public:
    GameParticipantList() = default;
    /// A list read from the server's record (see Read).
    explicit GameParticipantList(BaseFile& stream);
    ~GameParticipantList() override = default;

    /// Empties the list, then reads the count (i32) and that many participants; a count of 0 or
    /// below reads nothing. Stops early at the end of the stream.
    void Read(BaseFile& stream);

    /// The first participant whose player has `playerId`; null when none.
    [[nodiscard]] IntrusivePtr<GameParticipant> FindByPlayer(uint64_t playerId) const;
    /// The first participant with `unitId` in his squad; null when none.
    [[nodiscard]] IntrusivePtr<GameParticipant> FindByUnit(uint64_t unitId) const;
    /// Sets the participant's state value to 0; false when no participant has that player.
    bool ClearField(uint64_t playerId);
    /// Removes the participant; false when none has that player.
    bool Remove(uint64_t playerId);
    /// The participants of `team` in list order; every participant for team 0.
    [[nodiscard]] std::vector<IntrusivePtr<GameParticipant>> FilterByTeam(int team) const;

    /// Adds a participant at the end.
    void Add(const IntrusivePtr<GameParticipant>& participant) { m_participants.push_back(participant); }
    [[nodiscard]] const std::vector<IntrusivePtr<GameParticipant>>& GetParticipants() const { return m_participants; }

private:
    std::vector<IntrusivePtr<GameParticipant>> m_participants;
};
