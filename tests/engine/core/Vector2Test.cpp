/*
 * These tests check Vector2's component-wise arithmetic, length and normalization, the threshold
 * below which a vector counts as zero, the angle convention and rotation.
 */
#include "engine/core/Vector2.h"

#include "engine/core/MathUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(Vector2Test, ArithmeticIsComponentWise)
{
    Vector2 v(1.0f, 2.0f);
    EXPECT_EQ(v + Vector2(3.0f, 4.0f), Vector2(4.0f, 6.0f));
    EXPECT_EQ(v - Vector2(3.0f, 5.0f), Vector2(-2.0f, -3.0f));
    EXPECT_EQ(v * 2.0f, Vector2(2.0f, 4.0f));
    v += Vector2(1.0f, 1.0f);
    v *= 3.0f;
    v -= Vector2(1.0f, 0.0f);
    // Trace: (1,2) + (1,1) = (2,3), times 3 is (6,9), minus (1,0) is (5,9). The dot product with
    // (2,-1) is 10 - 9 = 1.
    EXPECT_EQ(v, Vector2(5.0f, 9.0f));
    EXPECT_EQ(v.Dot(Vector2(2.0f, -1.0f)), 1.0f);
    v.Clear();
    EXPECT_EQ(v, Vector2::kZero);
}

TEST(Vector2Test, LengthAndNormalize)
{
    Vector2 v(3.0f, -4.0f);
    EXPECT_EQ(v.LengthSquared(), 25.0f);
    EXPECT_EQ(v.Length(), 5.0f);
    // Normalize returns the old length (5) and scales the vector to (0.6,-0.8). A zero vector
    // returns 0 and stays zero.
    EXPECT_EQ(v.Normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, -0.8f);

    Vector2 zero;
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero, Vector2::kZero);
}

TEST(Vector2Test, TinyVectorIsZeroAndLeftAlone)
{
    Vector2 tiny(0.0f, 0.0000005f);
    // A y of 5e-7 counts as zero but 1e-6 does not. A zero vector reports angle 0, and Rotate
    // leaves it untouched.
    EXPECT_TRUE(tiny.IsZero());
    EXPECT_EQ(tiny.GetAngle(), 0.0f);
    tiny.Rotate(1.0f);
    EXPECT_EQ(tiny, Vector2(0.0f, 0.0000005f));
    EXPECT_FALSE(Vector2(0.0f, 0.000001f).IsZero());
}

TEST(Vector2Test, AngleIsMeasuredFromMinusX)
{
    // The angle is measured from the -x axis, so (-1,0) gives 2π rather than 0. Then (0,-1) gives
    // π/2, (1,0) gives π, (0,2) gives 3π/2, and (-1,-1) gives π/4.
    EXPECT_FLOAT_EQ(Vector2(-1.0f, 0.0f).GetAngle(), kTwoPi);
    EXPECT_FLOAT_EQ(Vector2(0.0f, -1.0f).GetAngle(), kHalfPi);
    EXPECT_FLOAT_EQ(Vector2(1.0f, 0.0f).GetAngle(), kPi);
    EXPECT_FLOAT_EQ(Vector2(0.0f, 2.0f).GetAngle(), kTwoPi - kHalfPi);
    EXPECT_FLOAT_EQ(Vector2(-1.0f, -1.0f).GetAngle(), kPi / 4.0f);
}

TEST(Vector2Test, RotateTurnsCounterClockwiseInMathSense)
{
    Vector2 v(1.0f, 0.0f);
    // Rotating (1,0) by π/2 gives (0,1). A further π gives (0,-1).
    v.Rotate(kHalfPi);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    v.Rotate(kPi);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, -1.0f, 1e-6f);
}

} // namespace
