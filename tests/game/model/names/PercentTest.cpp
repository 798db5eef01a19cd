#include "game/model/names/Percent.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct PercentCase
{
    float fraction;
    int percent;
};

void PrintTo(const PercentCase& c, std::ostream* os)
{
    *os << c.fraction;
}

class TruncatedPercentOf : public testing::TestWithParam<PercentCase>
{
};

TEST_P(TruncatedPercentOf, FloatProductTruncated)
{
    EXPECT_EQ(TruncatedPercent(GetParam().fraction), GetParam().percent);
}

// The float product of 0.7f and 100 is exactly 70; in double it is 69.99999880... and would
// truncate to 69. The same holds for 0.29f, 0.35f and 0.57f.
INSTANTIATE_TEST_SUITE_P(Rows, TruncatedPercentOf, testing::Values(
    PercentCase{0.7f, 70}, PercentCase{0.29f, 29}, PercentCase{0.35f, 35}, PercentCase{0.57f, 57},
    PercentCase{0.999999f, 99}, PercentCase{0.0149f, 1}, PercentCase{-0.25f, -25}, PercentCase{1.0f, 100},
    PercentCase{0.0f, 0}));

} // namespace
