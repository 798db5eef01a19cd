/*
 * Checks how a shop assortment is read: a 32-bit stamp, a part count and up to three parts. Each
 * part is a list of items followed by a category tree whose nodes come parent first and announce
 * their child count. Category reading is also checked for counts of zero or below, truncated
 * streams and a nesting depth limit, and GetShopCategoryHint is checked against a language file. A
 * LogCapture records the messages that failed lookups and cut trees write.
 */
#include "game/model/world/ShopAssortment.h"

#include "tests/engine/core/LogCapture.h"
#include "tests/engine/presentation/LanguageFixture.h"
#include "tests/game/model/world/WireBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::ShortStrings;
using testsupport::WireBytes;

// Lays out one category node: the name, a 32-bit number, a 16-bit id count with its ids, then a
// 16-bit child count. The caller must append the children's own bytes after it.
WireBytes CategoryBytes(const std::string& name, int32_t number, std::vector<uint16_t> ids, int16_t children)
{
    WireBytes bytes;
    bytes.Str(name).U32(static_cast<uint32_t>(number)).U16(static_cast<uint16_t>(ids.size()));
    for (uint16_t id : ids)
        bytes.U16(id);
    bytes.U16(static_cast<uint16_t>(children));
    return bytes;
}

/// A part with items (id, id * 10 price, 0xABCD0000 + id) and a root "all" holding a child "sub".
WireBytes PartBytes(std::vector<uint16_t> ids)
{
    WireBytes bytes;
    bytes.U16(ids.size());
    for (uint16_t id : ids)
        bytes.U16(id).U32(id * 10u).U32(0xABCD0000u + id);
    // The root announces one child, so "sub" follows directly as that child.
    bytes.Append(CategoryBytes("all", 1, ids, 1)).Append(CategoryBytes("sub", 7, {ids.front()}, 0));
    return bytes;
}

// Collects item ids in the part's list order.
std::vector<uint16_t> ItemIds(const ShopPart& part)
{
    std::vector<uint16_t> ids;
    for (const auto& item : part.GetItems())
        ids.push_back(item->GetId());
    return ids;
}

class ShopAssortmentTest : public ::testing::Test
{
protected:
    ShortStrings m_shortStrings;
    testsupport::LogCapture m_log;
};

TEST_F(ShopAssortmentTest, ReadsThreePartsWithItemsAndCategoryTrees)
{
    WireBytes bytes;
    // Three parts of different sizes show that each part starts where the one before it ended.
    bytes.U32(0x01020304).U16(3).Append(PartBytes({100, 101})).Append(PartBytes({7})).Append(PartBytes({3, 4, 5}));
    IntrusivePtr<MemoryFile> stream = bytes.Stream();
    const ShopAssortment assortment(*stream);
    EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(bytes.Size()));
    EXPECT_EQ(assortment.GetStamp(), 0x01020304u);
    EXPECT_EQ(ItemIds(*assortment.GetPart(0)), (std::vector<uint16_t>{100, 101}));
    EXPECT_EQ(ItemIds(*assortment.GetPart(1)), (std::vector<uint16_t>{7}));
    EXPECT_EQ(ItemIds(*assortment.GetPart(2)), (std::vector<uint16_t>{3, 4, 5}));
    EXPECT_FALSE(assortment.GetPart(3));

    const IntrusivePtr<ShopItem> item = assortment.GetPart(0)->FindItem(101);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->GetPrice(), 1010u);
    // 101 × 10 is 1010, and 0xABCD0000 + 101 is 0xABCD0065.
    EXPECT_EQ(item->GetSecondValue(), 0xABCD0065u);

    const ShopCategory& root = *assortment.GetPart(2)->GetRootCategory();
    EXPECT_EQ(root.GetName(), "all");
    EXPECT_EQ(root.GetNumber(), 1);
    EXPECT_EQ(root.GetIds(), (std::vector<uint16_t>{3, 4, 5}));
    ASSERT_EQ(root.GetChildren().size(), 1u);
    EXPECT_EQ(root.GetChildren()[0]->GetName(), "sub");
    EXPECT_EQ(root.GetChildren()[0]->GetNumber(), 7);
    EXPECT_EQ(root.GetChildren()[0]->GetIds(), (std::vector<uint16_t>{3}));
}

TEST_F(ShopAssortmentTest, APartCountOfFourKeepsThreePartsAndLeavesTheRestUnread)
{
    WireBytes bytes;
    // A count of 4 is more than the three parts that are kept.
    bytes.U32(1).U16(4).Append(PartBytes({1})).Append(PartBytes({2})).Append(PartBytes({3}));
    const size_t threeParts = bytes.Size();
    bytes.Append(PartBytes({4}));
    IntrusivePtr<MemoryFile> stream = bytes.Stream();
    const ShopAssortment assortment(*stream);
    // Reading stops after the third part, so the fourth part's bytes stay unread.
    EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(threeParts));
    EXPECT_EQ(ItemIds(*assortment.GetPart(2)), (std::vector<uint16_t>{3}));
}

// The shop pages read every tab's part: a tab the server did not fill is an empty page.
TEST_F(ShopAssortmentTest, ATabWithoutPartIsAnEmptyPage)
{
    // Counts 0, 1 and -2 (sent as 0xFFFE) each leave some tabs without a part; with count 1, only
    // tabs 1 and 2 are unfilled.
    for (int16_t count : {int16_t{0}, int16_t{1}, int16_t{-2}})
    {
        WireBytes bytes;
        bytes.U32(9).U16(static_cast<uint16_t>(count));
        if (count == 1)
            bytes.Append(PartBytes({50}));
        const ShopAssortment assortment(*bytes.Stream());
        // Each unfilled tab still returns a part with no items and a childless root, and looking
        // up item 50 in it fails.
        for (int tab = count == 1 ? 1 : 0; tab < 3; ++tab)
        {
            const IntrusivePtr<ShopPart> part = assortment.GetPart(tab);
            ASSERT_TRUE(part) << count << " " << tab;
            EXPECT_TRUE(part->GetItems().empty());
            ASSERT_TRUE(part->GetRootCategory());
            EXPECT_TRUE(part->GetRootCategory()->GetChildren().empty());
            EXPECT_FALSE(part->FindItem(50));
        }
    }
    // Each failed lookup of item 50 logs this line.
    EXPECT_TRUE(m_log.Contains("ShopPart: ShopItem not found. id: 50"));
}

TEST_F(ShopAssortmentTest, CountsOfZeroOrBelowReadNothing)
{
    WireBytes negative;
    // 0xFFFF and 0x8000 are -1 and -32768 as 16-bit signed counts, and both read as nothing.
    negative.Str("neg").U32(3).U16(0xFFFF).U16(0x8000).U8(0x77);
    IntrusivePtr<MemoryFile> stream = negative.Stream();
    ShopCategory category;
    category.Read(*stream);
    EXPECT_TRUE(category.GetIds().empty());
    EXPECT_TRUE(category.GetChildren().empty());
    // The 0x77 byte after the counts stays unread.
    EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(negative.Size()) - 1);
}

// A category announcing 32767 ids and children over a short record stops at the end.
TEST_F(ShopAssortmentTest, ATruncatedCategoryStopsAtTheEndOfTheStream)
{
    WireBytes bytes;
    // 32767 ids are announced but only three follow. The read keeps those three, and the missing
    // child count leaves no children.
    bytes.Str("cut").U32(1).U16(0x7FFF).U16(10).U16(11).U16(12);
    ShopCategory category;
    category.Read(*bytes.Stream());
    EXPECT_EQ(category.GetIds(), (std::vector<uint16_t>{10, 11, 12}));
    EXPECT_TRUE(category.GetChildren().empty());

    WireBytes children;
    // No ids and 32767 children are announced; the one complete child "a" is kept and the rest end
    // with the stream.
    children.Str("top").U32(1).U16(0).U16(0x7FFF).Append(CategoryBytes("a", 2, {}, 0));
    ShopCategory parent;
    parent.Read(*children.Stream());
    ASSERT_EQ(parent.GetChildren().size(), 1u);
    EXPECT_EQ(parent.GetChildren()[0]->GetName(), "a");
}

// A forged tree nested thousands deep must not exhaust the stack.
TEST_F(ShopAssortmentTest, ADeeplyNestedTreeIsCutAtTheDepthLimit)
{
    WireBytes bytes;
    // Each of the 5000 nodes announces one child, so together they form a single chain.
    for (int i = 0; i < 5000; ++i)
        bytes.Append(CategoryBytes("n", i, {}, 1));
    ShopCategory root;
    root.Read(*bytes.Stream());
    // Counting starts at 1 for the root and adds one per step down the first child, so the chain
    // length must equal kMaxDepth.
    int depth = 1;
    for (const ShopCategory* node = &root; !node->GetChildren().empty(); node = node->GetChildren()[0].Get())
        ++depth;
    EXPECT_EQ(depth, ShopCategory::kMaxDepth);
    EXPECT_TRUE(m_log.Contains("ShopCategory: categories nested too deep"));
}

class ShopCategoryHintTest : public testsupport::LanguageFixture
{
};

TEST_F(ShopCategoryHintTest, TheNumberHasAtLeastTwoDigits)
{
    // Keys are "hintcategory" plus the number: 7 is looked up as "07", while 123 keeps its three
    // digits.
    Write("data/language/English_1252.xml",
          Hierarchy("<Screen><Shop><hintcategory07>Seven</hintcategory07><hintcategory123>Many</hintcategory123>"
                    "</Shop></Screen>"));
    const ShortStrings shortStrings;
    for (const auto& [number, text] : {std::pair{7, "Seven"}, std::pair{123, "Many"}})
    {
        WireBytes bytes = CategoryBytes("c", number, {}, 0);
        ShopCategory category;
        category.Read(*bytes.Stream());
        EXPECT_EQ(GetShopCategoryHint(category), text) << number;
    }
}

} // namespace
