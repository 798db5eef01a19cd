/*
 * Checks the shop cart and the record Write produces from it. The cart holds a list of item ids, a
 * list of ability ids, and, for each of three squad units, thirteen appearance slots of face
 * element ids. The tab argument picks the store: 0 for items, 1 for face elements of the given
 * unit, 2 for abilities. The face category lookup set in SetUp maps an element id to its slot and
 * is removed in TearDown. GetTotalPrice prices each stored id through a ShopAssortment whose three
 * parts follow the same tab order.
 */
#include "game/model/world/ShopCart.h"

#include "game/model/world/ShopAssortment.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/game/model/world/WireBytes.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

namespace {

using testsupport::ShortStrings;
using testsupport::WireBytes;

using Ids = std::vector<uint32_t>;

// Distinct unit ids are handed to the cart so that their place in the written record shows.
constexpr uint64_t kUnit0 = 0x1111111111111111ull;
constexpr uint64_t kUnit1 = 0x2222222222222222ull;
constexpr uint64_t kUnit2 = 0x3333333333333333ull;

/// Face elements 500 and 501 fill slot 2 (hair), 502 slot 5, 503 claims slot 13 (no such slot).
class ShopCartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lookup is static to ShopCart, so it is set before the cart is made and cleared
        // afterwards. Ids it does not know return -1.
        ShopCart::SetFaceCategoryLookup([](uint32_t id) {
            static const std::map<uint32_t, int> slots = {{500, 2}, {501, 2}, {502, 5}, {503, 13}};
            const auto it = slots.find(id);
            return it != slots.end() ? it->second : -1;
        });
        m_cart = MakeIntrusive<ShopCart>(kUnit0, kUnit1, kUnit2);
    }
    void TearDown() override { ShopCart::SetFaceCategoryLookup({}); }

    /// Items 100 (price 30) and 101 (5); face elements 500 (200), 502 (70); ability 9 (1000).
    static IntrusivePtr<ShopAssortment> Assortment()
    {
        // Each part gets items with an id, a price and a zero second value, plus a root category
        // with no ids or children.
        const auto part = [](std::vector<std::pair<uint16_t, uint32_t>> items) {
            WireBytes bytes;
            bytes.U16(items.size());
            for (const auto& [id, price] : items)
                bytes.U16(id).U32(price).U32(0);
            bytes.Str("root").U32(0).U16(0).U16(0);
            return bytes;
        };
        WireBytes bytes;
        // The part order matches the tabs: items, face elements, abilities.
        bytes.U32(1).U16(3).Append(part({{100, 30}, {101, 5}})).Append(part({{500, 200}, {502, 70}}));
        bytes.Append(part({{9, 1000}}));
        return MakeIntrusive<ShopAssortment>(*bytes.Stream());
    }

    ShortStrings m_shortStrings;
    testsupport::LogCapture m_log;
    IntrusivePtr<ShopCart> m_cart;
};

TEST_F(ShopCartTest, TheRecordOfAnEmptyCartIsCountsUnitIdsAndZeroFaces)
{
    MemoryFile stream;
    m_cart->Write(stream);
    WireBytes expected;
    // Two zero counts, the three unit ids, then 3 units × 13 slots × 4 bytes = 156 zero bytes,
    // giving 2 + 2 + 24 + 156 = 184.
    expected.U16(0).U16(0).U64(kUnit0).U64(kUnit1).U64(kUnit2).Fill(156, 0);
    ASSERT_EQ(expected.Size(), 184u);
    EXPECT_EQ(WireBytes::Contents(stream), expected.Bytes());
}

TEST_F(ShopCartTest, TheRecordListsIdsInOrderAndFacesUnitByUnitSlotBySlot)
{
    ASSERT_TRUE(m_cart->Add(0, 100, 0));
    // Add accepts an item id that no assortment lists, since the cart does not check ids against
    // one.
    ASSERT_TRUE(m_cart->Add(0, 0x01020304, 0));
    ASSERT_TRUE(m_cart->Add(2, 9, 0));
    // 502 maps to slot 5 and goes to unit 1, and 500 maps to slot 2 and goes to unit 2.
    ASSERT_TRUE(m_cart->Add(1, 502, 1));
    ASSERT_TRUE(m_cart->Add(1, 500, 2));
    MemoryFile stream;
    m_cart->Write(stream);

    WireBytes expected;
    // Each list is a 16-bit count followed by 32-bit ids in adding order, items before abilities,
    // and then come the unit ids.
    expected.U16(2).U32(100).U32(0x01020304).U16(1).U32(9).U64(kUnit0).U64(kUnit1).U64(kUnit2);
    expected.Fill(13 * 4, 0);                          // unit 0
    expected.Fill(5 * 4, 0).U32(502).Fill(7 * 4, 0);   // unit 1, slot 5
    expected.Fill(2 * 4, 0).U32(500).Fill(10 * 4, 0);  // unit 2, slot 2
    EXPECT_EQ(WireBytes::Contents(stream), expected.Bytes());
}

TEST_F(ShopCartTest, RepeatedItemsCountAndArePricedEachTime)
{
    ASSERT_TRUE(m_cart->Add(0, 100, 0));
    ASSERT_TRUE(m_cart->Add(0, 100, 0));
    ASSERT_TRUE(m_cart->Add(0, 101, 0));
    EXPECT_EQ(m_cart->Count(0, 100, 0), 2);
    EXPECT_EQ(m_cart->Count(0, 0, 0), 3) << "id 0 counts the whole list";
    // Each occurrence is priced: 30 + 30 + 5 = 65.
    EXPECT_EQ(m_cart->GetTotalPrice(Assortment().Get()), 65);
    EXPECT_TRUE(m_cart->Remove(0, 100, 0));
    EXPECT_EQ(m_cart->Count(0, 100, 0), 1);
    EXPECT_FALSE(m_cart->Remove(0, 777, 0));
    EXPECT_EQ(m_cart->GetItems(0, 0), (Ids{100, 101}));
}

TEST_F(ShopCartTest, OneFaceElementPerSlotAndRemovalEmptiesTheSlot)
{
    ASSERT_TRUE(m_cart->Add(1, 500, 0));
    // 501 shares slot 2 with 500 and takes its place, so unit 0 still holds one element.
    ASSERT_TRUE(m_cart->Add(1, 501, 0));
    EXPECT_EQ(m_cart->Count(1, 0, 0), 1);
    EXPECT_EQ(m_cart->GetItems(1, 0), (Ids{501}));
    ASSERT_TRUE(m_cart->Add(1, 502, 0));
    EXPECT_EQ(m_cart->GetItems(1, 0), (Ids{501, 502}));
    EXPECT_TRUE(m_cart->Remove(1, 500, 0)) << "removes whatever stands in the element's slot";
    EXPECT_EQ(m_cart->GetItems(1, 0), (Ids{502}));
    // Unit 1 never received a face element.
    EXPECT_EQ(m_cart->Count(1, 0, 1), 0);
}

TEST_F(ShopCartTest, UnknownFaceElementsAreRefused)
{
    EXPECT_FALSE(m_cart->Add(1, 600, 0));
    EXPECT_TRUE(m_log.Contains("Invalid face element id: 600"));
    // 503 maps to slot 13, past the last slot index 12, so it is refused as well.
    EXPECT_FALSE(m_cart->Add(1, 503, 0)) << "a slot outside the 13 appearance slots";
    EXPECT_FALSE(m_cart->Remove(1, 600, 0));
    EXPECT_EQ(m_cart->Count(1, 0, 0), 0);
}

// Face ids are kept per unit of the squad: an index outside 0..2 would write past them.
TEST_F(ShopCartTest, UnitIndexesOutsideTheSquadAreRefused)
{
    for (int unit : {-1, 3, 1000})
    {
        // For face elements every call checks the unit index, and a refused index adds nothing and
        // counts nothing.
        EXPECT_FALSE(m_cart->Add(1, 500, unit)) << unit;
        EXPECT_FALSE(m_cart->Remove(1, 500, unit)) << unit;
        EXPECT_EQ(m_cart->Count(1, 0, unit), 0) << unit;
        EXPECT_TRUE(m_cart->GetItems(1, unit).empty()) << unit;
    }
    EXPECT_TRUE(m_log.Contains("ShopCart: invalid unit index: 3"));
    // Tab 0 ignores the unit index, so 7 is accepted.
    EXPECT_TRUE(m_cart->Add(0, 100, 7)) << "items and abilities do not use the unit index";
}

TEST_F(ShopCartTest, OtherTabs)
{
    // Tab 3 accepts an Add but stores nothing: Remove finds nothing and Count is 0.
    EXPECT_TRUE(m_cart->Add(3, 100, 0));
    EXPECT_FALSE(m_cart->Remove(3, 100, 0));
    EXPECT_EQ(m_cart->Count(3, 100, 0), 0);
    ASSERT_TRUE(m_cart->Add(2, 9, 0));
    EXPECT_EQ(m_cart->GetItems(3, 0), (Ids{9})) << "any other tab lists the abilities";
    EXPECT_EQ(m_cart->GetItems(2, 0), (Ids{9}));
}

TEST_F(ShopCartTest, TheTotalSkipsGoodsTheAssortmentDoesNotList)
{
    ASSERT_TRUE(m_cart->Add(0, 101, 0));
    // 4242 is in the cart but not in the assortment, so it adds nothing to the total and logs a
    // message.
    ASSERT_TRUE(m_cart->Add(0, 4242, 0));
    ASSERT_TRUE(m_cart->Add(2, 9, 0));
    ASSERT_TRUE(m_cart->Add(1, 500, 0));
    ASSERT_TRUE(m_cart->Add(1, 502, 2));
    // The total is 5 for item 101, 1000 for ability 9, and 200 and 70 for the face elements of
    // units 0 and 2.
    EXPECT_EQ(m_cart->GetTotalPrice(Assortment().Get()), 5 + 1000 + 200 + 70);
    EXPECT_TRUE(m_log.Contains("ShopPart: ShopItem not found. id: 4242"));
    EXPECT_EQ(m_cart->GetTotalPrice(nullptr), 0) << "without an assortment nothing is priced";
}

// Two prices of 2^31 (the server's prices are unsigned 32-bit) must neither add up to a negative
// total nor be cut: the money they are compared with is 64-bit.
TEST_F(ShopCartTest, ATotalBeyondTheIntRangeIsKeptWhole)
{
    WireBytes bytes;
    // One part holds item 100 at price 0x80000000, so two of them sum to 0x100000000, beyond the
    // int range.
    bytes.U32(1).U16(1).U16(1).U16(100).U32(0x80000000u).U32(0).Str("root").U32(0).U16(0).U16(0);
    const IntrusivePtr<ShopAssortment> assortment = MakeIntrusive<ShopAssortment>(*bytes.Stream());
    ASSERT_TRUE(m_cart->Add(0, 100, 0));
    ASSERT_TRUE(m_cart->Add(0, 100, 0));
    EXPECT_EQ(m_cart->GetTotalPrice(assortment.Get()), int64_t{0x100000000});
}

TEST_F(ShopCartTest, ClearKeepsTheUnits)
{
    ASSERT_TRUE(m_cart->Add(0, 100, 0));
    ASSERT_TRUE(m_cart->Add(2, 9, 0));
    ASSERT_TRUE(m_cart->Add(1, 500, 1));
    m_cart->Clear();
    EXPECT_EQ(m_cart->Count(0, 0, 0), 0);
    EXPECT_EQ(m_cart->Count(2, 0, 0), 0);
    EXPECT_EQ(m_cart->Count(1, 0, 1), 0);
    // Clear empties every list and slot but keeps the unit ids given at construction.
    EXPECT_EQ(m_cart->GetUnitId(2), kUnit2);
}

// Taking out the last occurrence leaves the goods before it in their order; elements and other
// tabs behave as Remove.
TEST_F(ShopCartTest, RemoveLastKeepsTheEarlierOrder)
{
    // Items 100, 101, 100, 100 and abilities 9, 8, 9 give repeated ids to choose between.
    for (const uint32_t id : {100u, 101u, 100u, 100u})
        ASSERT_TRUE(m_cart->Add(0, id, 0));
    for (const uint32_t id : {9u, 8u, 9u})
        ASSERT_TRUE(m_cart->Add(2, id, 0));
    // Only the final 100 goes, which leaves 100, 101, 100.
    ASSERT_TRUE(m_cart->RemoveLast(0, 100, 0));
    EXPECT_EQ(m_cart->GetItems(0, 0), (Ids{100, 101, 100}));
    ASSERT_TRUE(m_cart->RemoveLast(2, 9, 0));
    EXPECT_EQ(m_cart->GetItems(2, 0), (Ids{9, 8}));
    // An id that is not in the list returns false and leaves the order unchanged.
    EXPECT_FALSE(m_cart->RemoveLast(0, 4242, 0));
    EXPECT_EQ(m_cart->GetItems(0, 0), (Ids{100, 101, 100}));

    ASSERT_TRUE(m_cart->Add(1, 500, 1));
    // 501 maps to slot 2, where 500 stands, so that slot is emptied.
    EXPECT_TRUE(m_cart->RemoveLast(1, 501, 1)) << "the slot is emptied whatever stands there";
    EXPECT_EQ(m_cart->Count(1, 0, 1), 0);
    EXPECT_FALSE(m_cart->RemoveLast(3, 100, 0));
}

} // namespace
