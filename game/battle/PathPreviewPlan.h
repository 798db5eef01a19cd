#pragma once

#include "engine/core/Vector2.h"

#include <cstdint>
#include <vector>

/// What the path preview draws for a path of n cells and the walker's action points: the points
/// of the opaque reachable line and of the thin line beyond, the move's cost, and the path element
/// where the preview figure stands. Step i (from 0, the walker's own cell to the next) is reachable
/// while ap - i > 0 and beyond reach while ap - i <= 1: the last paid step goes to both lines, so
/// that they meet.
struct PathPreviewPlan
{
    /// Over the screen points of the path's cells, start first; `endsAtObject` adds the point of
    /// opening a door or container at the end.
    PathPreviewPlan(const std::vector<Vector2>& cellPoints, int32_t actionPoints, bool endsAtObject);

    std::vector<Vector2> reachable;
    std::vector<Vector2> beyond;
    /// min(ap, n - 1), + 1 at an object.
    int32_t cost = 0;
    /// The path holds more steps than the points pay (n - 1 > ap).
    bool tooLong = false;
    /// The target is worth walking towards (n < ap + 14).
    bool inReach = false;
    /// min(n - 1, ap); -1 for an empty path.
    int32_t figureIndex = -1;
};
