#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/Vector2.h"

#include "engine/presentation/scene/Node.h"

/// The pop-up nodes above one map cell: a container node under the map view's root that drifts
/// upward and is lifted by each new node's height, so that nodes shown at the same cell never
/// overlap; the newest node sits at the bottom.
class FloatingEffectStack : public RefCountedObject
{
public:
    /// A container on layer 5 at the cell's base point (70 pixels above the cell's point, depth
    /// -100) on the game timer, drifting up 20 pixels a second, hung under the map view's root.
    explicit FloatingEffectStack(CellPoint cell);
    /// Kills the container with its children.
    ~FloatingEffectStack() override;

    /// Lifts the container by the node's bounding height + 10 and adds the node so that it sits at
    /// the base point offset by its own position.
    void Push(const IntrusivePtr<Node>& node);
    /// True while at least one stacked node is alive.
    [[nodiscard]] bool IsAlive() const;

    [[nodiscard]] CellPoint GetCell() const { return m_cell; }
    [[nodiscard]] const IntrusivePtr<Node>& GetContainer() const { return m_container; }
    [[nodiscard]] const Vector2& GetBase() const { return m_base; }

private:
    CellPoint m_cell;
    IntrusivePtr<Node> m_container;
    Vector2 m_base;
};
