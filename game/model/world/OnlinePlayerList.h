#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/world/OnlinePlayer.h"

#include <map>
#include <string>

class BaseFile;

/// The players present in the current location, in name order. Order and uniqueness ignore
/// letter case: the key is the upper-cased name compared byte by byte.
class OnlinePlayerList : public RefCountedObject
{
public:
    /// An empty list.
    OnlinePlayerList() = default;
    /// A list read from the server's record (see Read).
    explicit OnlinePlayerList(BaseFile& stream);
    ~OnlinePlayerList() override = default;

    /// Empties the list, then reads the count (u16) and that many entries; an entry whose name
    /// equals one already read, ignoring case, is dropped. Stops early at the end of the stream.
    void Read(BaseFile& stream);

    /// Adds the player; false (nothing changes) when a name equal ignoring case is in the list.
    bool Insert(const IntrusivePtr<OnlinePlayer>& player);
    /// Erases the first entry (name order) whose name equals `name` exactly; false when none.
    bool Remove(const std::string& name);
    /// Puts the player in place of the entry with the same name ignoring case, or adds it.
    void Replace(const IntrusivePtr<OnlinePlayer>& player);
    /// The entry with `name` ignoring case; null when none.
    [[nodiscard]] IntrusivePtr<OnlinePlayer> Find(const std::string& name) const;

    /// The entry at a zero-based index in name order; null at or past the end. A negative index
    /// -n walks n steps backwards from the first entry through the end marker: -1 gives null,
    /// -n for n of 2 or more the (n-1)-th entry from the end.
    [[nodiscard]] IntrusivePtr<OnlinePlayer> GetAt(int index) const;
    [[nodiscard]] int GetCount() const { return static_cast<int>(m_players.size()); }
    void Clear() { m_players.clear(); }

    /// The entries by their upper-cased names.
    [[nodiscard]] const std::map<std::string, IntrusivePtr<OnlinePlayer>>& GetPlayers() const { return m_players; }

private:
    std::map<std::string, IntrusivePtr<OnlinePlayer>> m_players;
};
