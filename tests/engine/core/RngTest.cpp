#include "engine/core/Rng.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

TEST(RngTest, SeedOneGivesTheRuntimeRandSequence)
{
    Rng rng;
    rng.SetSeed(1);
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464, 5705, 28145};
    for (int32_t value : expected)
        EXPECT_EQ(rng.Next(), value);
    EXPECT_EQ(rng.GetCallCount(), 12u);
    // 1 * 214013 + 2531011, then eleven more steps modulo 2^32, computed by hand off-line.
    EXPECT_EQ(rng.GetSeed(), 1844513277u);
}

TEST(RngTest, StateAfterOneDrawIsTheLinearStep)
{
    Rng rng;
    rng.SetSeed(1);
    (void)rng.Next();
    EXPECT_EQ(rng.GetSeed(), 2745024u);

    rng.SetSeed(12345);
    EXPECT_EQ(rng.Next(), 7584);
    EXPECT_EQ(rng.Next(), 19164);
    EXPECT_EQ(rng.Next(), 25795);
    EXPECT_EQ(rng.GetSeed(), 3837989202u);
}

TEST(RngTest, NextFloatRoundsTheProductToSinglePrecision)
{
    // Bit patterns of (float)draw * 1e-6f for the draws of seed 1, computed off-line. The fifth (19169)
    // and ninth (26962) differ from a product taken in double and rounded afterwards (19169 * 1e-6
    // would give 0x3c9d084f).
    const uint32_t expected[] = {0x382bf76a, 0x3c97481b, 0x3bcf8d71, 0x3cd91687, 0x3c9d084e, 0x3c80cf9e,
                                 0x3c3c0e39, 0x3cf08030, 0x3cdcdf69};
    Rng rng;
    rng.SetSeed(1);
    for (uint32_t bits : expected)
        EXPECT_EQ(std::bit_cast<uint32_t>(rng.NextFloat()), bits);
    EXPECT_EQ(rng.GetCallCount(), 9u);
}

TEST(RngTest, NextFloatNeverExceedsTheLargestDraw)
{
    Rng rng;
    rng.SetSeed(987654321);
    for (int i = 0; i < 100000; ++i)
    {
        const float value = rng.NextFloat();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 0.032767f);
    }
}

TEST(RngTest, ZeroSeedIsReplacedByANonZeroStart)
{
    Rng rng;
    EXPECT_NE(rng.GetSeed(), 0u);
    rng.SetSeed(0);
    EXPECT_NE(rng.GetSeed(), 0u);
    EXPECT_EQ(rng.GetCallCount(), 0u);
}

} // namespace
