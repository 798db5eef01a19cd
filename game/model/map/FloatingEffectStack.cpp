/*
 * Stacks pop-up nodes above one map cell inside a container node that drifts upward on the game
 * timer. Push lifts the container by each new node's height plus a gap, then places the node
 * relative to the lifted container, so earlier nodes move up and the newest sits at the base
 * point. IsAlive reports whether any child still lives, which FloatingEffectList uses to drop the
 * stack. The destructor then kills the container.
 */
#include "game/model/map/FloatingEffectStack.h"

#include "engine/core/Core.h"
#include "engine/core/Vector3.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/map/MapViewHook.h"

namespace {

constexpr float kBaseHeight = 70.0f;
constexpr float kContainerDepth = -100.0f;
constexpr float kRiseSpeed = 20.0f;
constexpr float kGap = 10.0f;
constexpr int kLayer = 5;

} // namespace

FloatingEffectStack::FloatingEffectStack(CellPoint cell) : m_cell(cell)
{
    MapViewHook& view = MapViewHook::Get();
    m_base = view.CellToScreen(cell, false) + Vector2(0.0f, -kBaseHeight);
    m_container = MakeIntrusive<Node>();
    m_container->SetLayer(kLayer, false);
    m_container->SetPosition(Vector3(m_base.x, m_base.y, kContainerDepth), true);
    m_container->SetTimer(Core::Instance().GetGameTimer(), true, true);
    m_container->SetMotionVector(Vector3(0.0f, -kRiseSpeed, 0.0f));
    view.AddNode(m_container);
}

FloatingEffectStack::~FloatingEffectStack()
{
    if (m_container)
        m_container->Kill(true);
}

void FloatingEffectStack::Push(const IntrusivePtr<Node>& node)
{
    if (!node)
        return;
    Vector2 min;
    Vector2 max;
    node->GetBounds(min, max);
    const float height = max.y - min.y + kGap;
    const Vector3 lifted = m_container->GetPosition() + Vector3(0.0f, -height, 0.0f);
    m_container->SetPosition(lifted, true);
    const Vector3 own = node->GetPosition();
    // The node's own position is an offset from the base point, and subtracting the lifted
    // container position makes it child-local. Example: base (100, 200), container lifted to (100,
    // 150, -100), node at (0, 0, 0) gets (0, 50, 100).
    node->SetPosition(Vector3(own.x + m_base.x, own.y + m_base.y, own.z) - lifted, true);
    m_container->AddChild(node);
}

bool FloatingEffectStack::IsAlive() const
{
    // A missing container or a missing children list counts as dead.
    if (!m_container || !m_container->GetChildren())
        return false;
    for (const IntrusivePtr<HierarchyNode>& child : *m_container->GetChildren())
    {
        if (child->IsAlive())
            return true;
    }
    return false;
}
