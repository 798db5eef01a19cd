#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>
#include <string>

class TrapPrototype;
class TrapView;

/// A trap placed on the battle map: announced with its owner, side and prototype (no cell), then
/// positioned or hidden as the own side sees it. Its view exists from the first position on.
class Trap : public RefCountedObject
{
public:
    /// The position of a trap not seen yet.
    static constexpr CellPoint kUnseen{-1, -1};
    /// The position of a trap that disappeared.
    static constexpr CellPoint kGone{-1, -1000};

    /// Looks the prototype up (null when `prototypeId` names no trap); owner 0, no view.
    Trap(uint16_t prototypeId, uint64_t id, CellPoint position, int16_t side, int16_t placementValue);
    /// Logs "Trap deleted. ID: " and the id (hint); the view goes with the trap.
    ~Trap() override;

    [[nodiscard]] CellPoint GetPosition() const { return m_position; }
    /// Stores the position; creates the view the first time, else moves it.
    void SetPosition(CellPoint position);
    /// Makes the view (once): the prototype's placed visual with a side marker. A trap of unknown
    /// prototype gets the marker alone.
    void CreateView();
    /// The hover text: for a trap of the own side the item's hint and "hint.object_friendly",
    /// otherwise only "hint.object_enemy".
    [[nodiscard]] std::string GetHintText() const;

    [[nodiscard]] uint64_t GetId() const { return m_id; }
    [[nodiscard]] uint64_t GetOwner() const { return m_owner; }
    void SetOwner(uint64_t owner) { m_owner = owner; }
    [[nodiscard]] int16_t GetSide() const { return m_side; }
    [[nodiscard]] int16_t GetPlacementValue() const { return m_placementValue; }
    [[nodiscard]] uint16_t GetPrototypeId() const { return m_prototypeId; }
    /// Null when the id names no trap prototype.
    [[nodiscard]] const IntrusivePtr<TrapPrototype>& GetPrototype() const { return m_prototype; }
    [[nodiscard]] const IntrusivePtr<TrapView>& GetView() const { return m_view; }
    /// The battle's own side differs from the trap's.
    [[nodiscard]] bool IsEnemy() const;

private:
    IntrusivePtr<TrapView> m_view;
    int16_t m_side = 0;
    int16_t m_placementValue = 0;
    uint64_t m_id = 0;
    uint64_t m_owner = 0;
    uint16_t m_prototypeId = 0;
    IntrusivePtr<TrapPrototype> m_prototype;
    CellPoint m_position = kUnseen;
};
