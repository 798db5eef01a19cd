#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapDynamicObject.h"

#include <cstdint>
#include <vector>

class Matrix;

/// The battle's record of the dynamic map objects: merges each list the server sends into what it
/// knows, keeps the zone grid (the cells the own side sees, from the view radius and power of its own
/// objects) up to date, hides foreign units, traps and bags that leave sight, and reports changes.
class MapDynamicObjectManager : public RefCountedObject
{
public:
    using ObjectList = std::vector<IntrusivePtr<MapDynamicObject>>;

    /// Keeps a reference to the map. `ownSide` 0 lets every object's sight count. Copies the objects.
    MapDynamicObjectManager(uint8_t ownSide, IntrusivePtr<Map> map, const ObjectList& initialObjects);

    /// Appends a copy of the object.
    void Add(const MapDynamicObject& object);
    /// The first object with that id, or null.
    [[nodiscard]] IntrusivePtr<MapDynamicObject> Find(uint64_t id) const;
    /// Removes the first object with that id; false, with a warning, when there is none.
    bool DelObjectByTypeAndID(uint64_t id);
    /// Rebuilds the zone grid from the own objects' sight and the visibility areas.
    void RebuildZones();
    /// Merges a received list (own objects first, then foreign ones once the zones are current) and
    /// appends to `changes` every received object taken over and every stored object that left sight.
    /// Of several records with one id in the list only the last counts.
    void Update(const ObjectList& received, ObjectList* changes = nullptr);

    /// Whether the own side sees the object: its cell lies in the zone grid with at least its threshold.
    [[nodiscard]] bool IsSeen(const MapDynamicObject& object) const;

    [[nodiscard]] const ObjectList& GetObjects() const { return m_objects; }
    [[nodiscard]] const IntrusivePtr<Matrix>& GetZoneGrid() const { return m_zoneGrid; }
    [[nodiscard]] bool AreZonesDirty() const { return m_zonesDirty; }
    [[nodiscard]] std::vector<VisibilityArea>& GetVisibilityAreas() { return m_visibilityAreas; }

private:
    [[nodiscard]] bool IsOwn(const MapDynamicObject& object) const { return object.GetOwner() == m_ownSide; }
    /// Replaces the stored object by a copy of `object` at the end of the list.
    void Replace(const IntrusivePtr<MapDynamicObject>& stored, const MapDynamicObject& object);
    [[nodiscard]] bool IsWatched(const MapDynamicObject& object) const;

    bool m_zonesDirty = true;
    ObjectList m_objects;
    IntrusivePtr<Map> m_map;
    uint8_t m_ownSide = 0;
    IntrusivePtr<Matrix> m_zoneGrid;
    std::vector<VisibilityArea> m_visibilityAreas;
};
