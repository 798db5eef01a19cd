/*
 * Copies a grid and floods it from the start cell one front per step, writing each reached cell's
 * step count plus 1; GetPath then walks downhill from a target to the value 1. Every query treats
 * a missing wave as outside.
 */
#include "game/model/map/PathFinder.h"

#include "engine/core/Matrix.h"

#include <cstdint>
#include <cstdlib>

PathFinder::PathFinder(const Matrix* grid, CellPoint start) : m_start(start)
{
    if (!grid)
        return;
    // The caller's matrix keeps its values; a start outside leaves the copy unchanged.
    m_wave = MakeIntrusive<Matrix>(*grid);
    if (!m_wave->IsInside(start))
        return;
    m_wave->At(start) = 1;
    std::vector<CellPoint> front{start};
    while (!front.empty())
    {
        m_nextFront.clear();
        for (const CellPoint cell : front)
        {
            const int x = cell.x;
            const int y = cell.y;
            const int v = m_wave->At(x, y) + 1;
            Relax(x + 1, y, v);
            Relax(x - 1, y, v);
            Relax(x, y + 1, v);
            Relax(x, y - 1, v);
            // A diagonal step needs both orthogonal cells beside it inside and not kBlocked: (x+1,
            // y+1) from (x, y) needs (x+1, y) and (x, y+1).
            const bool westOpen = !IsClosed(x - 1, y);
            const bool eastOpen = !IsClosed(x + 1, y);
            const bool northOpen = !IsClosed(x, y - 1);
            const bool southOpen = !IsClosed(x, y + 1);
            if (southOpen && eastOpen)
                Relax(x + 1, y + 1, v);
            if (northOpen && eastOpen)
                Relax(x + 1, y - 1, v);
            if (southOpen && westOpen)
                Relax(x - 1, y + 1, v);
            if (northOpen && westOpen)
                Relax(x - 1, y - 1, v);
        }
        // The cells relaxed from this front form the next; swapping reuses buffers, and the loop
        // ends when a front reaches no new or lower cell.
        front.swap(m_nextFront);
    }
    m_nextFront.clear();
}

bool PathFinder::IsClosed(int x, int y) const
{
    return !m_wave->IsInside(x, y) || m_wave->At(x, y) == kBlocked;
}

void PathFinder::Relax(int x, int y, int value)
{
    if (!m_wave->IsInside(x, y))
        return;
    int32_t& cell = m_wave->At(x, y);
    // Worked with value 4: 0 becomes 4, 5 becomes 4 and rejoins the front, 3 is kept. Any negative
    // value is kept too, so the wave never enters it.
    if (cell == kBlocked || (cell != 0 && cell <= value))
        return;
    cell = value;
    m_nextFront.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

bool PathFinder::IsInside(CellPoint cell) const
{
    return m_wave && m_wave->IsInside(cell);
}

bool PathFinder::IsBlocked(CellPoint cell) const
{
    return !IsInside(cell) || m_wave->At(cell) == kBlocked;
}

bool PathFinder::IsUnreachable(CellPoint cell) const
{
    if (!IsInside(cell))
        return true;
    const int value = m_wave->At(cell);
    return value == 0 || value == kBlocked;
}

std::vector<CellPoint> PathFinder::GetPath(CellPoint target) const
{
    std::vector<CellPoint> reversed;
    if (!IsInside(target) || m_wave->At(target) == 0)
        return reversed;
    // A blocked target is still walked from, since kBlocked exceeds every reached value, but it is
    // left off the path.
    const bool targetBlocked = m_wave->At(target) == kBlocked;
    if (!targetBlocked)
        reversed.push_back(target);
    CellPoint current = target;
    while (m_wave->At(current) > 1)
    {
        const int value = m_wave->At(current);
        bool found = false;
        CellPoint best;
        int64_t bestDrop = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
            {
                if (dx == 0 && dy == 0)
                    continue;
                const int nx = current.x + dx;
                const int ny = current.y + dy;
                if (!m_wave->IsInside(nx, ny))
                    continue;
                const bool diagonal = dx != 0 && dy != 0;
                // The corner cells lie inside whenever the neighbour does.
                if (diagonal && (m_wave->At(current.x, ny) == kBlocked || m_wave->At(nx, current.y) == kBlocked))
                    continue;
                const int neighbour = m_wave->At(nx, ny);
                // A grid value the wave never wrote may lie anywhere in the int range.
                const int64_t drop = int64_t{value} - neighbour;
                if (drop <= 0 || neighbour <= 0)
                    continue;
                // Takes the largest drop, that is the lowest positive neighbour; on equal drops an
                // orthogonal step replaces a diagonal one, never the reverse.
                if (!found || drop > bestDrop || (!diagonal && drop >= bestDrop))
                {
                    found = true;
                    best = CellPoint(static_cast<int16_t>(nx), static_cast<int16_t>(ny));
                    bestDrop = drop;
                }
            }
        // With no lower positive neighbour the walk stops and no path is returned.
        if (!found)
            return {};
        reversed.push_back(best);
        current = best;
    }
    std::vector<CellPoint> path(reversed.rbegin(), reversed.rend());
    // Trims the tail while the cell before last touches the target, so the path ends at the first
    // cell bordering it: ... A, B, C with B and C both next to the target ends at B.
    if (targetBlocked)
        while (path.size() >= 2)
        {
            const CellPoint beforeLast = path[path.size() - 2];
            if (std::abs(beforeLast.x - target.x) > 1 || std::abs(beforeLast.y - target.y) > 1)
                break;
            path.pop_back();
        }
    return path;
}
