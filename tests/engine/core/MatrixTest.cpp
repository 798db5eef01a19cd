/*
 * Checks that Matrix cells are addressed by column x below the width and row y below the height,
 * through both plain coordinates and CellPoint, and that a copy owns its own cells. Bounds come
 * from IsInside, and out-of-range At calls log a warning while leaving every real cell as it was;
 * LogCapture collects those warnings so their exact text is compared.
 */
#include "engine/core/Matrix.h"

#include "engine/core/IntrusivePtr.h"
#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>

using testsupport::LogCapture;

namespace {

TEST(MatrixTest, CellsLieRowAfterRow)
{
    const IntrusivePtr<Matrix> m = MakeIntrusive<Matrix>(3, 2);
    m->Fill(7);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(m->At(x, y), 7);
    m->At(2, 0) = 20;
    m->At(CellPoint(0, 1)) = 1;
    EXPECT_EQ(m->At(CellPoint(2, 0)), 20);
    EXPECT_EQ(m->At(0, 1), 1);

    // The copy must not share storage: writing 5 to m afterwards leaves the copy's (0, 1) at 1.
    const Matrix copy(*m);
    m->At(0, 1) = 5;
    EXPECT_EQ(copy.At(0, 1), 1);
    EXPECT_EQ(copy.At(2, 0), 20);
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.GetHeight(), 2);
}

TEST(MatrixTest, InsideTest)
{
    const Matrix m(4, 3);
    EXPECT_TRUE(m.IsInside(0, 0));
    EXPECT_TRUE(m.IsInside(3, 2));
    EXPECT_TRUE(m.IsInside(CellPoint(3, 2)));
    const int32_t outside[][2] = {{4, 0}, {0, 3}, {-1, 0}, {0, -1}};
    for (const auto& p : outside)
        EXPECT_FALSE(m.IsInside(p[0], p[1])) << p[0] << ", " << p[1];
    EXPECT_FALSE(m.IsInside(CellPoint(-1, 2)));
    // A negative width leaves no cell inside, not even the origin.
    EXPECT_FALSE(Matrix(-2, 5).IsInside(0, 0));
}

TEST(MatrixTest, OutsideAccessWarnsAndLeavesTheCellsAlone)
{
    LogCapture capture;
    Matrix m(4, 3);
    m.Fill(9);
    // An out-of-range write lands in no real cell: the later read of (4, 0) gives 0, not 123.
    m.At(4, 0) = 123;
    m.At(-1, -2) = 5;
    EXPECT_EQ(m.At(4, 0), 0);
    // Every out-of-range call warns, reads included, so two writes and one read give three lines.
    EXPECT_EQ(capture.Messages(), (std::vector<std::string>{"Warning: Matrix: access to element out bounds: 4, 0\n",
                                                            "Warning: Matrix: access to element out bounds: -1, -2\n",
                                                            "Warning: Matrix: access to element out bounds: 4, 0\n"}));
    // All 4 x 3 cells still hold the fill value 9.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(m.At(x, y), 9);
}

} // namespace
