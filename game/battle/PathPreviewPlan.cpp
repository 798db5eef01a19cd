/*
 * Splits a path's screen points into the reachable and beyond lists and derives cost, reach and
 * figure position from the path length and the action points.
 */
#include "game/battle/PathPreviewPlan.h"

#include <algorithm>

namespace {

/// Targets this many steps beyond the action points are too far to start walking towards.
constexpr int32_t kReachMargin = 14;

} // namespace

PathPreviewPlan::PathPreviewPlan(const std::vector<Vector2>& cellPoints, int32_t actionPoints, bool endsAtObject)
{
    const int32_t n = static_cast<int32_t>(cellPoints.size());
    tooLong = n - 1 > actionPoints;
    inReach = n < actionPoints + kReachMargin;
    // An empty path still sets tooLong and inReach, but keeps cost 0 and figureIndex -1.
    if (n == 0)
        return;
    // Example: with 4 cells and ap 2, step 0 (2 remaining) goes to reachable, step 1 (1 remaining)
    // to both lists, and step 2 to beyond. Cost is 2, figureIndex is 2 and tooLong is true.
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        const Vector2 from = cellPoints[static_cast<size_t>(i)];
        const Vector2 step = cellPoints[static_cast<size_t>(i + 1)] - from;
        const Vector2 quarter = from + step * 0.25f;
        const Vector2 threeQuarters = from + step * 0.75f;
        const int32_t remaining = actionPoints - i;
        if (remaining > 0)
        {
            reachable.push_back(quarter);
            reachable.push_back(threeQuarters);
        }
        if (remaining <= 1)
        {
            beyond.push_back(quarter);
            beyond.push_back(threeQuarters);
        }
    }
    cost = std::clamp(n - 1, 0, std::max(actionPoints, 0)) + (endsAtObject ? 1 : 0);
    figureIndex = std::min(n - 1, std::max(actionPoints, 0));
}
