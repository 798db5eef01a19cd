#include "game/model/map/PathFinder.h"

#include "engine/core/Matrix.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kBlocked = PathFinder::kBlocked;

/// A grid from rows of text: '#' blocked, anything else 0.
IntrusivePtr<Matrix> Grid(const std::vector<std::string>& rows)
{
    IntrusivePtr<Matrix> grid = MakeIntrusive<Matrix>(static_cast<int32_t>(rows[0].size()),
                                                      static_cast<int32_t>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            grid->At(static_cast<int32_t>(x), static_cast<int32_t>(y)) = rows[y][x] == '#' ? kBlocked : 0;
    return grid;
}

using Path = std::vector<CellPoint>;

TEST(PathFinderTest, StraightStepsWinTiesAgainstDiagonals)
{
    // Wave from (0, 0): (3, 1) holds 4. Back from it, (2, 0), (2, 1) and (2, 2) all hold 3: the last
    // straight candidate (2, 1) wins; from (2, 1) the diagonal (1, 0) and the straight (1, 1) both hold
    // 2, and the straight one wins again.
    const IntrusivePtr<Matrix> grid = Grid({"....", "....", "...."});
    const PathFinder finder(grid.Get(), CellPoint(0, 0));
    EXPECT_EQ(finder.GetWave()->At(3, 1), 4);
    EXPECT_EQ(finder.GetPath(CellPoint(3, 1)), (Path{{0, 0}, {1, 1}, {2, 1}, {3, 1}}));
}

TEST(PathFinderTest, StartAndDiagonalTargets)
{
    const IntrusivePtr<Matrix> grid = Grid({"....", "....", "....", "...."});
    const PathFinder finder(grid.Get(), CellPoint(0, 0));
    EXPECT_EQ(finder.GetPath(CellPoint(0, 0)), (Path{{0, 0}}));
    EXPECT_EQ(finder.GetWave()->At(3, 3), 4);
    EXPECT_EQ(finder.GetPath(CellPoint(3, 3)), (Path{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    EXPECT_TRUE(finder.GetPath(CellPoint(4, 0)).empty());
    EXPECT_TRUE(finder.IsBlocked(CellPoint(-1, 0)));
    EXPECT_FALSE(finder.IsBlocked(CellPoint(3, 3)));
}

TEST(PathFinderTest, BlockedCornersAreNeverCut)
{
    // (1, 0) and (0, 1) blocked: (1, 1) is not reached diagonally from (0, 0) and the wave goes round.
    const IntrusivePtr<Matrix> grid = Grid({".#..", "#...", "...."});
    const PathFinder finder(grid.Get(), CellPoint(0, 0));
    EXPECT_EQ(finder.GetWave()->At(1, 1), 0);
    EXPECT_TRUE(finder.GetPath(CellPoint(1, 1)).empty());

    // One blocked corner is enough: the way to (1, 1) past (1, 0) goes straight down and across.
    const IntrusivePtr<Matrix> half = Grid({".#..", "....", "...."});
    const PathFinder around(half.Get(), CellPoint(0, 0));
    EXPECT_EQ(around.GetWave()->At(1, 1), 3);
    EXPECT_EQ(around.GetPath(CellPoint(1, 1)), (Path{{0, 0}, {0, 1}, {1, 1}}));
    // (2, 0) is reached from (2, 1) (4), not diagonally from (1, 1) past the blocked (1, 0); reading
    // back, the diagonal (1, 1) is not considered either.
    EXPECT_EQ(around.GetWave()->At(2, 0), 5);
    EXPECT_EQ(around.GetPath(CellPoint(2, 0)), (Path{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}}));
}

TEST(PathFinderTest, EnclosedTargetHasNoPath)
{
    const IntrusivePtr<Matrix> grid = Grid({".....", "..###", "..#.#", "..###"});
    const PathFinder finder(grid.Get(), CellPoint(0, 0));
    EXPECT_EQ(finder.GetWave()->At(3, 2), 0);
    EXPECT_TRUE(finder.GetPath(CellPoint(3, 2)).empty());
}

TEST(PathFinderTest, BlockedTargetIsCutBackToTheFirstCellNextToIt)
{
    // A container at (3, 0): the way from (0, 0) runs (1, 0), (2, 0) and stops at (2, 0).
    const IntrusivePtr<Matrix> grid = Grid({"...#", "...."});
    const PathFinder finder(grid.Get(), CellPoint(0, 0));
    EXPECT_EQ(finder.GetPath(CellPoint(3, 0)), (Path{{0, 0}, {1, 0}, {2, 0}}));

    // Two cells along the way touch the blocked target (1, 1): the path (0, 0), (0, 1) (the diagonal
    // from (0, 0) is barred by the blocked (1, 0)) is cut back to its first cell next to it.
    const IntrusivePtr<Matrix> wall = Grid({".#.", ".#.", "..."});
    const PathFinder along(wall.Get(), CellPoint(0, 0));
    EXPECT_EQ(along.GetPath(CellPoint(1, 1)), (Path{{0, 0}}));
    EXPECT_EQ(along.GetPath(CellPoint(1, 0)), (Path{{0, 0}}));

    // The start itself next to the blocked target: only the start is left.
    const PathFinder next(grid.Get(), CellPoint(2, 1));
    EXPECT_EQ(next.GetPath(CellPoint(3, 0)), (Path{{2, 1}}));
}

TEST(PathFinderTest, BlockedStartStillSpreads)
{
    const IntrusivePtr<Matrix> grid = Grid({"#..", "..."});
    const PathFinder finder(grid.Get(), CellPoint(0, 0));
    EXPECT_EQ(finder.GetWave()->At(0, 0), 1);
    EXPECT_EQ(finder.GetWave()->At(2, 1), 3);
}

// Grid values the wave never writes ("any other value counts as reached") may lie anywhere in the int
// range: reading a path back next to them must not overflow, and a negative value is never a step.
TEST(PathFinderTest, ExtremeGridValuesBesideThePathAreSkipped)
{
    struct Case
    {
        int beside;
        int target;
    } cases[] = {
        {std::numeric_limits<int>::min(), 0},
        {std::numeric_limits<int>::min() + 1, 0},
        {-2, 0},
        {std::numeric_limits<int>::min(), kBlocked},
        {-1500000000, kBlocked},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "beside " << c.beside << ", target " << c.target);
        // ". T" with the extreme value below the target and beside the start's row.
        IntrusivePtr<Matrix> grid = Grid({"...", "..."});
        grid->At(1, 1) = c.beside;
        grid->At(2, 1) = c.beside;
        grid->At(2, 0) = c.target;
        const PathFinder finder(grid.Get(), CellPoint(0, 0));
        EXPECT_EQ(finder.GetWave()->At(2, 1), c.beside);
        const Path expected = c.target == kBlocked ? Path{{0, 0}, {1, 0}} : Path{{0, 0}, {1, 0}, {2, 0}};
        EXPECT_EQ(finder.GetPath(CellPoint(2, 0)), expected);
    }
}

TEST(PathFinderTest, NoGridBuildsNothing)
{
    const PathFinder finder(nullptr, CellPoint(0, 0));
    EXPECT_FALSE(finder.IsInside(CellPoint(0, 0)));
    EXPECT_TRUE(finder.IsBlocked(CellPoint(0, 0)));
    EXPECT_TRUE(finder.GetPath(CellPoint(0, 0)).empty());
}

} // namespace

TEST(PathFinderTest, UnreachableCellsAreOutsideBlockedOrNeverReached)
{
    const IntrusivePtr<Matrix> grid = Grid({".....", "..###", "..#.#", "..###"});
    const PathFinder finder(grid.Get(), CellPoint(0, 0));
    const struct
    {
        CellPoint cell;
        bool unreachable;
    } cases[] = {
        {{0, 0}, false}, {{4, 0}, false}, {{1, 3}, false}, // the start and cells reached
        {{2, 1}, true},  {{4, 3}, true},                   // blocked
        {{3, 2}, true},                                    // enclosed, never reached
        {{-1, 0}, true}, {{5, 0}, true}, {{0, 4}, true},   // outside
    };
    for (const auto& c : cases)
        EXPECT_EQ(finder.IsUnreachable(c.cell), c.unreachable) << c.cell.x << "," << c.cell.y;
    const PathFinder none(nullptr, CellPoint(0, 0));
    EXPECT_TRUE(none.IsUnreachable(CellPoint(0, 0)));
}
