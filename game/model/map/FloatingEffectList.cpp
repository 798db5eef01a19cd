/*
 * Keeps at most one FloatingEffectStack per map cell in a vector: Add sends each node to its
 * cell's stack through Find, which appends a new stack when none exists, and Update drops stacks
 * whose nodes have died.
 */
#include "game/model/map/FloatingEffectList.h"

#include "game/model/map/FloatingEffectStack.h"

IntrusivePtr<FloatingEffectStack> FloatingEffectList::Find(CellPoint cell, bool create)
{
    for (const IntrusivePtr<FloatingEffectStack>& stack : m_stacks)
    {
        const CellPoint at = stack->GetCell();
        // Cells are matched by a linear search, so the cost of a lookup grows with the number of
        // stacks.
        if (at.x == cell.x && at.y == cell.y)
            return stack;
    }
    if (!create)
        return nullptr;
    IntrusivePtr<FloatingEffectStack> stack = MakeIntrusive<FloatingEffectStack>(cell);
    m_stacks.push_back(stack);
    return stack;
}

void FloatingEffectList::Add(CellPoint cell, const IntrusivePtr<Node>& node)
{
    Find(cell, true)->Push(node);
}

void FloatingEffectList::Update()
{
    for (auto it = m_stacks.begin(); it != m_stacks.end(); ++it)
    {
        if (!(*it)->IsAlive())
        {
            // Erasing invalidates the iterator, so the loop returns after one removal and other
            // dead stacks wait for later calls.
            m_stacks.erase(it);
            return;
        }
    }
}

void FloatingEffectList::Clear()
{
    m_stacks.clear();
}
