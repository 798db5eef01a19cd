/*
 * Keeps the battle's traps in one vector in the order Add was called. Every query walks it from
 * the front, so a duplicate id is only ever reached through its first entry. GetAt and
 * GetActivatable filter into new vectors that share the same traps.
 */
#include "game/battle/TrapManager.h"

#include "game/model/prototypes/TrapPrototype.h"

#include <algorithm>

void TrapManager::Add(uint16_t prototypeId, uint64_t id, CellPoint position, int16_t side, uint64_t owner,
                      int16_t placementValue)
{
    IntrusivePtr<Trap> trap = MakeIntrusive<Trap>(prototypeId, id, position, side, placementValue);
    // The trap's constructor leaves the owner at 0, so it is set right after.
    trap->SetOwner(owner);
    m_traps.push_back(trap);
}

IntrusivePtr<Trap> TrapManager::Find(uint64_t id) const
{
    for (const IntrusivePtr<Trap>& trap : m_traps)
        if (trap->GetId() == id)
            return trap;
    return nullptr;
}

bool TrapManager::Remove(uint64_t id)
{
    auto found = std::find_if(m_traps.begin(), m_traps.end(), [id](const IntrusivePtr<Trap>& trap) { return trap->GetId() == id; });
    if (found == m_traps.end())
        return false;
    m_traps.erase(found);
    return true;
}

TrapManager::Traps TrapManager::GetAt(CellPoint cell, int16_t side) const
{
    Traps traps;
    // Keeps traps of any side other than `side`: with traps of sides 0 and 1 on the cell, side 0
    // yields only the side-1 trap.
    for (const IntrusivePtr<Trap>& trap : m_traps)
        if (trap->GetPosition() == cell && trap->GetSide() != side)
            traps.push_back(trap);
    return traps;
}

TrapManager::Traps TrapManager::GetActivatable() const
{
    Traps traps;
    for (const IntrusivePtr<Trap>& trap : m_traps)
        if (trap->GetPrototype() && trap->GetPrototype()->GetWeapon())
            traps.push_back(trap);
    return traps;
}
