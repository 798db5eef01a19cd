/*
 * Fills a player entry from the stream in the server's field order.
 */
#include "game/model/world/OnlinePlayer.h"

#include "engine/core/BaseFile.h"

void OnlinePlayer::Read(BaseFile& stream)
{
    stream >> m_name >> m_level >> m_clanId >> m_maleFlag >> m_flags >> m_byteE >> m_silencedUntil;
}
