/*
 * Tests the free functions and value type for an item's three modification codes: the per-code
 * weight, name and rarity-colour tables, plus Has, GetRarity and equality on StuffModifications.
 * Only codes 0 to 42 are in the tables. Anything outside that range, whether negative or a byte
 * above 42, has weight 0 and an empty name.
 */
#include "game/model/items/StuffModifications.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StuffModifications, WeightsOfEveryCode)
{
    const int expected[43] = {0, 1, 2, 1, 2, 2, 3, 1, 2, 1, 1, 1, 3, 3, 4, 5, 5, 4, 2, 4, 1, 2,
                              3, 5, 3, 5, 3, 4, 1, 2, 2, 1, 2, 3, 2, 3, 4, 3, 4, 5, 1, 3, 5};
    for (int code = 0; code <= 42; ++code)
        EXPECT_EQ(ModificationWeight(code), expected[code]) << code;
    EXPECT_EQ(ModificationWeight(43), 0);
    EXPECT_EQ(ModificationWeight(255), 0);
    EXPECT_EQ(ModificationWeight(-1), 0);
}

TEST(StuffModifications, NamesStopAtTheTable)
{
    EXPECT_EQ(std::string(ModificationName(0)), "");
    EXPECT_EQ(std::string(ModificationName(1)), "durable");
    EXPECT_EQ(std::string(ModificationName(42)), "fated");
    EXPECT_EQ(std::string(ModificationName(43)), "");
    EXPECT_EQ(std::string(ModificationName(255)), "");
}

TEST(StuffModifications, RarityColourBands)
{
    const uint32_t expected[] = {0xFF777777u, 0xFF3366FFu, 0xFF00FFFFu, 0xFFFF00FFu,
                                 0xFFFF9900u, 0xFFFFFF00u, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int rarity = 0; rarity < 8; ++rarity)
        EXPECT_EQ(RarityColour(rarity), expected[rarity]) << rarity;
    // Every rarity from 6 upward shares 0xFFFFFFFF, so rarity 15 gets it too.
    EXPECT_EQ(RarityColour(15), 0xFFFFFFFFu);
}

TEST(StuffModifications, HasComparesBytesAndEqualityNeedsAllThree)
{
    const StuffModifications codes{{20, 0, 43}};
    EXPECT_TRUE(codes.Has(20));
    EXPECT_TRUE(codes.Has(0));
    EXPECT_TRUE(codes.Has(20 + 256)) << "compared as a byte";
    EXPECT_FALSE(codes.Has(21));
    // Code 20 weighs 1, while 0 and the unknown 43 weigh 0, so the sum is 1.
    EXPECT_EQ(codes.GetRarity(), 1);
    EXPECT_EQ(codes, (StuffModifications{{20, 0, 43}}));
    // Equality compares position by position, so the same codes in another order are unequal.
    EXPECT_NE(codes, (StuffModifications{{0, 20, 43}}));
}

} // namespace
