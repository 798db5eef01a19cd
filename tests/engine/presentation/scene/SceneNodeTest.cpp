/*
 * Tests the scene node hierarchy: how a child's world position, rotation and scale derive from its
 * parent, and how alpha passes down per corner. It also covers how kill, copying, time shifts,
 * timers, bounds, alignment and size scale behave. Each test builds small trees with the fixture's
 * MakeNode and reads results straight from the nodes, using a render list only where needed.
 * Setters take an update flag: with true the subtree's world values are recomputed at once, and
 * with false they wait for UpdateWorldTransform.
 */
#include "engine/presentation/scene/SceneNode.h"

#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/RenderList.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/engine/presentation/SceneFixture.h"

#include <gtest/gtest.h>

#include <numbers>

using testsupport::MakeNode;

namespace {

class SceneNodeTest : public testsupport::SceneFixture
{
};

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// World transforms, hand-computed: a = p.x * S.x, b = p.y * S.y, world = P + (a cos R - b sin R,
// a sin R + b cos R, p.z); rotations add, scales multiply.
TEST_F(SceneNodeTest, WorldTransformCombinesParentPositionRotationAndScale)
{
    struct Case
    {
        Vector3 parentPosition;
        float parentRotation;
        Vector2 parentScale;
        Vector3 childPosition;
        float childRotation;
        Vector2 childScale;
        Vector3 worldPosition;
        float worldRotation;
        Vector2 worldScale;
    };
    // Last case traced: a = 5 * 2 = 10 and b = 6 * 1 = 6. A quarter turn gives (-6, 10), and
    // adding the parent's (100, 0, 0) gives (94, 10, 0). Scales multiply to (2 * 0.5, 1 * 4) = (1,
    // 4).
    const Case cases[] = {
        {{0, 0, 0}, 0, {1, 1}, {5, 6, 7}, 0, {1, 1}, {5, 6, 7}, 0, {1, 1}},
        {{10, 20, 1}, 0, {1, 1}, {5, 6, 7}, 0.5f, {2, 3}, {15, 26, 8}, 0.5f, {2, 3}},
        {{10, 20, 0}, 0, {2, 3}, {5, 6, 0}, 0, {1, 1}, {20, 38, 0}, 0, {2, 3}},
        // A quarter turn maps (a, b) to (-b, a).
        {{0, 0, 0}, kHalfPi, {1, 1}, {5, 6, 2}, 0.25f, {1, 1}, {-6, 5, 2}, kHalfPi + 0.25f, {1, 1}},
        {{100, 0, 0}, kHalfPi, {2, 1}, {5, 6, 0}, 0, {0.5f, 4}, {94, 10, 0}, kHalfPi, {1, 4}},
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<Node> parent = MakeNode();
        parent->SetPosition(c.parentPosition, false);
        parent->SetRotation(c.parentRotation, false);
        parent->SetScale(c.parentScale, false);
        // The parent's world values are computed before the child joins. No update follows
        // AddChild, so AddChild itself must place the child.
        parent->UpdateWorldTransform();
        IntrusivePtr<Node> child = MakeNode();
        child->SetPosition(c.childPosition, false);
        child->SetRotation(c.childRotation, false);
        child->SetScale(c.childScale, false);
        parent->AddChild(child);

        EXPECT_NEAR(child->GetWorldPosition().x, c.worldPosition.x, 1e-3f);
        EXPECT_NEAR(child->GetWorldPosition().y, c.worldPosition.y, 1e-3f);
        EXPECT_FLOAT_EQ(child->GetWorldPosition().z, c.worldPosition.z);
        EXPECT_FLOAT_EQ(child->GetWorldRotation(), c.worldRotation);
        EXPECT_FLOAT_EQ(child->GetWorldScale().x, c.worldScale.x);
        EXPECT_FLOAT_EQ(child->GetWorldScale().y, c.worldScale.y);
    }
}

TEST_F(SceneNodeTest, MovingAParentMovesTheWholeSubtreeAndRemovalMakesItLocal)
{
    IntrusivePtr<Node> root = MakeNode(10, 0, 0);
    IntrusivePtr<Node> child = MakeNode(1, 2, 0);
    IntrusivePtr<Node> grandChild = MakeNode(100, 0, 0);
    root->AddChild(child);
    child->AddChild(grandChild);
    EXPECT_FLOAT_EQ(grandChild->GetWorldPosition().x, 111.0f);

    root->SetPosition(Vector3(20, 0, 0), true);
    EXPECT_FLOAT_EQ(grandChild->GetWorldPosition().x, 121.0f);
    // Without the update flag the world values wait for the next recomputation.
    root->SetPosition(Vector3(30, 0, 0), false);
    EXPECT_FLOAT_EQ(grandChild->GetWorldPosition().x, 121.0f);
    root->UpdateWorldTransform();
    EXPECT_FLOAT_EQ(grandChild->GetWorldPosition().x, 131.0f);

    // A removed node keeps only its local values, so its world x falls back to 100; removing it a
    // second time reports false.
    EXPECT_TRUE(child->RemoveChild(grandChild, true));
    EXPECT_EQ(grandChild->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(grandChild->GetWorldPosition().x, 100.0f);
    EXPECT_FALSE(child->RemoveChild(grandChild, true));
}

// The walk over the children keeps its own array of them: it must follow every change of the
// children between two walks (a child left behind would be freed under it).
TEST_F(SceneNodeTest, TheTransformWalkFollowsChildrenChangedBetweenWalks)
{
    IntrusivePtr<Node> root = MakeNode(10, 0, 0);
    IntrusivePtr<Node> leaving = MakeNode(1, 0, 0);
    IntrusivePtr<Node> staying = MakeNode(2, 0, 0);
    IntrusivePtr<Node> movedAway = MakeNode(4, 0, 0);
    root->AddChild(leaving);
    root->AddChild(staying);
    root->AddChild(movedAway);
    root->SetPosition(Vector3(20, 0, 0), true);
    EXPECT_FLOAT_EQ(leaving->GetWorldPosition().x, 21.0f);
    EXPECT_FLOAT_EQ(staying->GetWorldPosition().x, 22.0f);

    // After the release nothing outside keeps the removed child, so the next walk must no longer
    // include it.
    EXPECT_TRUE(root->RemoveChild(leaving, true));
    leaving.Reset();
    root->SetPosition(Vector3(25, 0, 0), true);
    EXPECT_FLOAT_EQ(staying->GetWorldPosition().x, 27.0f);
    IntrusivePtr<Node> joining = MakeNode(3, 0, 0);
    root->AddChild(joining);
    // Still one of root's children, but now placed under another node: that one leads.
    IntrusivePtr<Node> other = MakeNode(100, 0, 0);
    // movedAway is still in root's children but now has another parent, so its world x follows
    // other: 100 + 4 = 104, not root.
    other->AddChild(movedAway);
    root->SetPosition(Vector3(30, 0, 0), true);
    EXPECT_FLOAT_EQ(staying->GetWorldPosition().x, 32.0f);
    EXPECT_FLOAT_EQ(joining->GetWorldPosition().x, 33.0f);
    EXPECT_FLOAT_EQ(movedAway->GetWorldPosition().x, 104.0f);

    // After clearing and re-adding only staying, joining is back at its local x of 3 and root's
    // move no longer reaches it.
    root->RemoveAllChildren();
    root->AddChild(staying);
    root->SetPosition(Vector3(40, 0, 0), true);
    EXPECT_FLOAT_EQ(staying->GetWorldPosition().x, 42.0f);
    EXPECT_FLOAT_EQ(joining->GetWorldPosition().x, 3.0f);
}

// Effective alpha = inherited * own / 255 (integer), inherited only through parents that pass their
// colour on; red, green and blue are never inherited.
TEST_F(SceneNodeTest, AlphaIsInheritedOnlyThroughParentsThatPassItOn)
{
    // Traced: 128 * 128 / 255 = 64.25, cut to 64, and 254 * 254 / 255 = 253.0, cut to 253. With
    // appliesToChild false the parent is skipped and the child keeps its 128.
    struct Case
    {
        uint8_t parentAlpha;
        bool appliesToChild;
        uint8_t childAlpha;
        uint8_t expected;
    };
    const Case cases[] = {
        {128, true, 128, 64},
        {128, false, 128, 128},
        {255, true, 200, 200},
        {0, true, 255, 0},
        {100, true, 0, 0},
        {254, true, 254, 253},
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<Node> parent = MakeNode();
        // The FF alpha of the constructor colour is replaced by SetAlpha; the RGB part only serves
        // to check that colour is not inherited.
        SpriteInfo info(0xFF102030u);
        info.colorAppliesToChild = c.appliesToChild;
        parent->ApplySpriteInfo(info);
        parent->SetAlpha(c.parentAlpha);
        IntrusivePtr<Node> child = MakeNode();
        child->ApplySpriteInfo(SpriteInfo(0xFF405060u));
        child->SetAlpha(c.childAlpha);
        parent->AddChild(child);
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(child->GetEffectiveAlpha(corner), c.expected) << int(c.parentAlpha) << " " << int(c.childAlpha);
        EXPECT_EQ(child->GetSpriteInfo().colors[0] & 0x00FFFFFFu, 0x405060u);

        // Leaving the parent restores the child's own alpha.
        EXPECT_TRUE(parent->RemoveChild(child, false));
        EXPECT_EQ(child->GetEffectiveAlpha(0), c.childAlpha);
    }
}

// The default SpriteInfo passes colour on, so corner alphas multiply down the chain. Root corners
// 255, 128, 64 and 0 times the child's 128, each product divided by 255 and cut, give 128, 64, 32
// and 0.
TEST_F(SceneNodeTest, AlphaChangesReachGrandchildrenPerCorner)
{
    IntrusivePtr<Node> root = MakeNode();
    IntrusivePtr<Node> child = MakeNode();
    IntrusivePtr<Node> grandChild = MakeNode();
    root->AddChild(child);
    child->AddChild(grandChild);
    SpriteInfo info;
    info.SetColors(0xFF000000u, 0x80000000u, 0x40000000u, 0x00000000u);
    root->ApplySpriteInfo(info);
    child->SetAlpha(128);
    EXPECT_EQ(grandChild->GetEffectiveAlpha(0), 128);
    EXPECT_EQ(grandChild->GetEffectiveAlpha(1), 64);
    EXPECT_EQ(grandChild->GetEffectiveAlpha(2), 32);
    EXPECT_EQ(grandChild->GetEffectiveAlpha(3), 0);
}

// SetAlpha with the alpha that corner 0 already has changes nothing, even though the other corners
// differ. Any other value writes that alpha into all four corners.
TEST_F(SceneNodeTest, SetAlphaComparesOnlyTheFirstCorner)
{
    IntrusivePtr<Node> node = MakeNode();
    SpriteInfo info;
    info.SetColors(0x80FFFFFFu, 0x10FFFFFFu, 0x20FFFFFFu, 0x30FFFFFFu);
    node->ApplySpriteInfo(info);
    node->SetAlpha(0x80);
    EXPECT_EQ(node->GetSpriteInfo().colors[1], 0x10FFFFFFu);
    node->SetAlpha(0x90);
    for (uint32_t color : node->GetSpriteInfo().colors)
        EXPECT_EQ(color, 0x90FFFFFFu);
}

// Kill(true) reaches the node and its direct children only: both get death time 1, while the
// grandchild keeps 0 and stays alive.
TEST_F(SceneNodeTest, KillReachesDirectChildrenOnly)
{
    IntrusivePtr<Node> root = MakeNode();
    IntrusivePtr<Node> child = MakeNode();
    IntrusivePtr<Node> grandChild = MakeNode();
    root->AddChild(child);
    child->AddChild(grandChild);
    root->Kill(true);
    EXPECT_EQ(root->GetDeathTime(), 1);
    EXPECT_EQ(child->GetDeathTime(), 1);
    EXPECT_EQ(grandChild->GetDeathTime(), 0);
    EXPECT_FALSE(child->IsAlive());
    EXPECT_TRUE(grandChild->IsAlive());

    // A node killed after 300 ms is still alive at 299 ms and dead at exactly 300 ms.
    IntrusivePtr<Node> later = MakeNode();
    later->KillAfter(300);
    Advance(299);
    EXPECT_TRUE(later->IsAlive());
    Advance(1);
    EXPECT_FALSE(later->IsAlive());
}

TEST_F(SceneNodeTest, CopiesHaveNoParentAndAreInNoRenderList)
{
    RenderList scene;
    IntrusivePtr<Node> root = MakeNode();
    IntrusivePtr<Node> child = MakeNode(5, 0, 0);
    root->AddChild(child);
    scene.AddToRenderList(root, true, true);
    child->SetLayer(7, false);
    child->KillAfter(50);

    // A clone starts detached, with no parent, no render-list owner and a null children pointer
    // rather than an empty one. Layer and death time carry over, and the clone is marked for
    // cleanup.
    IntrusivePtr<Node> copy = StaticPointerCast<Node>(child->Clone(false));
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetRenderListOwner(), nullptr);
    EXPECT_EQ(copy->GetChildren(), nullptr);
    EXPECT_EQ(copy->GetLayer(), 7);
    EXPECT_EQ(copy->GetDeathTime(), child->GetDeathTime());
    EXPECT_TRUE(copy->IsCleanupPending());
    // Alone, its world position is its local one.
    EXPECT_FLOAT_EQ(copy->GetWorldPosition().x, 5.0f);

    IntrusivePtr<Node> tree = StaticPointerCast<Node>(root->CloneTree(false));
    ASSERT_NE(tree->GetChildren(), nullptr);
    EXPECT_EQ(tree->GetChildren()->size(), 1u);
    EXPECT_EQ(tree->GetRenderListOwner(), nullptr);
}

TEST_F(SceneNodeTest, ShiftTimeStartsATreeButLeavesEmittersAlone)
{
    IntrusivePtr<Node> root = MakeNode();
    IntrusivePtr<Node> child = MakeNode();
    IntrusivePtr<Node> emitter = MakeNode();
    emitter->SetEmitterRule(MakeIntrusive<NodePrototype>());
    IntrusivePtr<Node> underEmitter = MakeNode();
    emitter->AddChild(underEmitter);
    root->AddChild(child);
    root->AddChild(emitter);
    child->SetDeathTime(500);
    underEmitter->SetDeathTime(500);
    // Shifting by 10000 moves a set death time (500 to 10500) but leaves 0 as 0, and it does not
    // enter the emitter's subtree.
    root->ShiftTime(10000, true);
    EXPECT_EQ(root->GetDeathTime(), 0);
    EXPECT_EQ(child->GetDeathTime(), 10500);
    EXPECT_EQ(underEmitter->GetDeathTime(), 500);
}

TEST_F(SceneNodeTest, SecondTimerAssignmentWarnsUnlessQuiet)
{
    testsupport::LogCapture capture;
    IntrusivePtr<Node> node = MakeNode();
    IntrusivePtr<Node> child = MakeNode();
    node->AddChild(child);
    // The child's warning below shows that this first call also gave the child a timer.
    node->SetTimer(m_timer, true, false);
    EXPECT_FALSE(capture.Contains("Another HierarchyNode::SetTimer"));
    node->SetTimer(m_timer, false, true);
    EXPECT_FALSE(capture.Contains("Another HierarchyNode::SetTimer"));
    child->SetTimer(m_timer, false, false);
    EXPECT_TRUE(capture.Contains("Warning: Another HierarchyNode::SetTimer invoke on node where timer was already "
                                 "assigned. See function details."));
}

TEST_F(SceneNodeTest, BoundsAndAlignment)
{
    IntrusivePtr<Node> node = MakeNode(3, 4, 0);
    SpriteInfo info;
    info.Set(20, 10, -1, -1);
    node->ApplySpriteInfo(info);
    IntrusivePtr<Node> child = MakeNode(30, 0, 0);
    SpriteInfo childInfo;
    childInfo.Set(4, 4, -1, -1);
    child->ApplySpriteInfo(childInfo);
    node->AddChild(child);

    Vector2 min;
    Vector2 max;
    // Bounds are relative to the node's own position. Its 20 × 10 sprite spans -10..10 by -5..5,
    // and the 4 × 4 child at 30 adds 28..32, so the box is (-10, -5) to (32, 5).
    node->GetBounds(min, max);
    EXPECT_FLOAT_EQ(min.x, -10.0f);
    EXPECT_FLOAT_EQ(min.y, -5.0f);
    EXPECT_FLOAT_EQ(max.x, 32.0f);
    EXPECT_FLOAT_EQ(max.y, 5.0f);

    // With that box, mode 1 puts the left edge at 100 (100 - -10 = 110) and mode 3 puts the top
    // edge at 100 (100 - -5 = 105).
    node->AlignAt(Vector2(100, 100), 1, 3);
    EXPECT_FLOAT_EQ(node->GetPosition().x, 110.0f);
    EXPECT_FLOAT_EQ(node->GetPosition().y, 105.0f);
    // Horizontal "top" is no horizontal alignment: x stays.
    node->AlignAt(Vector2(0, 0), 3, 4);
    EXPECT_FLOAT_EQ(node->GetPosition().x, 110.0f);
    // Mode 4 puts the bottom edge at 0: 0 - 5 = -5.
    EXPECT_FLOAT_EQ(node->GetPosition().y, -5.0f);
    // Mode 0 centres both ways: x = -(-10 + 32) / 2 = -11 and y = -(-5 + 5) / 2 = 0.
    node->AlignAt(Vector2(0, 0), 0, 0);
    EXPECT_FLOAT_EQ(node->GetPosition().x, -11.0f);
    EXPECT_FLOAT_EQ(node->GetPosition().y, 0.0f);
}

TEST_F(SceneNodeTest, SpriteInfoSizeScaleFollowsTheBoundSize)
{
    IntrusivePtr<Node> node = MakeNode();
    SpriteInfo info;
    // The size scale is the third and fourth values over width and height: 30 / 10 = 3 and 10 / 20
    // = 0.5.
    info.Set(10, 20, 30, 10);
    node->ApplySpriteInfo(info);
    EXPECT_FLOAT_EQ(node->GetSizeScale().x, 3.0f);
    EXPECT_FLOAT_EQ(node->GetSizeScale().y, 0.5f);
    // An empty size leaves the size scale as it was.
    info.width = 0.00001f;
    node->ApplySpriteInfo(info);
    EXPECT_FLOAT_EQ(node->GetSizeScale().x, 3.0f);
}

} // namespace
