/*
 * Holds one changing map thing's record. It can be built from given values, copied into a new
 * object, filled from the server's wire record, or compared by cell, state and radius.
 */
#include "game/model/map/MapDynamicObject.h"

#include "engine/core/BaseFile.h"

MapDynamicObject::MapDynamicObject(int kind, int8_t state, CellPoint cell, uint64_t id)
    : m_kind(kind), m_state(state), m_cell(cell), m_id(id)
{
}

MapDynamicObject::MapDynamicObject(const MapDynamicObject& other)
    : RefCountedObject(), m_kind(other.m_kind), m_state(other.m_state), m_cell(other.m_cell), m_id(other.m_id),
      m_radius(other.m_radius), m_owner(other.m_owner), m_power(other.m_power), m_threshold(other.m_threshold)
{
}

void MapDynamicObject::Read(BaseFile& stream)
{
    uint8_t kind = 0;
    stream >> kind >> m_state >> m_cell.x >> m_cell.y;
    m_kind = kind;
    // A plain object's record ends after the cell, and its id keeps its earlier value.
    if (m_kind != kKindPlain)
        stream >> m_id;
    if (m_kind == kKindTrap || m_kind == kKindUnit)
        stream >> m_owner >> m_radius >> m_power >> m_threshold;
}

bool MapDynamicObject::Equals(const MapDynamicObject& other) const
{
    return m_cell == other.m_cell && m_state == other.m_state && m_radius == other.m_radius;
}
