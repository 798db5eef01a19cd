#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <vector>

#include "game/model/map/FloatingEffectStack.h"
class Node;

/// The map view's stacks of pop-up nodes, one per cell, in creation order.
class FloatingEffectList : public RefCountedObject
{
public:
    /// The stack of `cell`; when there is none, a new one appended when `create` is true, else null.
    [[nodiscard]] IntrusivePtr<FloatingEffectStack> Find(CellPoint cell, bool create);
    /// Pushes `node` onto the stack of `cell`, opening one when needed.
    void Add(CellPoint cell, const IntrusivePtr<Node>& node);
    /// Removes the first stack whose nodes have all died (at most one per call).
    void Update();
    /// Removes every stack (killing their containers).
    void Clear();

    [[nodiscard]] size_t GetStackCount() const { return m_stacks.size(); }

private:
    std::vector<IntrusivePtr<FloatingEffectStack>> m_stacks;
};
