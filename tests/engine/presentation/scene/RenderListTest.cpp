/*
 * Checks that RenderList keeps its nodes in a fixed sort order and parks nodes whose sort key
 * changes in a pending set until RenderScene merges them back. Roots join with AddToRenderList and
 * bring their subtrees along. The tests read the order back through GetNodes. They also cover dead
 * nodes, removal during UpdateNodes, KillLayerRange and NextDetailLevel.
 */
#include "engine/presentation/scene/RenderList.h"

#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/TextureRef.h"
#include "tests/engine/presentation/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using testsupport::MakeNode;

namespace {

class RenderListTest : public testsupport::SceneFixture
{
protected:
    // Returns raw pointers in the list's stored order; the test still holds every node, so they
    // stay valid for the comparison.
    [[nodiscard]] std::vector<SpriteNode*> Order() const
    {
        std::vector<SpriteNode*> order;
        for (const IntrusivePtr<SpriteNode>& node : m_scene.GetNodes())
            order.push_back(node.Get());
        return order;
    }

    RenderList m_scene;
};

// Expected keys, traced through the list below: visible before hidden, non-emitters before
// emitters, and lower layer first. Then higher z comes first (far at 50, the plain nodes at 0,
// near at -50). Then untextured nodes come before textured ones, with the lower texture address
// first. The node's own address decides last.
TEST_F(RenderListTest, SortsByVisibilityEmitterLayerDepthTextureAndIdentity)
{
    IntrusivePtr<TextureRef> t1 = MakeIntrusive<TextureRef>(std::string("/texture/a.png"));
    IntrusivePtr<TextureRef> t2 = MakeIntrusive<TextureRef>(std::string("/texture/b.png"));
    // The expectations compare addresses, so t1 here, and plainA below, are made the lower of each
    // pair.
    if (std::less<TextureRef*>()(t2.Get(), t1.Get()))
        std::swap(t1, t2);

    IntrusivePtr<Node> hidden = MakeNode();
    hidden->SetVisible(false, false, true);
    IntrusivePtr<Node> emitter = MakeNode();
    emitter->SetEmitterRule(MakeIntrusive<NodePrototype>());
    IntrusivePtr<Node> layer2 = MakeNode(0, 0, 0);
    layer2->SetLayer(2, false);
    IntrusivePtr<Node> far = MakeNode(0, 0, 50);
    IntrusivePtr<Node> near = MakeNode(0, 0, -50);
    IntrusivePtr<Node> texture2 = MakeNode();
    texture2->SetTextureRef(t2);
    IntrusivePtr<Node> texture1 = MakeNode();
    texture1->SetTextureRef(t1);
    IntrusivePtr<Node> plainA = MakeNode();
    IntrusivePtr<Node> plainB = MakeNode();
    if (std::less<Node*>()(plainB.Get(), plainA.Get()))
        std::swap(plainA, plainB);

    for (const IntrusivePtr<Node>& node : {hidden, emitter, layer2, near, plainB, texture2, far, plainA, texture1})
        m_scene.AddToRenderList(node, true, true);

    const std::vector<SpriteNode*> expected = {far.Get(), plainA.Get(), plainB.Get(), texture1.Get(), texture2.Get(),
                                               near.Get(), layer2.Get(), emitter.Get(), hidden.Get()};
    EXPECT_EQ(Order(), expected);
    // The order is the same on every walk.
    EXPECT_EQ(Order(), expected);
}

TEST_F(RenderListTest, ChangedSortKeysWaitInThePendingSetUntilTheNextDrawing)
{
    IntrusivePtr<Node> a = MakeNode();
    IntrusivePtr<Node> b = MakeNode();
    b->SetLayer(1, false);
    m_scene.AddToRenderList(a, true, true);
    m_scene.AddToRenderList(b, true, true);
    EXPECT_EQ(Order(), (std::vector<SpriteNode*>{a.Get(), b.Get()}));

    // The layer change moves a listed node straight into the pending set, so the size drops to 1.
    a->SetLayer(5, false);
    EXPECT_TRUE(m_scene.IsPending(*a));
    EXPECT_FALSE(m_scene.Contains(*a));
    EXPECT_EQ(m_scene.GetSize(), 1u);

    // The merge places a (layer 5) after b (layer 1).
    EXPECT_TRUE(m_scene.RenderScene());
    EXPECT_EQ(Order(), (std::vector<SpriteNode*>{b.Get(), a.Get()}));
    EXPECT_EQ(m_scene.GetPendingSize(), 0u);
    EXPECT_FALSE(m_scene.IsPending(*a));
}

// Only z is a sort key here. The x/y move leaves nothing pending, while the z move marks the whole
// subtree pending because the child's world z follows its parent.
TEST_F(RenderListTest, OnlyAChangeOfDepthResortsAMovedNode)
{
    IntrusivePtr<Node> parent = MakeNode();
    IntrusivePtr<Node> child = MakeNode();
    parent->AddChild(child);
    m_scene.AddToRenderList(parent, true, true);
    parent->SetPosition(Vector3(5, 6, 0), true);
    EXPECT_EQ(m_scene.GetPendingSize(), 0u);
    parent->SetPosition(Vector3(5, 6, 1), true);
    // The subtree's world depth changes with it.
    EXPECT_TRUE(m_scene.IsPending(*parent));
    EXPECT_TRUE(m_scene.IsPending(*child));
    EXPECT_FLOAT_EQ(child->GetWorldPosition().z, 1.0f);
    m_scene.RenderScene();
    EXPECT_EQ(m_scene.GetSize(), 2u);
}

TEST_F(RenderListTest, ChildrenFollowTheirParentIntoAndOutOfTheList)
{
    IntrusivePtr<Node> outside = MakeNode();
    IntrusivePtr<Node> loose = MakeNode();
    outside->AddChild(loose);
    EXPECT_EQ(m_scene.GetSize(), 0u);

    IntrusivePtr<Node> root = MakeNode();
    m_scene.AddToRenderList(root, true, true);
    IntrusivePtr<Node> child = MakeNode();
    IntrusivePtr<Node> grandChild = MakeNode();
    child->AddChild(grandChild);
    root->AddChild(child);
    // Membership of children added under a listed root is checked only after a drawing has merged
    // them in.
    m_scene.RenderScene();
    EXPECT_TRUE(m_scene.Contains(*child));
    EXPECT_TRUE(m_scene.Contains(*grandChild));

    // RemoveChild takes the whole subtree out at once, without waiting for a drawing.
    EXPECT_TRUE(root->RemoveChild(child, true));
    EXPECT_FALSE(m_scene.Contains(*child));
    EXPECT_FALSE(m_scene.Contains(*grandChild));
    EXPECT_EQ(m_scene.GetSize(), 1u);

    root->AddChild(child);
    m_scene.RenderScene();
    EXPECT_EQ(m_scene.GetSize(), 3u);
    root->RemoveAllChildren();
    EXPECT_EQ(m_scene.GetSize(), 1u);
    EXPECT_EQ(child->GetParent(), nullptr);
}

TEST_F(RenderListTest, DeadNodesLeaveWithTheirSubtreeButDeadEmittersStay)
{
    IntrusivePtr<Node> parent = MakeNode();
    IntrusivePtr<Node> dying = MakeNode();
    IntrusivePtr<Node> below = MakeNode();
    dying->AddChild(below);
    parent->AddChild(dying);
    IntrusivePtr<Node> emitter = MakeNode();
    emitter->SetEmitterRule(MakeIntrusive<NodePrototype>());
    m_scene.AddToRenderList(parent, true, true);
    m_scene.AddToRenderList(emitter, true, true);
    m_scene.RenderScene();
    ASSERT_EQ(m_scene.GetSize(), 4u);

    dying->KillAfter(100);
    emitter->KillAfter(100);
    Advance(100);
    m_scene.UpdateNodes();
    EXPECT_FALSE(m_scene.Contains(*dying));
    EXPECT_FALSE(m_scene.Contains(*below));
    // A dead emitter stays in the list, while a dead ordinary node leaves with its subtree.
    EXPECT_TRUE(m_scene.Contains(*emitter));
    // The parent drops the dead child at its next update.
    EXPECT_EQ(dying->GetParent(), parent.Get());
    m_scene.UpdateNodes();
    EXPECT_EQ(dying->GetParent(), nullptr);
    EXPECT_EQ(parent->GetChildren()->size(), 0u);
}

/// Takes another node out of the render list during its own update.
class RemovingNode : public Node
{
public:
    // Runs the normal update, then takes victim out of its render list and clears it, so the
    // removal happens once.
    void Update() override
    {
        Node::Update();
        if (victim)
            RenderList::UpdateInRenderList(*victim, true, true, false);
        victim = nullptr;
    }

    HierarchyNode* victim = nullptr;
};

TEST_F(RenderListTest, NodeTakenOutDuringTheUpdateLivesUntilTheUpdateEnds)
{
    IntrusivePtr<RemovingNode> remover = MakeIntrusive<RemovingNode>();
    m_scene.AddToRenderList(remover, true, true);
    {
        // Updated after the remover (a higher layer), and held by nothing but the list.
        IntrusivePtr<Node> victim = MakeNode();
        // Layer 1 puts the victim after the remover, so the walk reaches it after it was removed.
        victim->SetLayer(1, false);
        m_scene.AddToRenderList(victim, true, true);
        remover->victim = victim.Get();
    }
    m_scene.RenderScene();
    ASSERT_EQ(m_scene.GetSize(), 2u);
    // Counted after the drawing, so the only release seen is the victim's.
    const int live = Node::GetLiveCount();
    m_scene.UpdateNodes();  // the walk still reaches the victim: a use after free otherwise
    EXPECT_EQ(m_scene.GetSize(), 1u);
    EXPECT_EQ(Node::GetLiveCount(), live - 1);
}

// The motion vector of 10 in x, over the 1000 ms between the two updates, takes the hidden node to
// x = 10.
TEST_F(RenderListTest, InvisibleNodesKeepUpdating)
{
    IntrusivePtr<Node> node = MakeNode();
    node->SetVisible(false, false, true);
    node->SetMotionVector(Vector3(10, 0, 0));
    m_scene.AddToRenderList(node, true, true);
    m_scene.UpdateNodes();
    Advance(1000);
    m_scene.UpdateNodes();
    EXPECT_FLOAT_EQ(node->GetPosition().x, 10.0f);
}

TEST_F(RenderListTest, KillLayerRangeIsInclusiveAndReachesPendingNodesAndTheSchedule)
{
    IntrusivePtr<Node> below = MakeNode();
    below->SetLayer(99, false);
    IntrusivePtr<Node> inside = MakeNode();
    inside->SetLayer(100, false);
    IntrusivePtr<Node> above = MakeNode();
    above->SetLayer(101, false);
    IntrusivePtr<Node> pending = MakeNode();
    m_scene.AddToRenderList(below, true, true);
    m_scene.AddToRenderList(inside, true, true);
    m_scene.AddToRenderList(above, true, true);
    m_scene.AddToRenderList(pending, true, true);
    // Moved to layer 100 after joining, so it is only pending when the kill runs, and it dies all
    // the same.
    pending->SetLayer(100, false);
    ASSERT_TRUE(m_scene.IsPending(*pending));
    IntrusivePtr<Node> scheduled = MakeNode();
    scheduled->SetLayer(100, false);
    scheduled->SetEmitterRule(MakeIntrusive<NodePrototype>());
    // Only scheduled, never listed; the kill still empties the schedule.
    m_scene.GetSchedule().Add(scheduled, Now() + 1000);
    ASSERT_EQ(m_scene.GetSchedule().GetSize(), 1u);

    m_scene.KillLayerRange(100, 100);
    EXPECT_TRUE(below->IsAlive());
    EXPECT_FALSE(inside->IsAlive());
    EXPECT_TRUE(above->IsAlive());
    EXPECT_FALSE(pending->IsAlive());
    EXPECT_EQ(m_scene.GetSchedule().GetSize(), 0u);
}

TEST_F(RenderListTest, DetailLevelFallsWhenSlowAndReturnsWhenFast)
{
    struct Case
    {
        int level;
        int fps;
        int next;
    };
    // Read from the table: under 20 fps the level drops to 0, and from 20 to 59 it falls by one
    // but not below 0. From 60 to 80 it stays. From 81 to 99 it rises by one but not above 10, and
    // at 100 and over it jumps to 10.
    const Case cases[] = {
        {10, 19, 0}, {10, 20, 9}, {5, 59, 4}, {0, 59, 0}, {5, 60, 5}, {5, 80, 5},
        {5, 81, 6}, {10, 99, 10}, {0, 100, 10}, {3, 1000, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderList::NextDetailLevel(c.level, c.fps), c.next) << c.level << " at " << c.fps;
}

} // namespace
