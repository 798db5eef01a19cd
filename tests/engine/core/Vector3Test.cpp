/*
 * Checks Vector3 arithmetic, indexing and scaling, both the copying operators and the in-place
 * ones, then clears the vector back to kZero.
 */
#include "engine/core/Vector3.h"

#include <gtest/gtest.h>

namespace {

TEST(Vector3Test, ArithmeticIndexingAndScaling)
{
    Vector3 v(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(v + Vector3(1.0f, 1.0f, 1.0f), Vector3(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(v - Vector3(1.0f, 1.0f, 1.0f), Vector3(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(v.Scaled(2.0f), Vector3(2.0f, 4.0f, 6.0f));
    EXPECT_EQ(v, Vector3(1.0f, 2.0f, 3.0f));
    v[2] = 5.0f;
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v.z, 5.0f);
    v.Scale(-1.0f);
    v += Vector3(1.0f, 0.0f, 0.0f);
    v -= Vector3(0.0f, 0.0f, 1.0f);
    // Traced from (1, 2, 5): Scale(-1) gives (-1, -2, -5), adding (1, 0, 0) gives (0, -2, -5), and
    // subtracting (0, 0, 1) gives (0, -2, -6).
    EXPECT_EQ(v, Vector3(0.0f, -2.0f, -6.0f));
    v.Clear();
    EXPECT_EQ(v, Vector3::kZero);
}

} // namespace
