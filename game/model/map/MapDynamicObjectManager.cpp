/*
 * Keeps the battle's list of dynamic map objects in step with the lists the server sends, and
 * works out from it which cells the own side sees. Update is the main path. It drops duplicate
 * records and takes over changed own objects. It then rebuilds the zone grid through the map while
 * that grid is marked dirty, takes over foreign objects only where the grid shows them, and
 * finally drops watched objects that are out of sight. Every stored object is a copy made by Add,
 * so the list never holds a received record itself. IsSeen is false until the first RebuildZones
 * has built a grid.
 */
#include "game/model/map/MapDynamicObjectManager.h"

#include "engine/core/Log.h"
#include "engine/core/Matrix.h"
#include "game/model/names/GameNames.h"

#include <algorithm>
#include <set>

namespace {

/// The received list with only the last record of each identified object (kind not 0): two records
/// of one door in one message would otherwise replace each other for ever.
MapDynamicObjectManager::ObjectList LastRecordPerId(const MapDynamicObjectManager::ObjectList& received)
{
    // Walking the list backwards with a set of ids keeps the last record of each id. Records of
    // kind kKindPlain all pass, whatever their id. Example: [door 5 open, wall 7, door 5 closed]
    // keeps door 5 closed and wall 7, then skips door 5 open.
    MapDynamicObjectManager::ObjectList result;
    std::set<uint64_t> seen;
    for (auto it = received.rbegin(); it != received.rend(); ++it)
    {
        const MapDynamicObject& object = **it;
        // insert reports false in `second` when the id was already met, that is, when a later
        // record of it is already kept.
        if (object.GetKind() != MapDynamicObject::kKindPlain && !seen.insert(object.GetId()).second)
            continue;
        result.push_back(*it);
    }
    // The list was built backwards, so reversing it restores the received order of the kept
    // records.
    std::reverse(result.begin(), result.end());
    return result;
}

} // namespace

MapDynamicObjectManager::MapDynamicObjectManager(uint8_t ownSide, IntrusivePtr<Map> map,
                                                 const ObjectList& initialObjects)
    : m_map(std::move(map)), m_ownSide(ownSide)
{
    // m_zonesDirty starts true, so the first Update rebuilds the zones even when nothing is taken
    // over.
    for (const IntrusivePtr<MapDynamicObject>& object : initialObjects)
        Add(*object);
}

void MapDynamicObjectManager::Add(const MapDynamicObject& object)
{
    m_objects.push_back(MakeIntrusive<MapDynamicObject>(object));
}

IntrusivePtr<MapDynamicObject> MapDynamicObjectManager::Find(uint64_t id) const
{
    // This is a linear scan and the first match wins, so a later object with the same id is never
    // returned.
    for (const IntrusivePtr<MapDynamicObject>& object : m_objects)
        if (object->GetId() == id)
            return object;
    return nullptr;
}

bool MapDynamicObjectManager::DelObjectByTypeAndID(uint64_t id)
{
    // Only the first object with the id is removed; any later one with the same id stays.
    const auto found = std::find_if(m_objects.begin(), m_objects.end(),
                                    [id](const IntrusivePtr<MapDynamicObject>& object) { return object->GetId() == id; });
    if (found == m_objects.end())
    {
        *GetLog() << LogLevel::Warning << "MapDynamicObjectManager::DelObjectByTypeAndID: object not found. ID: " << id
                  << LogEnd();
        return false;
    }
    m_objects.erase(found);
    return true;
}

void MapDynamicObjectManager::RebuildZones()
{
    // Sources are cleared first so the grid reflects only the objects stored now.
    m_map->ClearZoneSources();
    for (const IntrusivePtr<MapDynamicObject>& object : m_objects)
        if (object->GetRadius() > 0.1f && object->GetState() >= 0 && (m_ownSide == 0 || IsOwn(*object)))
            m_map->AddZoneSource(object->GetCell(), object->GetRadius(), object->GetPower());
    // The grid is built from the sources just added plus m_visibilityAreas.
    m_zonesDirty = false;
    m_zoneGrid = m_map->BuildZoneGrid(m_visibilityAreas);
}

bool MapDynamicObjectManager::IsSeen(const MapDynamicObject& object) const
{
    // A null grid or a cell outside it means not seen. Example: a grid value of 3 sees a threshold
    // of 2 or 3 but not 4.
    return m_zoneGrid && m_zoneGrid->IsInside(object.GetCell()) &&
           m_zoneGrid->At(object.GetCell()) >= static_cast<int32_t>(object.GetThreshold());
}

void MapDynamicObjectManager::Replace(const IntrusivePtr<MapDynamicObject>& stored, const MapDynamicObject& object)
{
    // The stored object is matched by pointer identity, and the copy is appended even when it was
    // not found, so a replaced object moves to the end of the list.
    const auto found = std::find(m_objects.begin(), m_objects.end(), stored);
    if (found != m_objects.end())
        m_objects.erase(found);
    Add(object);
}

bool MapDynamicObjectManager::IsWatched(const MapDynamicObject& object) const
{
    // Traps and units are always watched. A container is watched only when its map item's
    // prototype is the temporary container. Any other kind, or a missing item or prototype, is not
    // watched.
    if (object.GetKind() == MapDynamicObject::kKindTrap || object.GetKind() == MapDynamicObject::kKindUnit)
        return true;
    if (object.GetKind() != MapDynamicObject::kKindContainer)
        return false;
    const IntrusivePtr<MapItem> item = m_map->FindItemById(object.GetId());
    return item && item->GetPrototype() && item->GetPrototype()->GetName() == GameNames::kTemporaryContainerName;
}

void MapDynamicObjectManager::Update(const ObjectList& receivedList, ObjectList* changes)
{
    // With duplicates gone, no id is taken over twice in one pass.
    const ObjectList received = LastRecordPerId(receivedList);
    auto report = [changes](const IntrusivePtr<MapDynamicObject>& object) {
        if (changes)
            changes->push_back(object);
    };

    for (const IntrusivePtr<MapDynamicObject>& r : received)
    {
        // The first pass takes over own objects without a sight check, since they set the sight.
        if (!IsOwn(*r))
            continue;
        const IntrusivePtr<MapDynamicObject> m = Find(r->GetId());
        // Unchanged records neither dirty the zones nor get reported.
        if (m && m->Equals(*r))
            continue;
        if (m)
            Replace(m, *r);
        else
            Add(*r);
        m_zonesDirty = true;
        report(r);
    }

    // A foreign door taken over below can change what is seen, so the zones are rebuilt and the
    // foreign pass runs again while a door changes.
    while (m_zonesDirty)
    {
        RebuildZones();
        // With nothing stored, the rebuild has already cleared the dirty flag, so this ends the
        // loop.
        if (m_objects.empty())
            continue;
        for (const IntrusivePtr<MapDynamicObject>& r : received)
        {
            if (IsOwn(*r))
                continue;
            const IntrusivePtr<MapDynamicObject> m = Find(r->GetId());
            // Only foreign objects already stored and changed are taken over, and only when seen.
            // Units are taken over even unseen; the last loop then hides them.
            if (!m || m->Equals(*r) || !(IsSeen(*r) || r->GetKind() == MapDynamicObject::kKindUnit))
                continue;
            Replace(m, *r);
            report(r);
            if (r->GetKind() == MapDynamicObject::kKindDoor)
                m_zonesDirty = true;
        }
    }

    // New foreign objects are added only when the latest grid shows them; unseen new ones are
    // ignored.
    for (const IntrusivePtr<MapDynamicObject>& r : received)
        if (!IsOwn(*r) && !Find(r->GetId()) && IsSeen(*r))
        {
            Add(*r);
            report(r);
        }

    // The copy is iterated because the loop erases from m_objects.
    const ObjectList snapshot = m_objects;
    for (const IntrusivePtr<MapDynamicObject>& o : snapshot)
    {
        if (!IsWatched(*o))
            continue;
        const bool inside = m_zoneGrid && m_zoneGrid->IsInside(o->GetCell());
        // Objects outside the grid are hidden even when they are own.
        if (inside && (IsSeen(*o) || IsOwn(*o)))
            continue;
        // A unit is moved to the hidden cell and other kinds get the hidden state. The stored
        // object is changed, reported and then dropped from the list.
        if (o->GetKind() == MapDynamicObject::kKindUnit)
            o->SetCell(MapDynamicObject::kHiddenCell);
        else
            o->SetState(MapDynamicObject::kHiddenState);
        report(o);
        const auto found = std::find(m_objects.begin(), m_objects.end(), o);
        if (found != m_objects.end())
            m_objects.erase(found);
    }
}
