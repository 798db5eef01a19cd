#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <list>

class BaseFile;
class Stuff;

/// A place that holds items: a player's storage, a unit's backpack, a trade offer, a container on
/// the battle map. Items keep their display order; the capacity is only reported (HasRoom), never
/// enforced. Consistency (every position filled, no id twice) is checked and logged by
/// ValidContainer after each change; the contents are kept whatever it finds.
///
/// Wire record: owner id (u64), capacity (i16), count (i16; 0 or below: no items), the items.
class GameContainer : public RefCountedObject
{
public:
    using Items = std::list<IntrusivePtr<Stuff>>;

    explicit GameContainer(uint64_t ownerId = 0, int16_t capacity = 0);
    /// Empty, then the record read from `stream`.
    explicit GameContainer(BaseFile& stream);
    /// A deep copy through the wire record: the items are new objects.
    GameContainer(const GameContainer& other);
    GameContainer& operator=(const GameContainer&) = delete;

    /// Checks the contents (only logs), then writes the record.
    void Write(BaseFile& stream) const;
    /// Replaces the contents with the record read from `stream`. A record cut short ends at the end
    /// of the stream: no item is read from a stream that has nothing left.
    void Read(BaseFile& stream);

    [[nodiscard]] int GetCount() const { return static_cast<int>(m_items.size()); }
    [[nodiscard]] bool HasRoom() const { return GetCount() < m_capacity; }
    [[nodiscard]] uint64_t GetOwnerId() const { return m_ownerId; }
    [[nodiscard]] int16_t GetCapacity() const { return m_capacity; }
    void SetCapacity(int16_t capacity) { m_capacity = capacity; }
    [[nodiscard]] const Items& GetItems() const { return m_items; }

    /// The item at `index` from the front; null at or past the end. A negative index -n walks n
    /// steps backwards from the first item through the list's end: -1 gives null, -n (n >= 2) the
    /// (n - 1)-th item from the end.
    [[nodiscard]] IntrusivePtr<Stuff> GetAt(int index) const;
    /// The first item with `id`; null when none.
    [[nodiscard]] IntrusivePtr<Stuff> FindStuff(uint64_t id) const;
    /// The first item of prototype `prototypeId`; null when none.
    [[nodiscard]] IntrusivePtr<Stuff> FindByPrototype(uint16_t prototypeId) const;
    /// The number of items of `prototypeId`; `total` gets the sum of their stack counts.
    [[nodiscard]] int CountPrototype(uint16_t prototypeId, int& total) const;
    /// The sum of the items' weights.
    [[nodiscard]] int GetWeight() const;
    /// The first item that a weapon `weapon` takes as ammunition; null for anything else.
    [[nodiscard]] IntrusivePtr<Stuff> FindAmmoFor(const IntrusivePtr<Stuff>& weapon) const;
    /// Same count and, position by position, items that compare fully equal.
    [[nodiscard]] bool Equals(const IntrusivePtr<GameContainer>& other) const;

    /// Appends `item` (even without room) and, with a `position` of 0 or more, moves it there. A null
    /// `item` is refused with a warning.
    void AddStuff(const IntrusivePtr<Stuff>& item, int position);
    /// Removes the item with `id`; false (warning logged) when there is none.
    bool RemoveStuff(uint64_t id);
    /// Moves the item with `id` so that it ends at `position` (0 or below: the front; past the
    /// end: the back); false (warning logged) when there is none.
    bool MoveStuff(uint64_t id, int position);
    void Clear() { m_items.clear(); }
    /// Makes this container's list the list of `other`: the same item objects, in its order (a
    /// working copy committed back). Owner id and capacity stay; the result is checked once.
    void TakeItemsFrom(const GameContainer& other);
    /// Orders the items by prototype kind, prototype id, then item id descending. Two items equal in
    /// all three leave the order as it was ("Container::Sort() fail: stuff lost." logged).
    void Sort();

private:
    uint64_t m_ownerId = 0;
    int16_t m_capacity = 0;
    Items m_items;
};

/// The consistency check: every position holds an item and no two items share an id. Each finding
/// is logged as a warning.
bool ValidContainer(const GameContainer& container);
