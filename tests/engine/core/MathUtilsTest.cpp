/*
 * Pins down the numeric helpers, comparing bit for bit wherever the result is exact. It covers the
 * pi constants, the table lookups behind FastCos and FastSin, Round, SafePow, PointInRect,
 * NearlyEqual, Swap, polynomial fitting and evaluation, and ClampedCast for float, double and
 * integer sources. TableEntry computes the expected table value independently, in double, and
 * rounds it to float, so a lookup test fails if the index rounding or the wrap differs.
 */
#include "engine/core/MathUtils.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Value for index i of a 4096-step table: cos(2*pi*i/4096), computed in double and then rounded to
// float.
float TableEntry(int index)
{
    return static_cast<float>(std::cos(2.0 * M_PI * index / 4096.0));
}

TEST(MathUtilsTest, PiConstantsAreTheSinglePrecisionValues)
{
    EXPECT_EQ(kHalfPi * 2.0f, kPi);
    EXPECT_EQ(kPi * 2.0f, kTwoPi);
    // 651.8986 is the scale from radians to table steps.
    EXPECT_FLOAT_EQ(4096.0f / (2.0f * kPi), 651.8986f);
}

// The index is angle * scale rounded half to even, masked with & 4095. For example, 1.0 gives
// 651.9, which rounds to 652, and -0.1 gives -65, which wraps to 4031. FastSin reads a quarter
// turn earlier: for 0.5, 326 - 1024 wraps to 3398.
TEST(MathUtilsTest, FastCosAndFastSinReadTheNearestTableEntry)
{
    struct Case
    {
        float angle;
        bool sine;
        int index; // computed off-line: round-half-even((float)(angle * scale)) & 4095
    };
    const Case cases[] = {
        {0.0f, false, 0},      {-0.1f, false, 4031},    {1.0f, false, 652},  {10.0f, false, 2423},
        {-kHalfPi, false, 3072}, {0.0f, true, 3072},    {kHalfPi, true, 0},  {0.5f, true, 3398},
        {-2.0f, true, 1768},
        // x * scale is exactly 2.5 and 3.5 in float: ties go to the even index.
        {std::bit_cast<float>(0x3b7b53d2u), false, 2}, {std::bit_cast<float>(0x3bafede0u), false, 4},
    };
    for (const Case& c : cases)
    {
        const float value = c.sine ? FastSin(c.angle) : FastCos(c.angle);
        EXPECT_EQ(value, TableEntry(c.index)) << (c.sine ? "sin " : "cos ") << c.angle;
    }
    EXPECT_EQ(FastCos(0.0f), 1.0f);
    EXPECT_EQ(FastSin(kHalfPi), 1.0f);
    // Index 3072 is cos(3*pi/2) rounded to float, which is tiny but not exactly zero.
    EXPECT_NEAR(FastCos(-kHalfPi), 0.0f, 1e-6f);
}

// A half always rounds toward positive infinity, so -0.5 gives 0 and -1.5 gives -1, and 2.5 gives
// 3 rather than the even 2.
TEST(MathUtilsTest, RoundTakesHalvesUp)
{
    const float cases[][2] = {{0.5f, 1.0f}, {1.5f, 2.0f}, {2.5f, 3.0f}, {-0.5f, 0.0f}, {-1.5f, -1.0f}, {-1.6f, -2.0f},
                              {2.49f, 2.0f}};
    for (const auto& c : cases)
        EXPECT_EQ(Round(c[0]), c[1]) << c[0];
}

// With a negative base, an integer exponent keeps the usual sign rule (-2^3 = -8), while a
// fractional exponent gives 0 instead of NaN. Zero to a negative power gives 0 instead of
// infinity, and any base to the power 0 gives 1, -0 included.
TEST(MathUtilsTest, SafePowTable)
{
    const float cases[][3] = {
        {-2.0f, 3.0f, -8.0f}, {-2.0f, 2.0f, 4.0f},  {-2.0f, -1.0f, -0.5f}, {-2.0f, -2.0f, 0.25f},
        {-2.0f, 0.5f, 0.0f},  {0.0f, -1.0f, 0.0f},  {0.0f, 0.0f, 1.0f},    {0.0f, 2.0f, 0.0f},
        {-0.0f, 0.0f, 1.0f},  {5.0f, 0.0f, 1.0f},   {-5.0f, 0.0f, 1.0f},   {4.0f, 0.5f, 2.0f},
        {2.0f, 10.0f, 1024.0f}, {-3.0f, 1.0f, -3.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafePow(c[0], c[1]), c[2]) << c[0] << " ^ " << c[1];
}

// The corners may come in any order. Points just outside, by 5e-5, still count as inside, while
// 1e-3 outside does not.
TEST(MathUtilsTest, PointInRectOrdersCornersAndAllowsTolerance)
{
    const Vector2 a(10.0f, -5.0f);
    const Vector2 b(-10.0f, 5.0f);
    EXPECT_TRUE(PointInRect(Vector2(0.0f, 0.0f), a, b));
    EXPECT_TRUE(PointInRect(Vector2(10.00005f, 5.00005f), a, b));
    EXPECT_TRUE(PointInRect(Vector2(-10.0f, -5.0f), b, a));
    EXPECT_FALSE(PointInRect(Vector2(10.001f, 0.0f), a, b));
    EXPECT_FALSE(PointInRect(Vector2(0.0f, -5.001f), a, b));
}

TEST(MathUtilsTest, NearlyEqualIncludesTheTolerance)
{
    // The tolerance is inclusive: a difference of exactly 0.5 against a tolerance of 0.5 counts as
    // equal.
    EXPECT_TRUE(NearlyEqual(1.0f, 1.5f, 0.5f));
    EXPECT_FALSE(NearlyEqual(1.0f, 1.5f, 0.4f));
    float a = 1.0f;
    float b = 2.0f;
    Swap(a, b);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST(MathUtilsTest, FitPolynomialSolvesAParabolaThroughThreePoints)
{
    // y = 1 + x^2 through (0, 1), (1, 2), (2, 5): every elimination step is exact in float.
    std::vector<float> ys = {1.0f, 2.0f, 5.0f};
    // FitPolynomial returns false on success and replaces ys with coefficients, lowest power
    // first. Here {1, 0, 1} means 1 + x^2, which evaluates to 10 at x = 3.
    ASSERT_FALSE(FitPolynomial({0.0f, 1.0f, 2.0f}, ys));
    EXPECT_EQ(ys, (std::vector<float>{1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(EvaluatePolynomial(ys, 3.0f), 10.0f);

    // A shot's arc: y = 2 + 3x - 0.5x^2 through x = -2, 1, 4.
    std::vector<float> arc = {-6.0f, 4.5f, 6.0f};
    ASSERT_FALSE(FitPolynomial({-2.0f, 1.0f, 4.0f}, arc));
    ASSERT_EQ(arc.size(), 3u);
    EXPECT_NEAR(arc[0], 2.0f, 1e-5f);
    EXPECT_NEAR(arc[1], 3.0f, 1e-5f);
    EXPECT_NEAR(arc[2], -0.5f, 1e-5f);
    // 2 + 3*2 - 0.5*4 = 6.
    EXPECT_NEAR(EvaluatePolynomial(arc, 2.0f), 6.0f, 1e-4f);
}

TEST(MathUtilsTest, FitPolynomialFailsForRepeatedX)
{
    std::vector<float> ys = {1.0f, 2.0f, 3.0f};
    // A repeated x makes the system singular, and the call returns true wherever the repeat falls.
    EXPECT_TRUE(FitPolynomial({0.0f, 0.0f, 1.0f}, ys));
    std::vector<float> last = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(FitPolynomial({0.0f, 1.0f, 1.0f}, last));
}

TEST(MathUtilsTest, FitPolynomialOfOnePointIsItsValue)
{
    std::vector<float> ys = {7.0f};
    ASSERT_FALSE(FitPolynomial({3.0f}, ys));
    EXPECT_EQ(ys, std::vector<float>{7.0f});
    // Empty coefficients evaluate to 0.
    EXPECT_EQ(EvaluatePolynomial({}, 2.0f), 0.0f);
}

} // namespace

namespace {

// In range, the cast truncates toward zero. Out of range, it clamps to the target's limits, and
// NaN gives 0.
TEST(MathUtilsTest, ClampedCastTruncatesInRangeAndClampsEverythingElse)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        int32_t asInt;
        int16_t asShort;
    };
    const Case cases[] = {
        {0.0f, 0, 0},
        {2.9f, 2, 2},
        {-2.9f, -2, -2},
        {32767.9f, 32767, 32767},
        {32768.0f, 32768, 32767},
        {-32769.0f, -32769, -32768},
        {2147483520.0f, 2147483520, 32767}, // the largest float below 2^31
        {2147483648.0f, 2147483647, 32767}, // 2^31, the float nearest to the int's largest value
        {-2147483648.0f, -2147483647 - 1, -32768},
        {-3e9f, -2147483647 - 1, -32768},
        {1e30f, 2147483647, 32767},
        {inf, 2147483647, 32767},
        {-inf, -2147483647 - 1, -32768},
        {nan, 0, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ClampedCast<int32_t>(c.value), c.asInt) << c.value;
        EXPECT_EQ(ClampedCast<int16_t>(c.value), c.asShort) << c.value;
        // Widening the input to double must not change the result.
        EXPECT_EQ(ClampedCast<int32_t>(static_cast<double>(c.value)), c.asInt) << c.value;
    }
    EXPECT_EQ(ClampedCast<int64_t>(1e30f), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ClampedCast<uint16_t>(-1.5f), 0);
    EXPECT_EQ(ClampedCast<uint16_t>(70000.0f), 65535);
    // Integers are clamped the same way.
    EXPECT_EQ(ClampedCast<int16_t>(int64_t{40000}), 32767);
    EXPECT_EQ(ClampedCast<int16_t>(-40000), -32768);
    EXPECT_EQ(ClampedCast<int16_t>(1234), 1234);
    EXPECT_EQ(ClampedCast<uint16_t>(-1), 0);
    // An unsigned 4000000000 clamps to the int32 maximum instead of wrapping to a negative value.
    EXPECT_EQ(ClampedCast<int32_t>(uint32_t{4000000000u}), 2147483647);
}

} // namespace
