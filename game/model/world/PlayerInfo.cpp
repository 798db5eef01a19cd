#include "game/model/world/PlayerInfo.h"

#include "engine/core/BaseFile.h"

#include <algorithm>

PlayerInfo::PlayerInfo(uint64_t extraValue, const std::string& name, uint8_t maleFlag)
    : m_extraValue(extraValue), m_maleFlag(maleFlag), m_name(name)
{
    // The third little-endian 16-bit word of the block.
    m_blockD[4] = 50;
}

void PlayerInfo::Read(BaseFile& stream)
{
    stream >> m_id;
    BlockD block{};
    stream.Read(block.data(), kBlockDSize);
    m_blockD = block;
    for (uint64_t& unitId : m_unitIds)
        stream >> unitId;
    stream >> m_rights >> m_currentArea >> m_clanId >> m_money >> m_name >> m_maleFlag >> m_level >> m_experience
        >> m_valueB >> m_silencedUntil >> m_unitsKilled >> m_unitsLost >> m_damageTaken >> m_damageGiven
        >> m_gamesWon >> m_gamesLost >> m_valueC;
    uint8_t extraFollows = 0;
    stream >> extraFollows;
    if (extraFollows != 0)
        stream >> m_extraValue;
}

bool PlayerInfo::HasUnit(uint64_t unitId) const
{
    return std::find(m_unitIds.begin(), m_unitIds.end(), unitId) != m_unitIds.end();
}

uint64_t PlayerInfo::GetUnitId(int index) const
{
    return index >= 0 && index < kSquadSize ? m_unitIds[static_cast<size_t>(index)] : 0;
}
