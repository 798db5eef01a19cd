#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/SmallObjectPool.h"
#include "engine/core/Timer.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class HierarchyNode;
class NodePrototype;
class RenderList;
class SceneNode;
class SpriteNode;
class Timer;

/// Orders nodes by identity (address, compared unsigned): the order every walk over a node's
/// children follows. It stays the same for as long as the set is not changed.
struct NodeIdentityLess
{
    bool operator()(const IntrusivePtr<HierarchyNode>& a, const IntrusivePtr<HierarchyNode>& b) const
    {
        return std::less<const HierarchyNode*>()(a.Get(), b.Get());
    }
};

/// The children of a node. Shared so that callers may walk a snapshot while the node changes.
class NodeChildren : public RefCountedObject
{
public:
    using Set = std::set<IntrusivePtr<HierarchyNode>, NodeIdentityLess>;

    [[nodiscard]] const Set& GetNodes() const { return m_nodes; }
    [[nodiscard]] Set::const_iterator begin() const { return m_nodes.begin(); }
    [[nodiscard]] Set::const_iterator end() const { return m_nodes.end(); }
    [[nodiscard]] size_t size() const { return m_nodes.size(); }

    /// Adds `child` (nothing when it is already there).
    void Insert(const IntrusivePtr<HierarchyNode>& child);
    /// Takes out the child `position` points at.
    void Erase(Set::const_iterator position);
    /// The children that are scene nodes, in the set's order, as an array: the per-frame transform
    /// walk reads it instead of chasing the set's tree. Rebuilt on first use after the set
    /// changed; valid until the set changes again (it holds no references, the set does).
    [[nodiscard]] const std::vector<SceneNode*>& GetSceneNodes() const
    {
        return m_sceneNodesStale ? RebuildSceneNodes() : m_sceneNodes;
    }

private:
    const std::vector<SceneNode*>& RebuildSceneNodes() const;

    Set m_nodes;
    mutable std::vector<SceneNode*> m_sceneNodes;
    mutable bool m_sceneNodesStale = true;
};

/// Root of the scene node classes: the tree, the node's clock and its death time.
///
/// A node holds its children counted; the child's link back to its parent is not counted. Every
/// time is a signed 64-bit millisecond value of the node's own timer, the core's "*SystemTimer"
/// unless SetTimer gives another one. A node in a render list has that list as its owner; the
/// list holds a reference to the node.
class HierarchyNode : public RefCountedObject, public PooledObject
{
public:
    HierarchyNode();
    ~HierarchyNode() override;

    /// Makes `child` a child of this node; when this node is in a render list, the child's whole
    /// subtree joins that list. The child is not taken from a previous parent. Always true.
    virtual bool AddChild(IntrusivePtr<HierarchyNode> child);
    /// Takes `child` out of the children (and, when asked, its subtree out of the render list
    /// first). False when it was not a child.
    virtual bool RemoveChild(IntrusivePtr<HierarchyNode> child, bool removeFromRenderList);
    /// Takes every child and its subtree out of the render list and drops all children.
    virtual void RemoveAllChildren();
    /// Once per frame, from the scene update: notes the time and drops dead children once a
    /// cleanup is pending. Does not descend into the children.
    virtual void Update();
    /// A copy of this node alone: no parent, no children, in no render list.
    [[nodiscard]] virtual IntrusivePtr<HierarchyNode> Clone(bool withEmitterRule) const = 0;
    /// A copy of this node with copies of all its descendants.
    [[nodiscard]] virtual IntrusivePtr<HierarchyNode> CloneTree(bool withEmitterRule) const;
    /// Moves every time of the node by `delta` ms; `children` also moves every child that is not an
    /// emitter. Starting a tree loaded with times relative to 0 is ShiftTime(now, true).
    virtual void ShiftTime(int64_t delta, bool children);

    /// A new reference to the children set; null when the node never had a child.
    [[nodiscard]] IntrusivePtr<NodeChildren> GetChildren() const { return m_children; }
    /// The children as they are now, each held: for walks whose steps may change the set.
    [[nodiscard]] std::vector<IntrusivePtr<HierarchyNode>> GetChildSnapshot() const;
    [[nodiscard]] HierarchyNode* GetParent() const { return m_parent; }

    [[nodiscard]] IntrusivePtr<Timer> GetTimer() const;
    /// Replaces the timer (warns on a second assignment unless `quiet`); `children` does the same
    /// quietly for the whole subtree.
    void SetTimer(IntrusivePtr<Timer> timer, bool children, bool quiet);
    /// The timer's time in ms. Every node asks several times a frame: inline.
    [[nodiscard]] int64_t GetTimerTime() const { return m_timer ? static_cast<int64_t>(m_timer->GetTime()) : 0; }

    /// True while the node has no death time or its timer has not reached it.
    [[nodiscard]] bool IsAlive() const { return m_deathTime == 0 || GetTimerTime() < m_deathTime; }
    /// Dead at once; `children` also kills the direct children (grandchildren leave with them).
    void Kill(bool children);
    /// Dies `delay` ms from now.
    void KillAfter(int64_t delay);
    /// Stores the death time as given: 0 never, 1 at once, otherwise a time of the node's timer.
    void SetDeathTime(const int64_t& time) { m_deathTime = time; }
    [[nodiscard]] int64_t GetDeathTime() const { return m_deathTime; }
    /// The timer's time at the node's last Update; 0 before the first one.
    [[nodiscard]] int64_t GetCurrentTime() const { return m_currentTime; }
    void SetCurrentTime(int64_t time) { m_currentTime = time; }
    /// Whether the death time is set and reached (IsAlive's opposite).
    [[nodiscard]] bool IsDead() const { return !IsAlive(); }

    /// Nodes with an emitter rule are emitters: never drawn, never removed when dead.
    [[nodiscard]] bool IsEmitter() const { return m_emitterRule != nullptr; }
    [[nodiscard]] const IntrusivePtr<NodePrototype>& GetEmitterRule() const { return m_emitterRule; }
    void SetEmitterRule(IntrusivePtr<NodePrototype> rule);

    void SetCleanupPending() { m_cleanupPending = true; }
    [[nodiscard]] bool IsCleanupPending() const { return m_cleanupPending; }

    /// The render list holding this node; null while it is in none.
    [[nodiscard]] RenderList* GetRenderListOwner() const { return m_renderList; }
    /// The render list whose pending set holds this node (waiting to be re-sorted); null otherwise.
    [[nodiscard]] RenderList* GetPendingOwner() const { return m_pendingIn; }
    /// The sprite node this is, or null (only sprite nodes are drawn and sorted).
    [[nodiscard]] virtual SpriteNode* AsSpriteNode() { return nullptr; }
    /// The scene node this is, or null; cheaper than a dynamic_cast on the per-frame transform walk.
    [[nodiscard]] virtual SceneNode* AsSceneNode() { return nullptr; }

protected:
    /// The copy described for Clone: timer, death time and current time; cleanup pending.
    HierarchyNode(const HierarchyNode& other);

    /// Copies every child into `copy` with CloneTree.
    void CloneChildrenInto(HierarchyNode& copy, bool withEmitterRule) const;
    /// The children set without taking a reference (null without children), for walks that
    /// change no set.
    [[nodiscard]] const NodeChildren* ChildrenView() const { return m_children.Get(); }
    /// Asks the memory for the parent link and the children (the transform walk reads them).
    void FetchLinks() const { __builtin_prefetch(&m_parent); }

    int64_t m_currentTime = 0;
    bool m_cleanupPending = false;

private:
    friend class RenderList;

    IntrusivePtr<Timer> m_timer;
    RenderList* m_renderList = nullptr;
    RenderList* m_pendingIn = nullptr;
    int64_t m_deathTime = 0;
    bool m_timerAssigned = false;
    IntrusivePtr<NodePrototype> m_emitterRule;
    // Last, right before the scene node's transform: the transform walk reads the parent link, the
    // children and the transform of every node it passes, from as few cache lines as possible.
    HierarchyNode* m_parent = nullptr;
    IntrusivePtr<NodeChildren> m_children;
};
