// The placement rules of map compounds. Every draw and its order is shared with the game server, which
// builds the same map from the same seed: change nothing here without the server.

#include "engine/core/Log.h"
#include "engine/core/Matrix.h"
#include "engine/core/Rng.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapCompound.h"
#include "game/model/map/MapItem.h"
#include "game/model/names/GameNames.h"

#include <algorithm>

namespace {

// These ground kinds are written into the ground grid: wall around chain segments, container at
// door and container cells.
constexpr int kGroundWall = 4;
constexpr int kGroundContainer = 5;
// Each attempt takes two draws, so a group compound that fails uses 200 position draws.
constexpr int kPlacementAttempts = 100;
constexpr size_t kMaxChainPoints = 7;

/// A draw as the unsigned value the remainders are taken of.
uint32_t Draw(Rng& rng)
{
    return static_cast<uint32_t>(rng.Next());
}

CellPoint Cell(int x, int y)
{
    return CellPoint(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

/// Removes, one at a time from the start, interior points that lie on a line with both neighbours.
void Straighten(std::vector<CellPoint>& path)
{
    // After any erase the scan restarts from the start, so the points are removed in a fixed
    // order.
    bool removed = true;
    while (removed)
    {
        removed = false;
        for (size_t k = 1; k + 1 < path.size(); ++k)
        {
            const CellPoint p = path[k - 1];
            const CellPoint m = path[k];
            const CellPoint q = path[k + 1];
            if ((p.x == m.x && m.x == q.x) || (p.y == m.y && m.y == q.y))
            {
                path.erase(path.begin() + static_cast<std::ptrdiff_t>(k));
                removed = true;
                break;
            }
        }
    }
}

} // namespace

MapCompound::WallRun MapCompound::SplitWallRun(int32_t length, int32_t pieceLength)
{
    // The first cell of a run belongs to the corner or start point, so it is left out. For
    // example, 13 cells of 3 give (12 / 3) = 4 pieces with a rest of 0, which becomes 3 pieces and
    // a rest of 3.
    WallRun run{(length - 1) / pieceLength, (length - 1) % pieceLength};
    if (run.pieces >= 4 && run.rest < 2)
    {
        --run.pieces;
        run.rest += pieceLength;
    }
    return run;
}

bool MapCompound::Place(const Matrix& snapshot, Matrix& ground, Rng& rng, std::vector<IntrusivePtr<MapItem>>& placed,
                        Map& map) const
{
    // The map is only used for the avoided-object test, so chains do not need it.
    if (m_maxSegmentCount != 0)
        return PlaceChain(snapshot, ground, rng, placed);
    return PlaceGroups(snapshot, ground, rng, placed, map);
}

bool MapCompound::PlaceGroups(const Matrix& snapshot, Matrix& ground, Rng& rng,
                              std::vector<IntrusivePtr<MapItem>>& placed, Map& map) const
{
    const int32_t width = snapshot.GetWidth();
    const int32_t height = snapshot.GetHeight();
    placed.clear();
    int32_t fw = 0;
    int32_t fh = 0;
    // Each group takes a float draw, and an index draw only when that float passes. The number of
    // draws therefore depends on the earlier outcomes. The footprint is the largest extent of the
    // chosen objects plus their offsets.
    for (const MapCompoundGroup& group : m_groups)
    {
        const float x = rng.NextFloat();
        if (!(x <= group.chance))
            continue;
        const IntrusivePtr<MapObject>& object = group.objects[Draw(rng) % group.objects.size()];
        fw = std::max<int32_t>(fw, object->GetWidth() + group.offset.x);
        fh = std::max<int32_t>(fh, object->GetHeight() + group.offset.y);
        // Items start at their group offset and are moved to the final cell only on success.
        placed.push_back(MakeIntrusive<MapItem>(group.offset, object));
    }
    if (placed.empty())
        return false;
    // A footprint that leaves no room on this map fails before any position is drawn (the remainders
    // below would be taken of zero or of a negative number).
    if (height - fh - 3 <= 0 || width - fw - 3 <= 0)
    {
        placed.clear();
        return false;
    }

    // For each cell the highest obstacle value wins, but a -1 always overwrites. Because -1 is
    // below any positive value, a later item can overwrite it again: 2 then -1 gives -1, while -1
    // then 3 gives 3.
    Matrix footprint(fw, fh);
    footprint.Fill(0);
    for (const IntrusivePtr<MapItem>& item : placed)
    {
        const MapObject& object = *item->GetPrototype();
        if (!item->GetCellGrid())
            continue; // a type without states has no obstacle values
        for (int16_t i = 0; i < object.GetWidth(); ++i)
            for (int16_t j = 0; j < object.GetHeight(); ++j)
            {
                const int32_t v = item->GetCellGrid()->At(i, j);
                const CellPoint t = item->GetCell() + CellPoint(i, j);
                if (!footprint.IsInside(t))
                    continue;
                if (footprint.At(t) < v || v == -1)
                    footprint.At(t) = v;
            }
    }

    // The position py runs from 1 to rows. For example, with height 20 and fh 5, py is at most 12
    // and the footprint reaches row 16 at most, so row 0 and the last three rows stay outside it.
    const uint32_t rows = static_cast<uint32_t>(height - fh - 3);
    const uint32_t columns = static_cast<uint32_t>(width - fw - 3);
    for (int attempt = 0; attempt < kPlacementAttempts; ++attempt)
    {
        // The row is drawn before the column, and this order is part of the shared sequence.
        const int32_t py = static_cast<int32_t>(Draw(rng) % rows) + 1;
        const int32_t px = static_cast<int32_t>(Draw(rng) % columns) + 1;
        bool free = true;
        for (int32_t i = 0; i < fw && free; ++i)
            for (int32_t j = 0; j < fh && free; ++j)
            {
                const int32_t x = px + i;
                const int32_t y = py + j;
                const bool acceptable = snapshot.At(x, y) == 0 && NeedsGround(ground.At(x, y));
                // Only nonzero footprint cells, including -1 markers, need a free cell with the
                // needed ground. Zero cells may lie on occupied ground.
                if (!acceptable && footprint.At(i, j) != 0)
                    free = false;
            }
        // The centre uses integer halves of the footprint. Both avoid tests measure from it, and
        // they only run when the avoid distance is above 0.5.
        const CellPoint centre = Cell(px + fw / 2, py + fh / 2);
        if (free && !m_avoidGround.empty() && m_avoidDistance > 0.5f)
            for (int32_t x = 0; x < width && free; ++x)
                for (int32_t y = 0; y < height && free; ++y)
                    if (AvoidsGround(ground.At(x, y)) && (centre - Cell(x, y)).Length() < m_avoidDistance)
                        free = false;
        if (free && !m_avoidObjects.empty() && m_avoidDistance > 0.5f)
            for (const IntrusivePtr<MapItem>& near : map.GetItemsNear(centre, m_avoidDistance))
                if (AvoidsObject(near->GetPrototype().Get()))
                {
                    free = false;
                    break;
                }
        if (!free)
            continue;

        // The replacement covers the whole footprint rectangle, including its empty cells. It is
        // written before the door and container marks, so those marks win.
        if (m_replaceGround != -1)
            for (int32_t x = px; x < px + fw; ++x)
                for (int32_t y = py; y < py + fh; ++y)
                    ground.At(x, y) = m_replaceGround;
        for (const IntrusivePtr<MapItem>& item : placed)
        {
            item->SetCell(item->GetCell() + Cell(px, py));
            const int type = item->GetPrototype()->GetType();
            // Only the item's own cell is marked, not its full extent.
            if ((type == MapObject::kTypeDoor || type == MapObject::kTypeContainer) && ground.IsInside(item->GetCell()))
                ground.At(item->GetCell()) = kGroundContainer;
        }
        return true;
    }
    placed.clear();
    return false;
}

bool MapCompound::PlaceChain(const Matrix& snapshot, Matrix& ground, Rng& rng,
                             std::vector<IntrusivePtr<MapItem>>& placed) const
{
    placed.clear();
    const IntrusivePtr<MapObject>& wallLeft = m_wallKinds[WallLeft];
    const IntrusivePtr<MapObject>& wallRight = m_wallKinds[WallRight];
    // A chain without both straight wall kinds fails before any draw is taken.
    if (!wallLeft || !wallRight)
        return false;
    const int32_t width = snapshot.GetWidth();
    const int32_t height = snapshot.GetHeight();
    const int32_t piece = wallRight->GetWidth();
    // half centres a piece across the line of the walk.
    const int32_t half = wallRight->GetHeight() / 2;
    // Without a start band (width / 2 or (height / 3) * 2 of zero) or a piece length, the draws below
    // would be taken modulo zero: such a chain fails before any draw.
    if (width < 2 || height < 3 || piece < 1)
        return false;

    // A start cell must lie on the map (the band reaches one row past it on a map 3 rows high).
    auto acceptable = [&](int32_t x, int32_t y) {
        return snapshot.IsInside(x, y) && snapshot.At(x, y) == 0 && NeedsGround(ground.At(x, y));
    };

    std::vector<CellPoint> path;
    for (int attempt = 0; attempt < kMaxChainStartTries && path.empty(); ++attempt)
    {
        // The x value is drawn before y. For example, with width 40 and height 30 the start lies
        // in x 10..29 and y 2..21, so y can be one row past a map that is 3 rows high.
        const int32_t x = width / 4 + static_cast<int32_t>(Draw(rng) % static_cast<uint32_t>(width / 2));
        const int32_t y = static_cast<int32_t>(Draw(rng) % static_cast<uint32_t>((height / 3) * 2)) + 2;
        if (acceptable(x, y))
            path.push_back(Cell(x, y));
    }
    if (path.empty())
    {
        *GetLog() << LogLevel::Warning << "MapCompound " << m_name << ": no start cell for the chain" << LogEnd();
        return false;
    }

    // The walk only goes right, left or down, never up.
    const CellPoint directions[3] = {CellPoint(1, 0), CellPoint(-1, 0), CellPoint(0, 1)};
    const int32_t minRun = piece + 2;
    const int32_t maxRun = 3 * piece + 2;
    while (path.size() < kMaxChainPoints)
    {
        const CellPoint last = path.back();
        int32_t runs[3] = {0, 0, 0};
        bool any = false;
        for (int d = 0; d < 3; ++d)
        {
            int32_t count = 0;
            CellPoint k = last;
            // A run stops while the cell three steps further on is still inside, which keeps a
            // margin before the edge.
            while (snapshot.IsInside(k + directions[d] * 3) && acceptable((k + directions[d]).x, (k + directions[d]).y))
            {
                k += directions[d];
                ++count;
            }
            if (count < minRun)
                continue;
            // Because count >= minRun, the divisor count - piece - 1 is at least 1. The run is at
            // most count, so its end lies on acceptable cells. For example, with piece 3 and count
            // 12 the run is 5 + draw % 8 = 5..12, capped at 11. Every qualifying direction takes a
            // draw, even one that is not chosen.
            runs[d] = std::min(static_cast<int32_t>(Draw(rng) % static_cast<uint32_t>(count - piece - 1)) + minRun,
                               maxRun);
            any = true;
        }
        if (!any)
            break;
        int d = 0;
        // This loop redraws until it hits a direction with a run. It ends because at least one run
        // is nonzero.
        do
            d = static_cast<int>(Draw(rng) % 3);
        while (runs[d] == 0);
        path.push_back(last + directions[d] * runs[d]);
    }
    // The start-cell draws are already consumed when this fails.
    if (path.size() < 3)
        return false;
    // A right-then-left reversal also collapses here, since its three points share a row. Every
    // interior point left over is then a turn between horizontal and downward.
    Straighten(path);

    for (size_t k = 1; k + 1 < path.size(); ++k)
    {
        const CellPoint p = path[k - 1];
        const CellPoint m = path[k];
        const CellPoint q = path[k + 1];
        int kind = -1;
        // A vertical segment always comes from above, so the previous point decides which of the
        // four corner kinds applies.
        if (p.x == m.x && q.x > m.x)
            kind = CornerBottom;
        else if (p.x == m.x && q.x < m.x)
            kind = CornerRight;
        else if (p.x > m.x && q.y > m.y)
            kind = CornerLeft;
        else if (p.x < m.x && q.y > m.y)
            kind = CornerTop;
        if (kind < 0)
            continue;
        const IntrusivePtr<MapObject>& corner = m_wallKinds[static_cast<size_t>(kind)];
        // A corner kind the compound does not name gets no item (no draw depends on it).
        if (!corner)
        {
            *GetLog() << LogLevel::Warning << "MapCompound " << m_name << ": no map object for "
                      << GameNames::NameOf(GameNames::kWallSegments, kind) << LogEnd();
            continue;
        }
        // A corner sits on the turning cell itself, with no offset.
        placed.push_back(MakeIntrusive<MapItem>(m, corner));
    }

    for (size_t k = 0; k + 1 < path.size(); ++k)
    {
        const CellPoint a = path[k];
        const CellPoint b = path[k + 1];
        const CellPoint s = Cell(Sign(b.x - a.x), Sign(b.y - a.y));
        CellPoint t = a;
        do
        {
            // Each segment marks the 3x3 block around every cell from a up to, but not including,
            // b. The final endpoint of the last segment is not marked.
            for (int y = t.y - 1; y <= t.y + 1; ++y)
                for (int x = t.x - 1; x <= t.x + 1; ++x)
                    if (ground.IsInside(x, y))
                        ground.At(x, y) = kGroundWall;
            t += s;
        } while (ground.IsInside(t) && !(t == b));

        int direction = 2;
        // A vertical segment always runs down, so b.y - a.y is its positive length.
        int32_t length = b.y - a.y;
        if (b.x > a.x)
        {
            direction = 0;
            length = b.x - a.x;
        }
        else if (b.x < a.x)
        {
            direction = 1;
            length = a.x - b.x;
        }
        const WallRun run = SplitWallRun(length, piece);
        const int32_t pieces = run.pieces;
        int32_t rest = run.rest;
        const CellPoint step = directions[direction];
        // Pieces start one cell past the corner. A leftward piece is shifted back by piece - 1 so
        // that it ends at the current cell.
        CellPoint at = a + step;
        for (int32_t n = 0; n < pieces; ++n)
        {
            if (direction == 0)
                placed.push_back(MakeIntrusive<MapItem>(at + Cell(0, -half), wallRight));
            else if (direction == 1)
                placed.push_back(MakeIntrusive<MapItem>(at + Cell(0, -half) + Cell(-(piece - 1), 0), wallRight));
            else
                placed.push_back(MakeIntrusive<MapItem>(at + Cell(-half, 0), wallLeft));
            at += step * piece;
            if (rest != 0)
            {
                // A gap draw is taken only while rest is nonzero. The gap is 0..2 and never more
                // than rest: with rest 4 it is (draw % 4) % 3. How many draws the walls use
                // therefore depends on the earlier gaps.
                const int32_t gap = std::min(static_cast<int32_t>((Draw(rng) % static_cast<uint32_t>(rest)) % 3), rest);
                at += step * gap;
                rest -= gap;
            }
        }
    }
    return true;
}
