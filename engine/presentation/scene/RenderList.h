#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/scene/NodeSchedule.h"

#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

class HierarchyNode;
class SpriteNode;

/// Drawing order of the render list; the first key that differs decides: visible before
/// invisible, ordinary nodes before emitters, smaller layer, larger world z (further back first),
/// smaller texture identity (nodes sharing a texture stand together), smaller node identity.
struct RenderOrderLess
{
    bool operator()(const IntrusivePtr<SpriteNode>& a, const IntrusivePtr<SpriteNode>& b) const;
};

/// The scene of the application: the render list of every node that is drawn and updated, sorted
/// in drawing order; the pending set of nodes waiting to be put back after a sort key changed;
/// and the schedule of timed node actions.
///
/// A node's sort keys change only after the node was taken out with UpdateInRenderList(keep =
/// true), so that the sorted list still finds it by its old keys. The list holds a reference to
/// each of its nodes; the nodes point back at the list as their owner.
class RenderList
{
public:
    RenderList();
    ~RenderList();
    RenderList(const RenderList&) = delete;
    RenderList& operator=(const RenderList&) = delete;

    /// `children` first adds the whole subtree; then `self` inserts the node when it is in no
    /// render list. Callers add a root with (node, true, true). Always true.
    bool AddToRenderList(const IntrusivePtr<HierarchyNode>& node, bool children, bool self);
    /// `children` first does the subtree; then `self`: marks the parent for cleanup and takes the
    /// node out of its render list. keep true re-sorts (the node waits in the pending set), keep
    /// false takes it out for good (also out of any pending set). Works on whichever list holds
    /// each node. Always true.
    static bool UpdateInRenderList(HierarchyNode& node, bool children, bool self, bool keep);

    /// Draws the list: pending nodes are put back first, drawing stops at the first invisible node
    /// or emitter, dead nodes are skipped. Empties the pending set. Always true.
    bool RenderScene();
    /// The node part of the frame's scene update: due scheduled bursts, Update on every live node
    /// (and every emitter), then dead nodes leave the list with their subtrees.
    void UpdateNodes();
    /// Drops scheduled entries and kills nodes of the list and pending set whose layer lies in
    /// [from, to].
    void KillLayerRange(int from, int to);

    [[nodiscard]] NodeSchedule& GetSchedule() { return m_schedule; }
    [[nodiscard]] size_t GetSize() const { return m_nodes.size(); }
    [[nodiscard]] size_t GetPendingSize() const { return m_pending.size(); }
    [[nodiscard]] bool Contains(const SpriteNode& node) const;
    [[nodiscard]] bool IsPending(const SpriteNode& node) const;
    /// The nodes in drawing order.
    [[nodiscard]] std::vector<IntrusivePtr<SpriteNode>> GetNodes() const;
    /// Percentage of drawn nodes that switched texture, from the last drawing with any node.
    [[nodiscard]] float GetTextureSwitchShare() const { return m_textureSwitchShare; }

    /// Emitters read it for their optional spawns: 0..10, 10 = everything.
    [[nodiscard]] static int GetDetailLevel() { return s_detailLevel; }
    static void SetDetailLevel(int level);
    /// The next detail level after a frame-rate reading: 0 below 20 fps, 10 from 100 fps, one step
    /// down below 60, one step up above 80.
    [[nodiscard]] static int NextDetailLevel(int level, int framesPerSecond);

private:
    /// Inserts the node itself (when it is in no list).
    void Insert(SpriteNode& node);
    /// Erases the node by its current keys (falling back to a search should a key have changed
    /// unannounced).
    void Erase(SpriteNode& node);
    void DrawNode(SpriteNode& node);
    /// Asks the memory for the nodes and sprites a few places after `index` in the drawing order.
    void FetchAhead(size_t index) const;
    /// Brings m_order in line with m_nodes when the list changed since it was last built.
    void RefreshOrder();

    std::set<IntrusivePtr<SpriteNode>, RenderOrderLess> m_nodes;
    /// m_nodes as an array in the same order, kept between frames: walking a tree of thousands of
    /// nodes every frame costs more than rebuilding this once after the list changed. Holds no
    /// references (m_nodes does) and is read only while m_orderChanges equals m_changes.
    std::vector<SpriteNode*> m_order;
    /// Counts every insertion and removal of m_nodes.
    uint64_t m_changes = 0;
    uint64_t m_orderChanges = ~uint64_t{0};
    /// True while UpdateNodes walks the order: nodes leaving the list then go to m_released.
    bool m_updating = false;
    /// Nodes taken out of the list during an update, held until it ends.
    std::vector<IntrusivePtr<SpriteNode>> m_released;
    std::unordered_set<IntrusivePtr<SpriteNode>> m_pending;
    NodeSchedule m_schedule;
    float m_textureSwitchShare = 0.0f;

    static inline int s_detailLevel = 10;
};
