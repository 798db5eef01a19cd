#include "game/battle/PathPreviewPlan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// A straight path of `n` cells 40 units apart, starting at x = 0.
std::vector<Vector2> Straight(int n)
{
    std::vector<Vector2> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(40.0f * static_cast<float>(i), 0.0f);
    return points;
}

/// The x of the points; every point of the straight path lies at y = 0.
std::vector<float> Xs(const std::vector<Vector2>& points)
{
    std::vector<float> xs;
    for (const Vector2& point : points)
    {
        EXPECT_EQ(point.y, 0.0f);
        xs.push_back(point.x);
    }
    return xs;
}

TEST(PathPreviewPlanTest, CostLineSplitAndFigureFollowTheActionPoints)
{
    // Three action points. Each step i (from the unit's cell) gives the points at one and three
    // quarters of its segment: thick while 3 - i > 0, thin while 3 - i <= 1.
    const struct
    {
        const char* name;
        int cells;
        bool atObject;
        std::vector<float> reachable;
        std::vector<float> beyond;
        int cost;
        bool tooLong;
        bool inReach;
        int figure;
    } cases[] = {
        {"ap cells", 3, false, {10, 30, 50, 70}, {}, 2, false, true, 2},
        {"ap + 1 cells: the last step paid is drawn in both lines", 4, false, {10, 30, 50, 70, 90, 110}, {90, 110}, 3,
         false, true, 3},
        {"ap + 2 cells: one step beyond", 5, false, {10, 30, 50, 70, 90, 110}, {90, 110, 130, 150}, 3, true, true, 3},
        {"ap + 13 cells is still worth walking towards", 16, false, {10, 30, 50, 70, 90, 110},
         {90, 110, 130, 150, 170, 190, 210, 230, 250, 270, 290, 310, 330, 350, 370, 390, 410, 430, 450, 470, 490, 510,
          530, 550, 570, 590},
         3, true, true, 3},
        {"ap + 14 cells is out of reach", 17, false, {10, 30, 50, 70, 90, 110},
         {90, 110, 130, 150, 170, 190, 210, 230, 250, 270, 290, 310, 330, 350, 370, 390, 410, 430, 450, 470, 490, 510,
          530, 550, 570, 590, 610, 630},
         3, true, false, 3},
        {"opening a door at the end costs one more", 3, true, {10, 30, 50, 70}, {}, 3, false, true, 2},
        {"only the unit's own cell", 1, false, {}, {}, 0, false, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PathPreviewPlan plan(Straight(c.cells), 3, c.atObject);
        EXPECT_EQ(Xs(plan.reachable), c.reachable);
        EXPECT_EQ(Xs(plan.beyond), c.beyond);
        EXPECT_EQ(plan.cost, c.cost);
        EXPECT_EQ(plan.tooLong, c.tooLong);
        EXPECT_EQ(plan.inReach, c.inReach);
        EXPECT_EQ(plan.figureIndex, c.figure);
    }
    const PathPreviewPlan empty({}, 3, false);
    EXPECT_EQ(empty.figureIndex, -1);
    EXPECT_TRUE(empty.reachable.empty());
}

} // namespace
