#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "game/model/map/MapItem.h"

#include <cstdint>
#include <vector>

class Matrix;

/// A cell that lights the cells around it (in sight of it) with a zone value.
struct ZoneSource
{
    CellPoint cell;
    float radius = 0.0f;
    int16_t value = 0;
};

/// An extra area of cells marked visible (value 1) when a line from its origin reaches them.
struct VisibilityArea
{
    /// The cell the line tests start from.
    CellPoint origin;
    int16_t centreX = 0;
    int16_t centreY = 0;
    int16_t radius = 0;
};

/// The client's model of a battle map: the placed map items, the obstacle grid derived from them, and
/// the zone sources from which the zone grid (cells in sight) is computed.
class Map : public RefCountedObject
{
public:
    /// Obstacle value of a cell outside the map.
    static constexpr int kOutsideValue = 4;

    Map(int16_t width, int16_t height);

    [[nodiscard]] int16_t GetWidth() const { return m_width; }
    [[nodiscard]] int16_t GetHeight() const { return m_height; }
    [[nodiscard]] bool IsInside(CellPoint cell) const;

    /// Marks the grid dirty, makes the item visual (it builds its nodes in its current state, fading
    /// in over `fadeTime` ms) and appends it.
    void PlaceItem(const IntrusivePtr<MapItem>& item, int fadeTime);
    /// Marks the grid dirty and removes the item (its nodes stay).
    void RemoveItem(const IntrusivePtr<MapItem>& item);
    [[nodiscard]] const std::vector<IntrusivePtr<MapItem>>& GetItems() const { return m_items; }
    [[nodiscard]] IntrusivePtr<MapItem> FindItemById(uint64_t id) const;
    /// The first item of that map object type whose footprint holds the cell; a door's footprint is
    /// shifted by its current zone offset when `useDoorOffset` is set.
    [[nodiscard]] IntrusivePtr<MapItem> FindItemAt(CellPoint cell, int type, bool useDoorOffset) const;
    /// The items whose cell lies within `distance` (CellPoint length of the difference) of the point.
    [[nodiscard]] std::vector<IntrusivePtr<MapItem>> GetItemsNear(CellPoint point, float distance) const;

    /// The obstacle value of the cell; 4 outside the map.
    [[nodiscard]] int GetCellValue(CellPoint cell);
    /// A copy of the obstacle grid with every value below `threshold` set to 0, except -1 markers while
    /// they are kept.
    [[nodiscard]] IntrusivePtr<Matrix> GetObstacleGrid(int threshold);
    /// Whether a straight line of cells from `from` to `to` (at most `maxDistance` long, both inside)
    /// passes no cell above `threshold` other than `to`; the first blocking cell goes to `blockingCell`.
    [[nodiscard]] bool IsLineFree(CellPoint from, CellPoint to, float maxDistance, int threshold,
                                  CellPoint* blockingCell = nullptr);

    /// Adds a zone source inside the map. A negative radius moves every source of that radius to the
    /// cell instead, and adds one only when none had it.
    void AddZoneSource(CellPoint cell, float radius, int16_t value);
    void ClearZoneSources() { m_zoneSources.clear(); }
    [[nodiscard]] size_t GetZoneSourceCount() const { return m_zoneSources.size(); }
    [[nodiscard]] const std::vector<ZoneSource>& GetZoneSources() const { return m_zoneSources; }
    /// The zone grid: each cell the highest source value that sees it, then the areas marked 1.
    [[nodiscard]] IntrusivePtr<Matrix> BuildZoneGrid(const std::vector<VisibilityArea>& areas);
    /// Sets to 1 every cell of the area's circle that holds less than 1 and is in sight of its origin;
    /// true when any cell was set.
    bool MarkVisibleArea(const VisibilityArea& area, Matrix& grid);

    [[nodiscard]] uint32_t GetGenerationCheckValue() const { return m_generationCheckValue; }
    void SetGenerationCheckValue(uint32_t value) { m_generationCheckValue = value; }
    [[nodiscard]] bool GetIdleContainersBlock() const { return m_idleContainersBlock; }
    /// Takes effect at the next rebuild.
    void SetIdleContainersBlock(bool block) { m_idleContainersBlock = block; }
    [[nodiscard]] bool GetKeepMarkerCells() const { return m_keepMarkerCells; }
    /// Takes effect at the next rebuild.
    void SetKeepMarkerCells(bool keep) { m_keepMarkerCells = keep; }
    /// The obstacle grid is rebuilt before it is next read.
    void MarkDirty() { m_gridDirty = true; }

private:
    void RebuildGrid();
    /// IsLineFree with the zone grid's threshold (1), the same answer found from the blocking cells
    /// counted in the rectangles the line's stretches span: only short stretches beside a blocking
    /// cell are walked.
    [[nodiscard]] bool IsSightLineFree(CellPoint from, CellPoint to, float maxDistance);

    bool m_gridDirty = true;
    uint32_t m_generationCheckValue = 0;
    bool m_idleContainersBlock = true;
    bool m_keepMarkerCells = true;
    std::vector<IntrusivePtr<MapItem>> m_items;
    int16_t m_width = 0;
    int16_t m_height = 0;
    std::vector<ZoneSource> m_zoneSources;
    IntrusivePtr<Matrix> m_obstacleGrid;
    /// Counts of the obstacle grid's cells above the zone grid's threshold, summed over each
    /// rectangle from the map's corner: entry (x, y) of a (width + 1) x (height + 1) table holds
    /// the cells left of x and above y. Rebuilt with the grid.
    std::vector<int32_t> m_blockedSums;
};
