/*
 * Reads one participant record in wire order, building a fresh player record every time and
 * zeroing the extra block unless its flag byte is set.
 */
#include "game/model/world/GameParticipant.h"

#include "engine/core/BaseFile.h"

void GameParticipant::Read(BaseFile& stream)
{
    stream >> m_byteK >> m_team >> m_byteL >> m_remainingTurnTime >> m_connectionState >> m_byteN;
    m_player = MakeIntrusive<PlayerInfo>(0, std::string(), 1);
    m_player->Read(stream);
    uint8_t extraFollows = 0;
    stream >> extraFollows;
    ExtraBlock block{};
    if (extraFollows != 0)
        stream.Read(block.data(), kExtraBlockSize);
    // Assigning the zeroed block on a zero flag clears data left over from an earlier Read.
    m_extraBlock = block;
}
