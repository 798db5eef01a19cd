#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>

class BaseFile;

/// A thing on the battle map that changes during a battle (a door, a container, a trap, a unit), as
/// the server reports it and as the level generator creates it for each door and container.
class MapDynamicObject : public RefCountedObject
{
public:
    /// Kinds; for doors and containers made by the generator the kind is the map object type.
    static constexpr int kKindPlain = 0;
    static constexpr int kKindDoor = 1;
    static constexpr int kKindContainer = 2;
    static constexpr int kKindTrap = 3;
    static constexpr int kKindUnit = 4;
    /// State of a hidden trap or bag (255 on the wire).
    static constexpr int8_t kHiddenState = -1;
    /// Cell of a hidden unit.
    static constexpr CellPoint kHiddenCell{-1, -1};

    /// Radius 0, owner 0, power 1, threshold 1.
    MapDynamicObject(int kind, int8_t state, CellPoint cell, uint64_t id);
    /// A copy of the record (with a reference count of its own).
    MapDynamicObject(const MapDynamicObject& other);
    MapDynamicObject& operator=(const MapDynamicObject&) = delete;

    /// Reads the wire record (little-endian): kind u8, state i8, cell x and y i16; the id u64 unless
    /// the kind is 0; owner u8, radius float, power u8 and threshold u8 for traps and units (6, 14 or 21
    /// bytes). Fields not on the wire keep their values.
    void Read(BaseFile& stream);
    /// Same cell, state and radius (kind, id, owner, power and threshold are not compared).
    [[nodiscard]] bool Equals(const MapDynamicObject& other) const;

    [[nodiscard]] int GetKind() const { return m_kind; }
    [[nodiscard]] int8_t GetState() const { return m_state; }
    void SetState(int8_t state) { m_state = state; }
    [[nodiscard]] CellPoint GetCell() const { return m_cell; }
    void SetCell(CellPoint cell) { m_cell = cell; }
    [[nodiscard]] uint64_t GetId() const { return m_id; }
    /// View radius in cells; a zone source when above 0.1.
    [[nodiscard]] float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    /// The side the object belongs to.
    [[nodiscard]] uint8_t GetOwner() const { return m_owner; }
    void SetOwner(uint8_t owner) { m_owner = owner; }
    /// The zone value its sight gives.
    [[nodiscard]] uint8_t GetPower() const { return m_power; }
    void SetPower(uint8_t power) { m_power = power; }
    /// The zone value at its cell needed for the own side to see it.
    [[nodiscard]] uint8_t GetThreshold() const { return m_threshold; }
    void SetThreshold(uint8_t threshold) { m_threshold = threshold; }

private:
    int m_kind = 0;
    int8_t m_state = 0;
    CellPoint m_cell;
    uint64_t m_id = 0;
    float m_radius = 0.0f;
    uint8_t m_owner = 0;
    uint8_t m_power = 1;
    uint8_t m_threshold = 1;
};
