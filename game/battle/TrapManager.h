#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/battle/Trap.h"

#include <cstdint>
#include <vector>

/// The traps of the running battle, in the order of their placement messages. Releasing the
/// manager releases every trap and its view. Queries return new lists and never fail.
class TrapManager : public RefCountedObject
{
public:
    using Traps = std::vector<IntrusivePtr<Trap>>;

    TrapManager() = default;

    /// Appends a new trap with the owner set.
    void Add(uint16_t prototypeId, uint64_t id, CellPoint position, int16_t side, uint64_t owner,
             int16_t placementValue);
    /// The first trap with the id; null when none.
    [[nodiscard]] IntrusivePtr<Trap> Find(uint64_t id) const;
    /// Removes the first trap with the id (releasing it); false when there is none.
    bool Remove(uint64_t id);
    /// The traps on the cell whose side differs from `side`; side -1 takes every trap on the cell.
    [[nodiscard]] Traps GetAt(CellPoint cell, int16_t side) const;
    /// The traps whose prototype fires a weapon.
    [[nodiscard]] Traps GetActivatable() const;
    /// A copy of the whole list.
    [[nodiscard]] Traps GetAll() const { return m_traps; }

private:
    Traps m_traps;
};
