#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <vector>

class Matrix;

/// The steps from one start cell to every reachable cell of a grid (a breadth-first wave over eight
/// neighbours that never cuts a blocked corner, every step costing 1), and the path to any target
/// read back downhill from the wave.
///
/// Grid values: 0 passable and not reached, kBlocked never entered, 1 the start, n > 1 reached in
/// n - 1 steps; any other value counts as a cell already reached with that value.
class PathFinder : public RefCountedObject
{
public:
    static constexpr int kBlocked = 999999999;

    /// Copies the grid and builds the wave from `start`; with no grid nothing is built.
    PathFinder(const Matrix* grid, CellPoint start);

    /// There is a wave grid and the cell lies inside it.
    [[nodiscard]] bool IsInside(CellPoint cell) const;
    /// Outside the grid, or holding kBlocked.
    [[nodiscard]] bool IsBlocked(CellPoint cell) const;
    /// Outside the grid, or a cell that the wave never entered (not reached or kBlocked).
    [[nodiscard]] bool IsUnreachable(CellPoint cell) const;
    /// The path from the start to the target, start first; empty when the target is not reached. A
    /// blocked target gives the path to the first cell next to it.
    [[nodiscard]] std::vector<CellPoint> GetPath(CellPoint target) const;
    /// The wave: step counts + 1 of the reached cells; null without a grid.
    [[nodiscard]] const IntrusivePtr<Matrix>& GetWave() const { return m_wave; }
    [[nodiscard]] CellPoint GetStart() const { return m_start; }

private:
    void Relax(int x, int y, int value);
    [[nodiscard]] bool IsClosed(int x, int y) const;

    CellPoint m_start;
    IntrusivePtr<Matrix> m_wave;
    std::vector<CellPoint> m_nextFront;
};
