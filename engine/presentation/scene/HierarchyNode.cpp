/*
 * Builds the parent-child tree that scene nodes share, with per-node time, death time, timer and
 * emitter rule. Children sit in a NodeChildren set that also caches a list of the children that
 * are scene nodes, rebuilt only after the set changes. Parents hold strong references to their
 * children, while each child keeps a plain back pointer that the parent clears when it lets go.
 * Adding, removing and re-flagging a node keep the render list in step, while Update removes
 * children whose death time has passed and that no render list manages.
 */
#include "engine/presentation/scene/HierarchyNode.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/presentation/scene/NodePrototype.h"
#include "engine/presentation/scene/RenderList.h"

#include <vector>

void NodeChildren::Insert(const IntrusivePtr<HierarchyNode>& child)
{
    // Marks the cache stale only when the child was actually new; a duplicate insert changes
    // nothing.
    if (m_nodes.insert(child).second)
        m_sceneNodesStale = true;
}

void NodeChildren::Erase(Set::const_iterator position)
{
    m_nodes.erase(position);
    m_sceneNodesStale = true;
}

// Const but refills the cache and clears the stale flag, so callers can rebuild on demand through
// a const reference.
const std::vector<SceneNode*>& NodeChildren::RebuildSceneNodes() const
{
    m_sceneNodes.clear();
    for (const IntrusivePtr<HierarchyNode>& child : m_nodes)
    {
        // Only children that can be seen as scene nodes are kept; the others are skipped.
        if (SceneNode* scene = child->AsSceneNode())
            m_sceneNodes.push_back(scene);
    }
    m_sceneNodesStale = false;
    return m_sceneNodes;
}

HierarchyNode::HierarchyNode() : m_timer(Core::Instance().GetSystemTimer()) {}

// The copy takes the time, timer and death time but no parent, children or render list; cleanup is
// flagged pending so its first Update checks for dead children.
HierarchyNode::HierarchyNode(const HierarchyNode& other)
    : RefCountedObject(),
      m_currentTime(other.m_currentTime),
      m_cleanupPending(true),
      m_timer(other.m_timer),
      m_deathTime(other.m_deathTime)
{
}

HierarchyNode::~HierarchyNode()
{
    if (m_children)
    {
        for (const IntrusivePtr<HierarchyNode>& child : m_children->GetNodes())
        {
            // Only back pointers that still name this node are cleared, since a child may have
            // another parent by now.
            if (child->m_parent == this)
                child->m_parent = nullptr;
        }
    }
}

bool HierarchyNode::AddChild(IntrusivePtr<HierarchyNode> child)
{
    // A null child counts as success and creates nothing.
    if (!child)
        return true;
    if (!m_children)
        m_children = MakeIntrusive<NodeChildren>();
    child->m_parent = this;
    m_children->Insert(child);
    // When this node is already in a render list, the child and its subtree join it right away.
    if (m_renderList)
        m_renderList->AddToRenderList(child, true, true);
    return true;
}

bool HierarchyNode::RemoveChild(IntrusivePtr<HierarchyNode> child, bool removeFromRenderList)
{
    if (!child)
        return false;
    // The render list removal happens even when the node turns out not to be a child here.
    if (removeFromRenderList)
        RenderList::UpdateInRenderList(*child, true, true, false);
    if (!m_children)
        return false;
    auto found = m_children->GetNodes().find(child);
    if (found == m_children->end())
        return false;
    m_children->Erase(found);
    child->m_parent = nullptr;
    return true;
}

void HierarchyNode::RemoveAllChildren()
{
    // Takes the children, but not this node, out of the render list before the set is dropped.
    RenderList::UpdateInRenderList(*this, true, false, false);
    if (!m_children)
        return;
    // Hold the set while unlinking: a child may be the last reference to nodes we still walk.
    IntrusivePtr<NodeChildren> children = m_children;
    // Clears the member first, so any code reached while children are released sees no children.
    m_children.Reset();
    for (const IntrusivePtr<HierarchyNode>& child : children->GetNodes())
    {
        if (child->m_parent == this)
            child->m_parent = nullptr;
    }
}

std::vector<IntrusivePtr<HierarchyNode>> HierarchyNode::GetChildSnapshot() const
{
    if (!m_children)
        return {};
    return std::vector<IntrusivePtr<HierarchyNode>>(m_children->begin(), m_children->end());
}

void HierarchyNode::Update()
{
    m_currentTime = GetTimerTime();
    if (m_children && m_cleanupPending)
    {
        for (const IntrusivePtr<HierarchyNode>& child : GetChildSnapshot())
        {
            // Emitters, nodes that never die (death time 0) and nodes held by a render list are
            // left for other code to handle.
            if (child->IsEmitter() || child->m_deathTime == 0 || child->m_renderList != nullptr)
                continue;
            // Each child is checked against its own timer, which may differ from the parent's.
            if (child->m_deathTime <= child->GetTimerTime())
                (void)RemoveChild(child, false);
        }
    }
    // Cleared even without children, so the pass runs only once per setting of the flag.
    m_cleanupPending = false;
}

IntrusivePtr<HierarchyNode> HierarchyNode::CloneTree(bool withEmitterRule) const
{
    // Clone copies only this node; the subtree is cloned recursively through CloneChildrenInto.
    IntrusivePtr<HierarchyNode> copy = Clone(withEmitterRule);
    CloneChildrenInto(*copy, withEmitterRule);
    return copy;
}

void HierarchyNode::CloneChildrenInto(HierarchyNode& copy, bool withEmitterRule) const
{
    // A snapshot: the copy's AddChild must not see this set change under it.
    for (const IntrusivePtr<HierarchyNode>& child : GetChildSnapshot())
        copy.AddChild(child->CloneTree(withEmitterRule));
}

void HierarchyNode::ShiftTime(int64_t delta, bool children)
{
    // A death time of 0 means never dying and must stay 0, so it is not shifted.
    if (m_deathTime != 0)
        m_deathTime += delta;
    m_currentTime += delta;
    if (!children)
        return;
    for (const IntrusivePtr<HierarchyNode>& child : GetChildSnapshot())
    {
        // Emitter children keep their own time.
        if (!child->IsEmitter())
            child->ShiftTime(delta, true);
    }
}

IntrusivePtr<Timer> HierarchyNode::GetTimer() const
{
    return m_timer;
}

void HierarchyNode::SetTimer(IntrusivePtr<Timer> timer, bool children, bool quiet)
{
    if (m_timerAssigned && !quiet)
        *GetLog() << LogLevel::Warning << "Another HierarchyNode::SetTimer invoke on node where timer was already assigned. "
                        "See function details."
                     << LogEnd();
    const bool hadTimer = m_timerAssigned;
    m_timer = timer;
    // A node that already ran under another clock moves to one tick before the new clock's time;
    // for example, a new clock at 500 gives a current time of 499.
    if (hadTimer && m_currentTime != 0)
        m_currentTime = GetTimerTime() - 1;
    m_timerAssigned = true;
    if (!children)
        return;
    for (const IntrusivePtr<HierarchyNode>& child : GetChildSnapshot())
        child->SetTimer(timer, true, true);
}


void HierarchyNode::Kill(bool children)
{
    // A death time of 1 is already reached at any timer time of 1 or more, so the next cleanup
    // removes the node.
    m_deathTime = 1;
    if (!children || !m_children)
        return;
    // Only direct children are marked, not grandchildren.
    for (const IntrusivePtr<HierarchyNode>& child : m_children->GetNodes())
        child->m_deathTime = 1;
}

void HierarchyNode::KillAfter(int64_t delay)
{
    // For example, a timer at 1000 and a delay of 331 give a death time of 1331.
    m_deathTime = GetTimerTime() + delay;
}

void HierarchyNode::SetEmitterRule(IntrusivePtr<NodePrototype> rule)
{
    // Being an emitter is a sort key: the render list must find the node by its old one.
    if (m_renderList && (rule != nullptr) != (m_emitterRule != nullptr))
        RenderList::UpdateInRenderList(*this, false, true, true);
    m_emitterRule = rule;
}
