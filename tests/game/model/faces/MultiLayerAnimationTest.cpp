/*
 * Tests MultiLayerAnimation on packed sets cut from the fixture's 108-column strip, so a drawn
 * layer's texture offset x names its frame. The tests check that all layers with frames must agree
 * on one frame count. They check that a layer order file loads into entries sorted by falling
 * frame index, and that a frame uses the entry with the greatest index not above it. They also
 * check that a frame node draws its layers in that entry's order, one z step deeper per position.
 */
#include "game/model/faces/MultiLayerAnimation.h"

#include "engine/presentation/scene/TextureRef.h"

#include "tests/game/model/faces/FaceFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class MultiLayerAnimationTest : public testsupport::FaceFixture
{
protected:
    static IntrusivePtr<PackedNodeSet> Set(const std::string& name, int count = kFrames)
    {
        // WriteSet returns "data/object/packed/<name>.xml"; dropping the five characters of
        // "data/" and adding a slash gives "/object/packed/<name>.xml", the form PackedNodeSet is
        // given.
        return MakeIntrusive<PackedNodeSet>("/" + WriteSet(name, count).substr(5));
    }

    /// The z of each child, in the drawn order (children are kept by identity, so sort by depth).
    static std::vector<float> Depths(const IntrusivePtr<Node>& node)
    {
        std::vector<float> depths;
        if (node->GetChildren())
            for (const IntrusivePtr<HierarchyNode>& child : *node->GetChildren())
                depths.push_back(child->AsSpriteNode()->GetPosition().z);
        std::sort(depths.begin(), depths.end(), std::greater<float>());
        return depths;
    }
};

TEST_F(MultiLayerAnimationTest, LayersMustShareTheirFrameCount)
{
    const IntrusivePtr<PackedNodeSet> full = Set("full");
    const IntrusivePtr<PackedNodeSet> shorter = Set("shorter", 107);
    // No file is written under this name, so the set has no frames.
    const IntrusivePtr<PackedNodeSet> empty = MakeIntrusive<PackedNodeSet>("/object/packed/missing.xml");

    // No layers yet, no order entries, and a z step of -0.01 per drawn position.
    MultiLayerAnimation animation({}, nullptr, -0.01f);
    EXPECT_FALSE(animation.SetLayers({}));
    // Null layers take no part in the count, so the two full sets agree.
    EXPECT_TRUE(animation.SetLayers({nullptr, full, nullptr, full}));
    EXPECT_EQ(animation.GetFrameCount(), 108u);
    // Layers without frames before the first with frames leave the count open.
    EXPECT_TRUE(animation.SetLayers({empty, full}));
    EXPECT_EQ(animation.GetFrameCount(), 108u);
    EXPECT_EQ(CountLines("MultiLayerAnimation: layers have different frame count"), 0u);
    // A full layer followed by a shorter or frameless one is refused, and each refusal logs one
    // line, hence the count of 2 below.
    EXPECT_FALSE(animation.SetLayers({full, shorter}));
    EXPECT_FALSE(animation.SetLayers({full, empty}));
    EXPECT_EQ(CountLines("MultiLayerAnimation: layers have different frame count"), 2u);
}

TEST_F(MultiLayerAnimationTest, LayerOrderFileIsReadGreatestFrameFirst)
{
    // The second frameorder has no frameindex and is dropped; the third carries an unknown element
    // yet is kept with layers {1}.
    ASSERT_TRUE(WriteData("preset/order.xml",
                          "<multilayerorder>"
                          "<frameorder><frameindex>10</frameindex><nextlayerindex>2</nextlayerindex>"
                          "<nextlayerindex>0</nextlayerindex><nextlayerindex>30</nextlayerindex></frameorder>"
                          "<frameorder><nextlayerindex>1</nextlayerindex></frameorder>"
                          "<frameorder><frameindex>50</frameindex><nextlayerindex>1</nextlayerindex>"
                          "<other>5</other></frameorder>"
                          "</multilayerorder>"));
    const LayerZOrder order = MultiLayerAnimation::LoadLayerZOrder("data/preset/order.xml");
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0]->frameIndex, 50);
    EXPECT_EQ(order[0]->layers, (std::vector<int>{1}));
    EXPECT_EQ(order[1]->frameIndex, 10);
    EXPECT_EQ(order[1]->layers, (std::vector<int>{2, 0, 30}));

    MultiLayerAnimation animation({}, &order, -0.01f);
    // Frame 9 lies below the lowest entry (10), so no entry applies.
    EXPECT_FALSE(animation.FindFrameOrder(9));
    EXPECT_EQ(animation.FindFrameOrder(10), order[1]);
    // 49 lies between 10 and 50, so the entry for 10 still applies.
    EXPECT_EQ(animation.FindFrameOrder(49), order[1]);
    EXPECT_EQ(animation.FindFrameOrder(107), order[0]);

    // The root element is not "multilayerorder", so the whole file is refused.
    ASSERT_TRUE(WriteData("preset/wrong.xml", "<layers><frameorder><frameindex>1</frameindex></frameorder></layers>"));
    EXPECT_TRUE(MultiLayerAnimation::LoadLayerZOrder("data/preset/wrong.xml").empty());
    EXPECT_EQ(CountLines("Invalid LayerZOrder file: data/preset/wrong.xml"), 1u);
}

TEST_F(MultiLayerAnimationTest, FrameNodeDrawsTheLayersInTheOrderOfItsEntry)
{
    LayerZOrder order(1, MakeIntrusive<LayerZOrderEntry>());
    order[0]->frameIndex = 10;
    order[0]->layers = {2, 30, 0};
    const IntrusivePtr<PackedNodeSet> a = Set("a");
    const IntrusivePtr<PackedNodeSet> c = Set("c");
    // Layer 1 is null, so only layers 0 (a) and 2 (c) can be drawn.
    MultiLayerAnimation animation({a, nullptr, c}, &order, -0.01f);

    // Below every entry: all layers in index order, empty ones skipped, each one step deeper.
    const IntrusivePtr<Node> early = animation.CreateLayerNode(4);
    EXPECT_TRUE(early->IsVivid());
    ASSERT_TRUE(early->GetChildren());
    ASSERT_EQ(early->GetChildren()->size(), 2u);
    for (const IntrusivePtr<HierarchyNode>& child : *early->GetChildren())
    {
        EXPECT_EQ(FrameOf(child), 4);
        EXPECT_TRUE(child->AsSpriteNode()->IsVivid());
        const float z = child->AsSpriteNode()->GetPosition().z;
        const bool first = child->AsSpriteNode()->GetTextureRef()->GetDynamicTexture() == a->GetTexture();
        // z is the layer's index times the step: a at index 0 gives 0, c at index 2 gives -0.02,
        // although only two children exist.
        EXPECT_FLOAT_EQ(z, first ? 0.0f : 2 * -0.01f);
    }

    // The entry: layer 2 first (z 0), the unknown layer 30 skipped with a warning, layer 0 third.
    const IntrusivePtr<Node> late = animation.CreateLayerNode(12);
    ASSERT_TRUE(late->GetChildren());
    ASSERT_EQ(late->GetChildren()->size(), 2u);
    for (const IntrusivePtr<HierarchyNode>& child : *late->GetChildren())
    {
        EXPECT_EQ(FrameOf(child), 12);
        const bool fromC = child->AsSpriteNode()->GetTextureRef()->GetDynamicTexture() == c->GetTexture();
        // c (layer 2) is first in the entry at z 0; the skipped 30 still takes position 1, so a at
        // position 2 gets -0.02.
        EXPECT_FLOAT_EQ(child->AsSpriteNode()->GetPosition().z, fromC ? 0.0f : 2 * -0.01f);
    }
    EXPECT_EQ(CountLines("MultiLayerAnimation: invalid layer index: 30"), 1u);
}

} // namespace
