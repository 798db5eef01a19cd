/*
 * Holds an owner's items as an ordered list of Stuff pointers, together with an owner id and a
 * capacity, and moves them to and from a binary stream. Order matters: GetAt, Equals, FindAmmoFor
 * and Sort all work on list positions, and Write keeps that order. Items are expected to be
 * non-null with unique ids. ValidContainer checks this after most changes, but only logs, so
 * callers see no failure. The copy constructor makes new items through Write and Read, while
 * TakeItemsFrom shares the other container's items.
 */
#include "game/model/items/GameContainer.h"

#include "engine/core/BaseFile.h"
#include "engine/core/Log.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/RecordStream.h"
#include "game/model/items/Stuff.h"
#include "game/model/prototypes/WeaponPrototype.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <tuple>

namespace {

// The sort key: kind, prototype id ascending, item id descending.
struct SortOrder
{
    bool operator()(const IntrusivePtr<Stuff>& a, const IntrusivePtr<Stuff>& b) const
    {
        // Putting b's id on the left sorts ids in descending order within the same kind and
        // prototype. Two items equal in all three fields count as one key, which Sort reports as
        // lost stuff.
        return std::make_tuple(a->GetKind(), a->GetPrototypeId(), b->GetId()) <
               std::make_tuple(b->GetKind(), b->GetPrototypeId(), a->GetId());
    }
};

} // namespace

GameContainer::GameContainer(uint64_t ownerId, int16_t capacity) : m_ownerId(ownerId), m_capacity(capacity) {}

GameContainer::GameContainer(BaseFile& stream)
{
    Read(stream);
}

GameContainer::GameContainer(const GameContainer& other) : RefCountedObject()
{
    // Writing the other container and reading it back gives this container its own Stuff objects
    // rather than pointers to the other's; the base is constructed fresh, not copied.
    MemoryFile file;
    other.Write(file);
    file.Seek(0, BaseFile::Begin);
    Read(file);
}

void GameContainer::Write(BaseFile& stream) const
{
    (void)ValidContainer(*this);
    // Layout: owner id, capacity, item count as int16, then each item record in list order. Read
    // expects the same order.
    stream << m_ownerId << m_capacity << static_cast<int16_t>(m_items.size());
    for (const IntrusivePtr<Stuff>& item : m_items)
        item->Write(stream, false);
}

void GameContainer::Read(BaseFile& stream)
{
    m_items.clear();
    int16_t count = 0;
    stream >> m_ownerId >> m_capacity >> count;
    for (int i = 0; i < count; ++i)
    {
        // A count larger than the number of records present stops the loop here, and the items
        // read so far are kept.
        if (!CanReadRecord(stream))
        {
            *GetLog() << LogLevel::Warning << "GameContainer: record ends after " << i << " of " << count
                      << " items" << LogEnd();
            // The message that carried the record then fails its check instead of passing with
            // fewer items than it announced.
            NoteMissingRecord(stream);
            break;
        }
        IntrusivePtr<Stuff> item = MakeIntrusive<Stuff>();
        item->Read(stream);
        m_items.push_back(item);
    }
    (void)ValidContainer(*this);
}

IntrusivePtr<Stuff> GameContainer::GetAt(int index) const
{
    if (index >= 0)
    {
        if (index >= GetCount())
            return nullptr;
        return *std::next(m_items.begin(), index);
    }
    // Walking backwards from the front passes the list's end marker first.
    const int fromEnd = -index - 1;
    // Example with 3 items: -1 is the end marker and gives null, -2 the last item and -4 the
    // first, while -5 lies past the front and gives null.
    if (fromEnd == 0 || fromEnd > GetCount())
        return nullptr;
    return *std::prev(m_items.end(), fromEnd);
}

IntrusivePtr<Stuff> GameContainer::FindStuff(uint64_t id) const
{
    for (const IntrusivePtr<Stuff>& item : m_items)
        if (item && item->GetId() == id)
            return item;
    return nullptr;
}

IntrusivePtr<Stuff> GameContainer::FindByPrototype(uint16_t prototypeId) const
{
    for (const IntrusivePtr<Stuff>& item : m_items)
        if (item && item->GetPrototypeId() == prototypeId)
            return item;
    return nullptr;
}

int GameContainer::CountPrototype(uint16_t prototypeId, int& total) const
{
    int count = 0;
    // total is reset even when no item matches. It sums the counts of the matching items, while
    // the return value counts the items.
    total = 0;
    for (const IntrusivePtr<Stuff>& item : m_items)
        if (item && item->GetPrototypeId() == prototypeId)
        {
            ++count;
            total += item->GetCount();
        }
    return count;
}

int GameContainer::GetWeight() const
{
    int weight = 0;
    for (const IntrusivePtr<Stuff>& item : m_items)
        if (item)
            weight += item->GetWeight();
    return weight;
}

IntrusivePtr<Stuff> GameContainer::FindAmmoFor(const IntrusivePtr<Stuff>& weapon) const
{
    IntrusivePtr<WeaponPrototype> prototype =
        weapon ? StuffPrototypeCast<WeaponPrototype>(weapon->GetPrototype()) : nullptr;
    if (!prototype || prototype->GetSupplyList().empty())
        return nullptr;
    const std::vector<uint16_t>& supplies = prototype->GetSupplyList();
    // The first item in container order whose prototype is in the supply list wins, whatever the
    // supply list's own order.
    for (const IntrusivePtr<Stuff>& item : m_items)
        if (item && std::find(supplies.begin(), supplies.end(), item->GetPrototypeId()) != supplies.end())
            return item;
    return nullptr;
}

bool GameContainer::Equals(const IntrusivePtr<GameContainer>& other) const
{
    if (!other || other->GetCount() != GetCount())
        return false;
    // The counts are equal, so both lists end together. Items must match pair by pair in the same
    // order, with Compare returning 4 for each pair.
    auto theirs = other->m_items.begin();
    for (const IntrusivePtr<Stuff>& mine : m_items)
    {
        const IntrusivePtr<Stuff>& item = *theirs++;
        if (!mine || !item || mine->Compare(item) != 4)
            return false;
    }
    return true;
}

void GameContainer::AddStuff(const IntrusivePtr<Stuff>& item, int position)
{
    // An empty place would break writing the container (and copying it, which writes).
    if (!item)
    {
        *GetLog() << LogLevel::Warning << "GameContainer: cannot add empty stuff. Owner ID: " << m_ownerId << LogEnd();
        return;
    }
    m_items.push_back(item);
    // A negative position leaves the item at the end. Other positions are clamped by MoveStuff,
    // and a duplicate id is only logged by the check that follows.
    if (position >= 0)
        (void)MoveStuff(item->GetId(), position);
    (void)ValidContainer(*this);
}

bool GameContainer::RemoveStuff(uint64_t id)
{
    // Only the first item with this id is removed.
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [id](const IntrusivePtr<Stuff>& item) { return item && item->GetId() == id; });
    if (it == m_items.end())
    {
        *GetLog() << LogLevel::Warning << "GameContainer: cannot remove stuff. ID: " << id << LogEnd();
        return false;
    }
    m_items.erase(it);
    return true;
}

void GameContainer::TakeItemsFrom(const GameContainer& other)
{
    if (&other == this)
        return;
    // Copies the pointers, so both containers then hold the same Stuff objects. Owner id and
    // capacity are not changed.
    m_items = other.m_items;
    (void)ValidContainer(*this);
}

bool GameContainer::MoveStuff(uint64_t id, int position)
{
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [id](const IntrusivePtr<Stuff>& item) { return item && item->GetId() == id; });
    if (it == m_items.end())
    {
        *GetLog() << LogLevel::Warning << "GameContainer: cannot move stuff. ID: " << id << LogEnd();
        return false;
    }
    IntrusivePtr<Stuff> item = *it;
    m_items.erase(it);
    // This is the count after removal, so the item ends at index position. Example: with 4 items,
    // moving the first to 2 removes it, leaves 3, and inserts it before the third, at index 2.
    const int count = GetCount();
    if (position >= count)
        m_items.push_back(item);
    else if (position <= 0)
        m_items.push_front(item);
    else
        m_items.insert(std::next(m_items.begin(), position), item);
    return true;
}

void GameContainer::Sort()
{
    if (m_items.empty())
        return;
    std::set<IntrusivePtr<Stuff>, SortOrder> sorted;
    // Null items are left out of the set, so they also make the sizes differ and stop the sort.
    for (const IntrusivePtr<Stuff>& item : m_items)
        if (item)
            sorted.insert(item);
    if (sorted.size() != m_items.size())
    {
        *GetLog() << LogLevel::Error << "Container::Sort() fail: stuff lost." << LogEnd();
        // On failure the list keeps its old order.
        return;
    }
    m_items.assign(sorted.begin(), sorted.end());
    (void)ValidContainer(*this);
}

bool ValidContainer(const GameContainer& container)
{
    const int count = container.GetCount();
    for (int i = 0; i < count; ++i)
    {
        IntrusivePtr<Stuff> item = container.GetAt(i);
        // A null entry fails the check at once.
        if (!item)
        {
            *GetLog() << LogLevel::Warning << "ValidContainer: stuff not found. index: " << i << LogEnd();
            return false;
        }
        // For each position, counts the items that share its id. The second and each later match
        // are logged, and the check stops at the first position that has duplicates.
        int matches = 0;
        for (const IntrusivePtr<Stuff>& other : container.GetItems())
        {
            if (!other || other->GetId() != item->GetId())
                continue;
            if (++matches > 1)
                *GetLog() << LogLevel::Warning << "Dublicate ID: " << other->GetId()
                          << ", proto: " << other->GetPrototypeId() << LogEnd();
        }
        if (matches > 1)
        {
            *GetLog() << LogLevel::Warning << "ValidContainer: stuff dublicate found. ID: " << item->GetId()
                      << ", proto: " << item->GetPrototypeId() << LogEnd();
            return false;
        }
    }
    return true;
}
