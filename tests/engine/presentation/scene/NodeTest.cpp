/*
 * Tests Node features over the scene fixture's hand-stepped clock: noise, life time and bursts,
 * emitters that spawn copies of a hidden template child, the detail level for optional copies,
 * where attached and unattached copies are placed, random velocity, trails and the live node
 * count. MakeEmitter builds each emitter at (50, 60) from a NodePrototype rule with one spark
 * child that is made a template. CountSpawned counts the root nodes in a render list other than
 * the emitter and any emitters, which is where unattached copies go. The RenderList detail level
 * is static, so TearDown restores it for later tests.
 */
#include "engine/presentation/scene/Node.h"

#include "engine/presentation/scene/RenderList.h"
#include "tests/engine/presentation/SceneFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using testsupport::MakeNode;

namespace {

class NodeTest : public testsupport::SceneFixture
{
protected:
    void TearDown() override
    {
        // The detail level is shared by every render list, so a test that lowers it would change
        // the tests after it.
        RenderList::SetDetailLevel(10);
        SceneFixture::TearDown();
    }

    /// An emitter with one hidden template child, as a node file builds it.
    IntrusivePtr<Node> MakeEmitter(int count, int64_t spawnRate, bool optional = false)
    {
        IntrusivePtr<Node> emitter = MakeNode(50, 60, 0);
        IntrusivePtr<NodePrototype> rule = MakeIntrusive<NodePrototype>();
        rule->count = count;
        rule->spawnRate = spawnRate;
        rule->optional = optional;
        emitter->SetEmitterRule(rule);
        IntrusivePtr<Node> spark = MakeNode(1, 2, 0);
        spark->SetDeathTime(300);
        emitter->AddChild(spark);
        // Called after AddChild so the spark is made a template too: hidden and inert, as the
        // spawning test checks.
        emitter->MakeTemplate();
        return emitter;
    }

    static int CountSpawned(const RenderList& scene, const Node& emitter)
    {
        int spawned = 0;
        for (const IntrusivePtr<SpriteNode>& node : scene.GetNodes())
            spawned += node.Get() != &emitter && !node->IsEmitter() && node->GetParent() == nullptr ? 1 : 0;
        return spawned;
    }
};

TEST_F(NodeTest, NoiseStaysWithinHalfTheAmplitudeAndScaleOnlyGrows)
{
    // A fixed seed makes runs repeat; the bounds below must hold for any sequence.
    std::srand(7);
    IntrusivePtr<Node> node = MakeNode(100, 200, 3);
    node->SetScale(Vector2(2, 2), true);
    node->SetNoise(true, Now(), 0, 10, Vector3(10, 10, 0), Vector2(0.2f, 0.2f));
    bool moved = false;
    for (int i = 0; i < 200; ++i)
    {
        Advance(11);
        node->Update();
        const Vector3& p = node->GetPosition();
        // Amplitude 10 keeps x and y within half of it, [95, 105) and [195, 205); z has no
        // amplitude and stays 3, and the scale only grows, from 2 up to below 2.2.
        EXPECT_GE(p.x, 95.0f);
        EXPECT_LT(p.x, 105.0f);
        EXPECT_GE(p.y, 195.0f);
        EXPECT_LT(p.y, 205.0f);
        EXPECT_FLOAT_EQ(p.z, 3.0f);
        EXPECT_GE(node->GetScale().x, 2.0f);
        EXPECT_LT(node->GetScale().x, 2.2f);
        moved = moved || p.x != 100.0f;
    }
    EXPECT_TRUE(moved);
}

TEST_F(NodeTest, NoiseEndsAtItsEndTime)
{
    IntrusivePtr<Node> node = MakeNode();
    node->SetNoise(true, Now() + 100, Now() + 200, 10, Vector3(10, 10, 0), Vector2(0, 0));
    node->Update();
    // Noise starts 100 ms ahead, so the first update leaves x at 0; after 250 ms it has passed its
    // end at 200 and is dropped.
    EXPECT_FLOAT_EQ(node->GetPosition().x, 0.0f);
    Advance(250);
    node->Update();
    EXPECT_EQ(node->GetNoise(), nullptr);
}

TEST_F(NodeTest, LifeTimeOfZeroBurstsAtOnceAndKeepsTheDeathTime)
{
    RenderList scene;
    IntrusivePtr<Node> emitter = MakeEmitter(2, 0);
    scene.AddToRenderList(emitter, true, true);
    emitter->SetDeathTime(0);
    // A life time of 0 bursts at once, spawning both copies, and leaves the death time at 0.
    emitter->SetLifeTime(0, false);
    EXPECT_EQ(emitter->GetDeathTime(), 0);
    EXPECT_EQ(CountSpawned(scene, *emitter), 2);
}

TEST_F(NodeTest, LifeTimeBurstsLaterAndMovesTheDeathTime)
{
    RenderList scene;
    IntrusivePtr<Node> emitter = MakeEmitter(1, 0);
    scene.AddToRenderList(emitter, true, true);
    const int64_t start = Now();
    emitter->SetLifeTime(500, false);
    EXPECT_EQ(emitter->GetLifeTimeEnd(), start + 500);
    // Life end is start + 500; the death time is pushed to start + 5500, 5000 ms past the life
    // end.
    EXPECT_EQ(emitter->GetDeathTime(), start + 5500);
    scene.UpdateNodes();
    EXPECT_EQ(CountSpawned(scene, *emitter), 0);
    Advance(500);
    scene.UpdateNodes();
    EXPECT_EQ(CountSpawned(scene, *emitter), 1);
    // The burst happens on the first update at the life end, spawning one copy, and clears the
    // life end to 0.
    EXPECT_EQ(emitter->GetLifeTimeEnd(), 0);
}

TEST_F(NodeTest, ScheduledLifeTimeBurstsACopyAndLeavesTheNode)
{
    RenderList scene;
    IntrusivePtr<Node> emitter = MakeEmitter(3, 0);
    scene.AddToRenderList(emitter, true, true);
    // Scheduled: the burst goes into the scene's schedule instead of the node's life end, which
    // stays 0; it fires at 200 ms, not 199, then leaves the schedule.
    emitter->SetLifeTime(200, true);
    EXPECT_EQ(scene.GetSchedule().GetSize(), 1u);
    EXPECT_EQ(emitter->GetLifeTimeEnd(), 0);
    Advance(199);
    scene.UpdateNodes();
    EXPECT_EQ(CountSpawned(scene, *emitter), 0);
    Advance(1);
    scene.UpdateNodes();
    EXPECT_EQ(scene.GetSchedule().GetSize(), 0u);
    EXPECT_EQ(CountSpawned(scene, *emitter), 3);
}

TEST_F(NodeTest, EmitterSpawnsVisibleOrdinaryCopiesAtItsSpawnRate)
{
    RenderList scene;
    IntrusivePtr<Node> emitter = MakeEmitter(2, 100);
    scene.AddToRenderList(emitter, true, true);
    scene.UpdateNodes();
    const int first = CountSpawned(scene, *emitter);
    EXPECT_EQ(first, 2);
    Advance(50);
    scene.UpdateNodes();
    EXPECT_EQ(CountSpawned(scene, *emitter), 2);
    Advance(60);
    scene.UpdateNodes();
    // Each burst spawns the rule's 2 copies: one on the first update, none 50 ms later, another at
    // 110 ms, giving 4.
    EXPECT_EQ(CountSpawned(scene, *emitter), 4);

    for (const IntrusivePtr<SpriteNode>& node : scene.GetNodes())
    {
        if (node.Get() == emitter.Get() || node->GetParent() != nullptr || node->IsEmitter())
            continue;
        auto* copy = static_cast<Node*>(node.Get());
        EXPECT_TRUE(copy->IsVisible());
        EXPECT_FALSE(copy->IsTemplate());
        // Unattached copies take the emitter's world place.
        EXPECT_FLOAT_EQ(copy->GetWorldPosition().x, 50.0f);
        ASSERT_NE(copy->GetChildren(), nullptr);
        for (const IntrusivePtr<HierarchyNode>& child : *copy->GetChildren())
        {
            auto* spark = static_cast<Node*>(child.Get());
            EXPECT_TRUE(spark->IsVisible());
            EXPECT_FALSE(spark->IsTemplate());
            // The template's relative death time started with the copy.
            EXPECT_GT(spark->GetDeathTime(), 300);
        }
    }
    // The emitter's own template child stays hidden and inert.
    for (const IntrusivePtr<HierarchyNode>& child : *emitter->GetChildren())
    {
        auto* spark = static_cast<Node*>(child.Get());
        EXPECT_FALSE(spark->IsVisible());
        EXPECT_TRUE(spark->IsTemplate());
    }
}

TEST_F(NodeTest, OptionalCopiesFollowTheDetailLevel)
{
    RenderList scene;
    IntrusivePtr<Node> emitter = MakeEmitter(5, 0, true);
    scene.AddToRenderList(emitter, true, true);
    RenderList::SetDetailLevel(0);
    emitter->Burst();
    // At detail level 0 all five optional copies are dropped; at 10 all five are kept.
    EXPECT_EQ(CountSpawned(scene, *emitter), 0);
    RenderList::SetDetailLevel(10);
    emitter->Burst();
    EXPECT_EQ(CountSpawned(scene, *emitter), 5);
}

TEST_F(NodeTest, AttachedCopiesJoinTheEmittersParent)
{
    RenderList scene;
    IntrusivePtr<Node> root = MakeNode(0, 0, 0);
    IntrusivePtr<Node> holder = MakeNode(10, 0, 0);
    holder->SetScale(Vector2(2, 2), true);
    IntrusivePtr<Node> emitter = MakeEmitter(1, 0);
    // Attached copies go under a parent instead of becoming roots.
    emitter->GetEmitterRule()->attached = true;
    root->AddChild(holder);
    holder->AddChild(emitter);
    scene.AddToRenderList(root, true, true);
    emitter->Burst();
    // The emitter's parent has a parent: the copy joins the grandparent, moved by the parent's
    // position and scaled like it.
    ASSERT_EQ(root->GetChildren()->size(), 2u);
    for (const IntrusivePtr<HierarchyNode>& child : *root->GetChildren())
    {
        if (child.Get() == holder.Get())
            continue;
        auto* copy = static_cast<Node*>(child.Get());
        // The copy lands at the holder's 10 plus the emitter's 50, taking the holder's scale of 2;
        // the root then holds the holder and the copy.
        EXPECT_FLOAT_EQ(copy->GetPosition().x, 60.0f);
        EXPECT_FLOAT_EQ(copy->GetScale().x, 2.0f);
        // Joined the scene; it waits in the pending set for its place (its world z came with its parent).
        EXPECT_EQ(copy->GetPendingOwner(), &scene);
    }
}

TEST_F(NodeTest, UnattachedCopiesOfANestedEmitterTakeItsWorldPlaceAsRoots)
{
    RenderList scene;
    IntrusivePtr<Node> holder = MakeNode(100, 0, 0);
    holder->SetRotation(0.5f, true);
    IntrusivePtr<Node> emitter = MakeEmitter(1, 0);
    holder->AddChild(emitter);
    scene.AddToRenderList(holder, true, true);
    emitter->Burst();
    int roots = 0;
    for (const IntrusivePtr<SpriteNode>& node : scene.GetNodes())
    {
        if (node.Get() == holder.Get() || node->GetParent() != nullptr)
            continue;
        ++roots;
        // As a root, the copy's local position equals the emitter's world position, and its world
        // rotation keeps the holder's 0.5.
        EXPECT_FLOAT_EQ(node->GetPosition().x, emitter->GetWorldPosition().x);
        EXPECT_FLOAT_EQ(node->GetWorldPosition().x, emitter->GetWorldPosition().x);
        EXPECT_FLOAT_EQ(node->GetWorldPosition().y, emitter->GetWorldPosition().y);
        EXPECT_FLOAT_EQ(node->GetWorldRotation(), 0.5f);
    }
    EXPECT_EQ(roots, 1);
}

TEST_F(NodeTest, RandomVelocityKeepsTheEmittersSpeedPlusTheRange)
{
    RenderList scene;
    IntrusivePtr<Node> emitter = MakeEmitter(20, 0);
    // Speed sqrt(3 * 3 + 4 * 4) = 5; with random velocity each of the 20 copies keeps that length
    // and only the direction may vary.
    emitter->SetMotionVector(Vector3(3, 4, 0));
    emitter->GetEmitterRule()->randomVelocity = true;
    scene.AddToRenderList(emitter, true, true);
    emitter->Burst();
    int checked = 0;
    for (const IntrusivePtr<SpriteNode>& node : scene.GetNodes())
    {
        // Skipping child nodes leaves only copies, since the emitter is the only other root.
        if (node.Get() == emitter.Get() || node->GetParent() != nullptr)
            continue;
        EXPECT_NEAR(VectorLength(static_cast<Node*>(node.Get())->GetMotionVector()), 5.0f, 1e-4f);
        ++checked;
    }
    EXPECT_EQ(checked, 20);
}

TEST_F(NodeTest, TrailStretchesFromTheAnchorUpToItsLength)
{
    IntrusivePtr<Node> node = MakeNode(30, 40, 0);
    IntrusivePtr<Node> trail = MakeNode();
    SpriteInfo info;
    info.Set(4, 8, -1, -1);
    trail->ApplySpriteInfo(info);
    // The trail becomes the node's child with height 1 and anchorY 0, so its y scale is its length
    // in pixels: the distance from (0, 0, 0) to (30, 40) is 50, under the limit of 100.
    node->SetTrail(trail, Vector3(0, 0, 0), 100);
    EXPECT_FLOAT_EQ(trail->GetSpriteInfo().height, 1.0f);
    EXPECT_FLOAT_EQ(trail->GetSpriteInfo().anchorY, 0.0f);
    EXPECT_EQ(trail->GetParent(), node.Get());
    EXPECT_FLOAT_EQ(trail->GetScale().y, 50.0f);
    EXPECT_FLOAT_EQ(trail->GetScale().x, 1.0f);

    // A limit of 20 caps the scale at 20 although the distance is still 50.
    node->SetTrail(trail, Vector3(0, 0, 0), 20);
    EXPECT_FLOAT_EQ(trail->GetScale().y, 20.0f);

    // Copies of a tree carry their own trail.
    IntrusivePtr<Node> copy = StaticPointerCast<Node>(node->CloneTree(false));
    ASSERT_NE(copy->GetTrail(), nullptr);
    EXPECT_NE(copy->GetTrail().Get(), trail.Get());
    EXPECT_EQ(copy->GetTrail()->GetParent(), copy.Get());

    // Clearing the trail detaches it, so its parent becomes null.
    node->SetTrail(nullptr, Vector3(), 0);
    EXPECT_EQ(node->GetTrail(), nullptr);
    EXPECT_EQ(trail->GetParent(), nullptr);
}

TEST_F(NodeTest, LiveNodesAreCounted)
{
    const int before = Node::GetLiveCount();
    {
        IntrusivePtr<Node> a = MakeNode();
        // Copy-constructed nodes are counted as well, and both leave the count when the scope
        // ends.
        IntrusivePtr<Node> b = MakeIntrusive<Node>(*a);
        EXPECT_EQ(Node::GetLiveCount(), before + 2);
    }
    EXPECT_EQ(Node::GetLiveCount(), before);
}

} // namespace
