/*
 * Keeps the online players in a map keyed by the upper-cased name, filled from a server record or
 * edited one entry at a time. Insert, Replace and Find all build the key with ToUpper, so they
 * agree about case; Remove compares stored names exactly instead.
 */
#include "game/model/world/OnlinePlayerList.h"

#include "engine/core/BaseFile.h"
#include "engine/core/StringConversions.h"
#include "engine/core/RecordStream.h"

#include <iterator>

OnlinePlayerList::OnlinePlayerList(BaseFile& stream)
{
    Read(stream);
}

void OnlinePlayerList::Read(BaseFile& stream)
{
    // Clearing first means a stream that ends early leaves only the entries read so far.
    m_players.clear();
    uint16_t count = 0;
    stream >> count;
    ReadRecords<OnlinePlayer>(stream, count, [this](const IntrusivePtr<OnlinePlayer>& player) { Insert(player); });
}

bool OnlinePlayerList::Insert(const IntrusivePtr<OnlinePlayer>& player)
{
    if (!player)
        return false;
    // emplace leaves an existing entry under the same key in place, and the bool of the returned
    // pair reports whether anything was added.
    return m_players.emplace(ToUpper(player->GetName()), player).second;
}

bool OnlinePlayerList::Remove(const std::string& name)
{
    // A linear scan, because the exact name is not the key: removing "bob" does not touch an entry
    // named "Bob".
    for (auto it = m_players.begin(); it != m_players.end(); ++it)
        if (it->second->GetName() == name)
        {
            m_players.erase(it);
            return true;
        }
    return false;
}

void OnlinePlayerList::Replace(const IntrusivePtr<OnlinePlayer>& player)
{
    if (!player)
        return;
    // By the key: an entry spelled differently is the same player and must make way.
    m_players.insert_or_assign(ToUpper(player->GetName()), player);
}

IntrusivePtr<OnlinePlayer> OnlinePlayerList::Find(const std::string& name) const
{
    const auto it = m_players.find(ToUpper(name));
    return it != m_players.end() ? it->second : nullptr;
}

IntrusivePtr<OnlinePlayer> OnlinePlayerList::GetAt(int index) const
{
    const int count = GetCount();
    if (index >= 0)
        return index < count ? std::next(m_players.begin(), index)->second : nullptr;
    // Stepping back from the first entry passes the end marker first.
    const int fromEnd = -index - 1;
    // With 3 entries: -1 gives fromEnd 0 and null, -2 gives the last entry, -4 the first, and -5
    // null.
    if (fromEnd == 0 || fromEnd > count)
        return nullptr;
    return std::prev(m_players.end(), fromEnd)->second;
}
