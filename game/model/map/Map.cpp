#include "game/model/map/Map.h"

#include "engine/core/MathUtils.h"
#include "engine/core/Matrix.h"

#include <algorithm>
#include <cmath>

namespace {

/// Obstacle values above this block the units' sight (the zone grid and the visible areas).
constexpr int kZoneThreshold = 1;

/// std::floor of a coordinate on a line between two cells, as a cell coordinate. The same value as
/// the library's floor (exact for any float inside the int range) without its call per step.
[[nodiscard]] int16_t FloorToInt16(float value)
{
    int whole = static_cast<int>(value);
    if (static_cast<float>(whole) > value)
        --whole;
    return static_cast<int16_t>(whole);
}

/// The distance between two cells' centres, as the line tests measure it.
[[nodiscard]] float LineLength(CellPoint from, CellPoint to)
{
    const float ddx = static_cast<float>(to.x - from.x);
    const float ddy = static_cast<float>(to.y - from.y);
    return std::sqrt(ddx * ddx + ddy * ddy);
}

/// The cells a line test visits: 2 * d points spaced evenly from one cell to the other, each
/// rounded to its cell. Both coordinates move one way only along the line.
struct LineSteps
{
    LineSteps(CellPoint from, CellPoint to, float distance)
        : fromX(static_cast<float>(from.x)), fromY(static_cast<float>(from.y)),
          // Two cells of the largest map lie up to 2 * sqrt(2) * 32767 steps apart: more than 16 bits hold.
          count(static_cast<int32_t>(2.0f * distance)),
          dx(static_cast<float>(to.x - from.x) / static_cast<float>(count - 1)),
          dy(static_cast<float>(to.y - from.y) / static_cast<float>(count - 1))
    {
    }

    [[nodiscard]] CellPoint At(int32_t i) const
    {
        const float fi = static_cast<float>(i);
        return CellPoint(FloorToInt16(fi * dx + fromX + 0.5f), FloorToInt16(fi * dy + fromY + 0.5f));
    }

    float fromX;
    float fromY;
    int32_t count;
    float dx;
    float dy;
};

/// Sight over the obstacle grid, with the counts of its blocking cells summed from the map's corner
/// (see Map::m_blockedSums).
struct SightGrid
{
    /// The blocking cells in the rectangle two cells span; one when either lies outside the map.
    [[nodiscard]] int32_t BlockedBetween(CellPoint a, CellPoint b) const
    {
        if (a.x < 0 || a.y < 0 || b.x < 0 || b.y < 0 || a.x >= width || b.x >= width || a.y >= height ||
            b.y >= height)
            return 1;
        const size_t stride = static_cast<size_t>(width) + 1;
        const size_t left = static_cast<size_t>(std::min(a.x, b.x));
        const size_t right = static_cast<size_t>(std::max(a.x, b.x)) + 1;
        const size_t top = static_cast<size_t>(std::min(a.y, b.y)) * stride;
        const size_t bottom = (static_cast<size_t>(std::max(a.y, b.y)) + 1) * stride;
        return sums[bottom + right] - sums[top + right] - sums[bottom + left] + sums[top + left];
    }

    /// Whether the line's cells `first` to `last` pass no blocking cell but the line's end `to`.
    /// The cells of a stretch lie in the rectangle its two end cells span (the coordinates move one
    /// way only): a stretch whose rectangle holds no blocking cell is free without a walk, and
    /// one that does is halved until it is short enough to walk.
    [[nodiscard]] bool IsStretchFree(const LineSteps& line, int32_t first, int32_t last, CellPoint to) const
    {
        if (first > last || BlockedBetween(line.At(first), line.At(last)) == 0)
            return true;
        constexpr int32_t kWalkedStretch = 8;
        if (last - first < kWalkedStretch)
        {
            for (int32_t i = first; i <= last; ++i)
            {
                const CellPoint cell = line.At(i);
                const bool inside = cell.x >= 0 && cell.y >= 0 && cell.x < width && cell.y < height;
                const int value = inside ? grid.Row(cell.y)[cell.x] : Map::kOutsideValue;
                if (value > kZoneThreshold && !(cell == to))
                    return false;
            }
            return true;
        }
        const int32_t middle = first + (last - first) / 2;
        return IsStretchFree(line, first, middle, to) && IsStretchFree(line, middle + 1, last, to);
    }

    const Matrix& grid;
    const std::vector<int32_t>& sums;
    int width;
    int height;
};

} // namespace

Map::Map(int16_t width, int16_t height) : m_width(width), m_height(height) {}

bool Map::IsInside(CellPoint cell) const
{
    return cell.x >= 0 && cell.x < m_width && cell.y >= 0 && cell.y < m_height;
}

void Map::PlaceItem(const IntrusivePtr<MapItem>& item, int fadeTime)
{
    m_gridDirty = true;
    item->SetVisual(true);
    (void)item->SetState(item->GetState(), fadeTime);
    m_items.push_back(item);
}

void Map::RemoveItem(const IntrusivePtr<MapItem>& item)
{
    m_gridDirty = true;
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found != m_items.end())
        m_items.erase(found);
}

IntrusivePtr<MapItem> Map::FindItemById(uint64_t id) const
{
    for (const IntrusivePtr<MapItem>& item : m_items)
        if (item->GetId() == id)
            return item;
    return nullptr;
}

IntrusivePtr<MapItem> Map::FindItemAt(CellPoint cell, int type, bool useDoorOffset) const
{
    for (const IntrusivePtr<MapItem>& item : m_items)
    {
        const MapObject* prototype = item->GetPrototype().Get();
        if (!prototype || prototype->GetType() != type)
            continue;
        CellPoint start = item->GetCell();
        if (type == MapObject::kTypeDoor && useDoorOffset && !prototype->GetElements().empty() &&
            item->GetState() != MapItem::kNoState)
            start += prototype->GetElements().front()->GetState(item->GetState()).zoneOffset;
        if (item->IsInsideFootprint(cell - start))
            return item;
    }
    return nullptr;
}

std::vector<IntrusivePtr<MapItem>> Map::GetItemsNear(CellPoint point, float distance) const
{
    std::vector<IntrusivePtr<MapItem>> near;
    for (const IntrusivePtr<MapItem>& item : m_items)
        if ((item->GetCell() - point).Length() <= distance)
            near.push_back(item);
    return near;
}

int Map::GetCellValue(CellPoint cell)
{
    if (!IsInside(cell))
        return kOutsideValue;
    RebuildGrid();
    return m_obstacleGrid->At(cell);
}

IntrusivePtr<Matrix> Map::GetObstacleGrid(int threshold)
{
    RebuildGrid();
    IntrusivePtr<Matrix> copy = MakeIntrusive<Matrix>(*m_obstacleGrid);
    for (int32_t y = 0; y < copy->GetHeight(); ++y)
        for (int32_t x = 0; x < copy->GetWidth(); ++x)
        {
            int32_t& value = copy->At(x, y);
            if (value < threshold && !(value == -1 && m_keepMarkerCells))
                value = 0;
        }
    return copy;
}

void Map::RebuildGrid()
{
    if (!m_gridDirty && m_obstacleGrid)
        return;
    m_obstacleGrid = MakeIntrusive<Matrix>(m_width, m_height);
    m_obstacleGrid->Fill(0);
    for (const IntrusivePtr<MapItem>& item : m_items)
    {
        const MapObject* prototype = item->GetPrototype().Get();
        const Matrix* cells = item->GetCellGrid().Get();
        if (!prototype || !cells)
            continue;
        const bool idleContainer = prototype->GetType() == MapObject::kTypeContainer && item->GetState() == 0;
        for (int16_t j = 0; j < prototype->GetHeight(); ++j)
            for (int16_t i = 0; i < prototype->GetWidth(); ++i)
            {
                const CellPoint target = item->GetCell() + CellPoint(i, j);
                if (!IsInside(target))
                    continue;
                const int32_t h = cells->At(i, j);
                int32_t& current = m_obstacleGrid->At(target);
                if ((h > current && (m_idleContainersBlock || !idleContainer)) || (h == -1 && m_keepMarkerCells))
                    current = h;
            }
    }
    const size_t stride = static_cast<size_t>(std::max<int>(m_width, 0)) + 1;
    m_blockedSums.assign(stride * (static_cast<size_t>(std::max<int>(m_height, 0)) + 1), 0);
    for (int y = 0; y < m_height; ++y)
    {
        const int32_t* row = m_obstacleGrid->Row(y);
        const int32_t* above = &m_blockedSums[static_cast<size_t>(y) * stride];
        int32_t* sums = &m_blockedSums[static_cast<size_t>(y + 1) * stride];
        int32_t inRow = 0;
        for (int x = 0; x < m_width; ++x)
        {
            inRow += row[x] > kZoneThreshold ? 1 : 0;
            sums[x + 1] = above[x + 1] + inRow;
        }
    }
    m_gridDirty = false;
}

bool Map::IsSightLineFree(CellPoint from, CellPoint to, float maxDistance)
{
    const float d = LineLength(from, to);
    if (d > maxDistance || !IsInside(from) || !IsInside(to))
        return false;
    RebuildGrid();
    const LineSteps line(from, to, d);
    return SightGrid{*m_obstacleGrid, m_blockedSums, m_width, m_height}.IsStretchFree(line, 0, line.count - 1, to);
}

bool Map::IsLineFree(CellPoint from, CellPoint to, float maxDistance, int threshold, CellPoint* blockingCell)
{
    const float d = LineLength(from, to);
    if (d > maxDistance || !IsInside(from) || !IsInside(to))
        return false;
    // The zone grid and the attack checks walk thousands of lines: the grid is looked up directly.
    RebuildGrid();
    const Matrix& grid = *m_obstacleGrid;
    const LineSteps line(from, to, d);
    for (int32_t i = 0; i < line.count; ++i)
    {
        const CellPoint cell = line.At(i);
        const int value = IsInside(cell) ? grid.Row(cell.y)[cell.x] : kOutsideValue;
        if (value > threshold && !(cell == to))
        {
            if (blockingCell)
                *blockingCell = cell;
            return false;
        }
    }
    return true;
}

void Map::AddZoneSource(CellPoint cell, float radius, int16_t value)
{
    if (!IsInside(cell))
        return;
    // The radii come from view radii of item and perk files. A radius that reaches every cell of the
    // map from any other (width + height) sees no more when larger; NaN counts as 0 (its own cell).
    const float reach = static_cast<float>(m_width) + static_cast<float>(m_height);
    if (std::isnan(radius))
        radius = 0.0f;
    else if (radius > reach)
        radius = reach;
    if (radius < 0.0f)
    {
        bool moved = false;
        for (ZoneSource& source : m_zoneSources)
            if (source.radius == radius)
            {
                source.cell = cell;
                moved = true;
            }
        if (moved)
            return;
    }
    m_zoneSources.push_back(ZoneSource{cell, radius, value});
}

IntrusivePtr<Matrix> Map::BuildZoneGrid(const std::vector<VisibilityArea>& areas)
{
    RebuildGrid();
    IntrusivePtr<Matrix> grid = MakeIntrusive<Matrix>(m_width, m_height);
    grid->Fill(0);
    for (const ZoneSource& source : m_zoneSources)
    {
        // Only the square's cells on the map are visited (those outside are skipped anyway).
        const int r = ClampedCast<int>(source.radius);
        if (r < 0)
            continue; // a negative radius covers nothing
        const int left = std::max(source.cell.x - r, 0);
        const int right = std::min(source.cell.x + r, static_cast<int>(m_width) - 1);
        const int top = std::max(source.cell.y - r, 0);
        const int bottom = std::min(source.cell.y + r, static_cast<int>(m_height) - 1);
        for (int x = left; x <= right; ++x)
            for (int y = top; y <= bottom; ++y)
            {
                const CellPoint cell(static_cast<int16_t>(x), static_cast<int16_t>(y));
                int32_t& seen = grid->Row(y)[x]; // inside: the square is clipped to the map
                if (seen < source.value && IsSightLineFree(source.cell, cell, source.radius))
                    seen = source.value;
            }
    }
    for (const VisibilityArea& area : areas)
        MarkVisibleArea(area, *grid);
    return grid;
}

bool Map::MarkVisibleArea(const VisibilityArea& area, Matrix& grid)
{
    bool marked = false;
    const int radius = area.radius;
    for (int x = area.centreX - radius; x <= area.centreX + radius; ++x)
        for (int y = area.centreY - radius; y <= area.centreY + radius; ++y)
        {
            const int dx = x - area.centreX;
            const int dy = y - area.centreY;
            const CellPoint cell(static_cast<int16_t>(x), static_cast<int16_t>(y));
            if (dx * dx + dy * dy <= radius * radius && IsInside(cell) && grid.At(cell) < 1 &&
                IsSightLineFree(area.origin, cell, 10000.0f))
            {
                grid.At(cell) = 1;
                marked = true;
            }
        }
    return marked;
}
