/*
 * Checks CellPoint's length, its arithmetic, which wraps at 16 bits, indexed access and equality.
 */
#include "engine/core/CellPoint.h"

#include <gtest/gtest.h>

namespace {

TEST(CellPointTest, LengthOfAThreeFourFive)
{
    const CellPoint p(-3, 4);
    // (-3)² + 4² = 25, and the length is its square root, 5. A default point has length 0.
    EXPECT_EQ(p.LengthSquared(), 25);
    EXPECT_EQ(p.Length(), 5.0f);
    EXPECT_EQ(CellPoint().Length(), 0.0f);
}

TEST(CellPointTest, ArithmeticWrapsAtSixteenBits)
{
    CellPoint p(32767, -32768);
    // 32767 + 1 wraps to -32768, and -32768 - 1 wraps to 32767.
    p += CellPoint(1, -1);
    EXPECT_EQ(p, CellPoint(-32768, 32767));
    // 20000 * 2 = 40000, which wraps to 40000 - 65536 = -25536.
    EXPECT_EQ(CellPoint(20000, -3) * 2, CellPoint(-25536, -6));
    CellPoint q(5, 7);
    q -= CellPoint(10, 2);
    EXPECT_EQ(q, CellPoint(-5, 5));
    q *= -3;
    EXPECT_EQ(q, CellPoint(15, -15));
    EXPECT_EQ(CellPoint(1, 2) + CellPoint(3, 4), CellPoint(4, 6));
    EXPECT_EQ(CellPoint(1, 2) - CellPoint(3, 4), CellPoint(-2, -2));
    // 200 * 200 + 0 = 40000 does not fit: truncated to 16 bits it reads negative.
    EXPECT_EQ(CellPoint(200, 0).LengthSquared(), -25536);
}

TEST(CellPointTest, IndexedAccessAndEquality)
{
    CellPoint p(7, -9);
    EXPECT_EQ(p[0], 7);
    EXPECT_EQ(p[1], -9);
    p[1] = 3;
    EXPECT_EQ(p, CellPoint(7, 3));
    EXPECT_FALSE(p == CellPoint(3, 7));
}

} // namespace
