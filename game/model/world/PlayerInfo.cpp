/*
 * Holds the full record of one player: a local default from the constructor, the server's record
 * through Read, and an in-place copy through CopyFrom. The order of extractions in Read is the
 * wire layout; the extra value sits behind a flag byte and otherwise keeps the value it had
 * before.
 */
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
    // Block D is read as 14 raw bytes, without any byte-order conversion.
    stream.Read(block.data(), kBlockDSize);
    m_blockD = block;
    for (uint64_t& unitId : m_unitIds)
        stream >> unitId;
    stream >> m_rights >> m_currentArea >> m_clanId >> m_money >> m_name >> m_maleFlag >> m_level >> m_experience
        >> m_valueB >> m_silencedUntil >> m_unitsKilled >> m_unitsLost >> m_damageTaken >> m_damageGiven
        >> m_gamesWon >> m_gamesLost >> m_valueC;
    uint8_t extraFollows = 0;
    stream >> extraFollows;
    // With a 0 flag byte the extra value keeps the one from the constructor or from an earlier
    // Read.
    if (extraFollows != 0)
        stream >> m_extraValue;
}

void PlayerInfo::CopyFrom(const PlayerInfo& other)
{
    // Only the members are assigned, so the reference count held by the RefCountedObject base
    // stays as it was.
    m_extraValue = other.m_extraValue;
    m_id = other.m_id;
    m_unitIds = other.m_unitIds;
    m_rights = other.m_rights;
    m_currentArea = other.m_currentArea;
    m_clanId = other.m_clanId;
    m_money = other.m_money;
    m_maleFlag = other.m_maleFlag;
    m_name = other.m_name;
    m_experience = other.m_experience;
    m_level = other.m_level;
    m_valueB = other.m_valueB;
    m_silencedUntil = other.m_silencedUntil;
    m_unitsKilled = other.m_unitsKilled;
    m_unitsLost = other.m_unitsLost;
    m_gamesWon = other.m_gamesWon;
    m_gamesLost = other.m_gamesLost;
    m_damageTaken = other.m_damageTaken;
    m_damageGiven = other.m_damageGiven;
    m_valueC = other.m_valueC;
    m_blockD = other.m_blockD;
}

bool PlayerInfo::HasUnit(uint64_t unitId) const
{
    return std::find(m_unitIds.begin(), m_unitIds.end(), unitId) != m_unitIds.end();
}

uint64_t PlayerInfo::GetUnitId(int index) const
{
    // Indexes outside 0..2, such as 3 or -1, give 0, the same as a slot without a unit.
    return index >= 0 && index < kSquadSize ? m_unitIds[static_cast<size_t>(index)] : 0;
}
