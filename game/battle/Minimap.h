#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <cstdint>

class DynamicTexture;
class Map;
class Node;

/// The battle's holder of the generated battle map and of the minimap picture: a sprite node of
/// width x height units whose texture has one pixel per cell, painted once from the obstacle grid
/// (doors and containers left transparent). The battle's overlays (fog, unit markers, camera frame)
/// are laid over copies of it; the picture itself never changes.
///
/// It also keeps tall map objects from hiding what stands behind them: UpdateSeeThrough fades the
/// tall parts of a plain object that stand in front of a zone source and restores them, and the
/// object's cover node, once nothing is behind it any more.
///
/// A null map, or one whose longer side is below one cell, counts as no map: nothing is kept or
/// painted, queries answer as for a cell outside the map and operations do nothing.
class Minimap : public RefCountedObject
{
public:
    /// Picture colours (ARGB): free cells and doors and containers stay transparent.
    static constexpr uint32_t kFreeColor = 0x00000000u;
    /// An obstacle below 3 (or a marker kept in the grid).
    static constexpr uint32_t kLowObstacleColor = 0xFF777755u;
    /// An obstacle of 3 or more (walls).
    static constexpr uint32_t kWallColor = 0xFFFFFF88u;

    /// See-through fades: a hidden part goes translucent, a cover node invisible.
    static constexpr uint32_t kFadedPartColor = 0x65FFFFFFu;
    static constexpr uint32_t kFadedCoverColor = 0x00FFFFFFu;
    static constexpr uint32_t kOpaqueColor = 0xFFFFFFFFu;
    /// Milliseconds of the fade out, of the fade back, and how long a cover node stays away after
    /// the last update that hid a part of its object.
    static constexpr int64_t kFadeOutTime = 200;
    static constexpr int64_t kRestoreTime = 400;
    static constexpr int64_t kCoverHoldTime = 5000;

    /// Keeps the map and paints the picture. The map's obstacle grid stops counting idle containers
    /// in full from here on (the battle's rule) and is rebuilt.
    explicit Minimap(IntrusivePtr<Map> map);
    /// Releases the node and the map.
    ~Minimap() override;

    /// Whether the map is longer than 0 cells on some side; false for null.
    [[nodiscard]] static bool IsUsableMap(const Map* map);

    /// The map; null when there is none.
    [[nodiscard]] const IntrusivePtr<Map>& GetMap() const { return m_map; }
    /// The minimap sprite node (centred, width x height units); null without a map.
    [[nodiscard]] const IntrusivePtr<Node>& GetNode() const { return m_node; }
    /// The picture; null without a map or when a side of the map is below one cell.
    [[nodiscard]] const IntrusivePtr<DynamicTexture>& GetTexture() const { return m_texture; }

    /// True when the cell is blocked: its obstacle value is 1 or more. Cells outside the map, and
    /// every cell without a map, are blocked.
    [[nodiscard]] bool MapCellTest(CellPoint cell) const;
    /// A copy of the sprite node with its children, for the minimap view; null without a map.
    [[nodiscard]] IntrusivePtr<Node> CloneNode() const;
    /// Fades the tall parts of plain objects that stand in front of a zone source, restores the
    /// others, and hides or brings back cover nodes. Call whenever map objects or zone sources change.
    void UpdateSeeThrough();

    /// The node turns translucent within kFadeOutTime ms of its clock.
    static void FadePart(Node& node);
    /// The node turns opaque within kRestoreTime ms of its clock.
    static void RestorePart(Node& node);

private:
    void PaintPicture();

    IntrusivePtr<Map> m_map;
    IntrusivePtr<Node> m_node;
    IntrusivePtr<DynamicTexture> m_texture;
};
