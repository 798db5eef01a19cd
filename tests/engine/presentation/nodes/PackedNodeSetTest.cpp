#include "engine/presentation/nodes/PackedNodeSet.h"

#include "engine/presentation/scene/DynamicTexture.h"
#include "engine/presentation/scene/TextureRef.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/engine/presentation/NodeFileFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::LogCapture;

// Sets read from the fixtures under NodeFiles/object, their atlas written by the test.
class PackedNodeSetDummyVideo : public testsupport::NodeFileFixture
{
protected:
    void SetUp() override
    {
        NodeFileFixture::SetUp();
        ASSERT_TRUE(WriteDataFile("texture/test/atlas.tga",
                                  MakeTga({0xFF000000u, 0xFF000000u, 0xFF000000u, 0x80000000u, 0xFFFFFFFFu,
                                           0xFFFFFFFFu, 0xFF404040u, 0xFFFFFFFFu},
                                          2)));
        ASSERT_TRUE(StartApplication());
    }

    static constexpr const char* kFaces = "/object/packed/faces.xml";
};

TEST_F(PackedNodeSetDummyVideo, SlotsAreCutFromTheSetsOwnTexture)
{
    const IntrusivePtr<PackedNodeSet> set = MakeIntrusive<PackedNodeSet>(kFaces);
    EXPECT_EQ(set->GetName(), kFaces);
    EXPECT_EQ(set->GetWidth(), 8);
    EXPECT_EQ(set->GetHeight(), 2);
    ASSERT_TRUE(set->GetTexture());
    EXPECT_EQ(set->GetTexture()->GetWidth(), 8);
    ASSERT_EQ(set->GetSlotCount(), 6u);

    // A plain rectangle: anchored at its top-left corner unless the entry gives an anchor.
    const IntrusivePtr<Node> first = set->GetSlot(0);
    ASSERT_TRUE(first);
    const SpriteInfo& info0 = first->GetSpriteInfo();
    EXPECT_FLOAT_EQ(info0.width, 4.0f);
    EXPECT_FLOAT_EQ(info0.height, 2.0f);
    EXPECT_FLOAT_EQ(info0.textureOffsetX, 0.0f);
    EXPECT_FLOAT_EQ(info0.anchorX, 0.0f);
    EXPECT_FLOAT_EQ(info0.anchorY, 0.0f);
    EXPECT_FLOAT_EQ(first->GetScale().x, 1.0f);
    ASSERT_TRUE(first->GetTextureRef());
    EXPECT_EQ(first->GetTextureRef()->GetDynamicTexture(), set->GetTexture());
    ASSERT_NE(first->GetSprite(), nullptr);

    // Offset, anchor and mirroring by a negative horizontal scale.
    const IntrusivePtr<Node> second = set->GetSlot(1);
    ASSERT_TRUE(second);
    EXPECT_FLOAT_EQ(second->GetSpriteInfo().textureOffsetX, 4.0f);
    EXPECT_FLOAT_EQ(second->GetSpriteInfo().anchorX, 2.0f);
    EXPECT_FLOAT_EQ(second->GetSpriteInfo().anchorY, 1.0f);
    EXPECT_FLOAT_EQ(second->GetScale().x, -1.0f);
    EXPECT_FLOAT_EQ(second->GetScale().y, 1.0f);

    // Reuse of a lower slot: shared as it is, or a mirrored copy.
    EXPECT_EQ(set->GetSlot(2), first);
    const IntrusivePtr<Node> mirrored = set->GetSlot(3);
    ASSERT_TRUE(mirrored);
    EXPECT_NE(mirrored, first);
    EXPECT_FLOAT_EQ(mirrored->GetSpriteInfo().width, 4.0f);
    EXPECT_FLOAT_EQ(mirrored->GetScale().x, -1.0f);
    EXPECT_FLOAT_EQ(first->GetScale().x, 1.0f);

    // An identity index not below its own index: built from its own rectangle.
    ASSERT_TRUE(set->GetSlot(4));
    EXPECT_FLOAT_EQ(set->GetSlot(4)->GetSpriteInfo().width, 2.0f);
    // A zero width, or an index outside the slots (6 and -1), places nothing.
    EXPECT_FALSE(set->GetSlot(5));
}

TEST_F(PackedNodeSetDummyVideo, GetNodeHandsOutIndependentCopies)
{
    LogCapture log;
    const IntrusivePtr<PackedNodeSet> set = MakeIntrusive<PackedNodeSet>(kFaces);
    const IntrusivePtr<Node> a = set->GetNode(0);
    const IntrusivePtr<Node> b = set->GetNode(2); // the slot shares slot 0's node
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    EXPECT_NE(a, set->GetSlot(0));
    EXPECT_FLOAT_EQ(b->GetSpriteInfo().width, 4.0f);
    a->SetPositionXYZ(5.0f, 5.0f, 0.0f);
    EXPECT_FLOAT_EQ(b->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(set->GetSlot(0)->GetPosition().x, 0.0f);
    EXPECT_EQ(a->GetTextureRef()->GetDynamicTexture(), set->GetTexture());

    EXPECT_FALSE(set->GetNode(5)); // an empty slot, without a message
    EXPECT_TRUE(log.Messages().empty());
    for (int index : {6, -1})
    {
        EXPECT_FALSE(set->GetNode(index));
        EXPECT_TRUE(log.Contains("PackedNodeSet \"/object/packed/faces.xml\": invalid node index: " +
                                 std::to_string(index)));
    }
}

TEST_F(PackedNodeSetDummyVideo, ElementsApplyInDocumentOrder)
{
    // The first entry comes before the texture and is dropped; the second one is placed.
    const IntrusivePtr<PackedNodeSet> set = MakeIntrusive<PackedNodeSet>("/object/packed/sub/small.xml");
    ASSERT_EQ(set->GetSlotCount(), 2u);
    EXPECT_FALSE(set->GetSlot(0));
    ASSERT_TRUE(set->GetSlot(1));
    EXPECT_FLOAT_EQ(set->GetSlot(1)->GetSpriteInfo().textureOffsetX, 5.0f);
}

TEST_F(PackedNodeSetDummyVideo, InvalidFilesGiveEmptySets)
{
    for (const std::string name : {"/object/packed_bad/wrong_root.xml", "/object/packed_bad/missing.xml"})
    {
        SCOPED_TRACE(name);
        LogCapture log;
        const IntrusivePtr<PackedNodeSet> set = MakeIntrusive<PackedNodeSet>(name);
        EXPECT_TRUE(log.Contains("Invalid PackedNodeSet"));
        EXPECT_EQ(set->GetSlotCount(), 0u);
        EXPECT_FALSE(set->GetTexture());
        EXPECT_FALSE(set->GetNode(0));
    }
}

TEST_F(PackedNodeSetDummyVideo, SlotCountsOutsideTheSaneRangeAreLimited)
{
    LogCapture log;
    const IntrusivePtr<PackedNodeSet> set = MakeIntrusive<PackedNodeSet>("/object/packed_bad/huge_count.xml");
    EXPECT_TRUE(log.Contains("invalid slot count: -5"));
    EXPECT_TRUE(log.Contains("invalid slot count: 2000000000"));
    EXPECT_EQ(set->GetSlotCount(), 65536u);
    EXPECT_FALSE(set->GetSlot(0));
}

} // namespace
