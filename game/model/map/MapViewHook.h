#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/Vector2.h"
#include "engine/presentation/scene/Node.h"

#include <cstdint>

/// What the battle map model, the level generator and the level background need of the map view
/// (the isometric camera that owns the node under which everything on the map hangs). The map view
/// installs itself here; until one is installed, a plain stand-in keeps the map size, projects cells
/// with the 60 x 30 tile formula and holds the nodes under a root of its own.
class MapViewHook
{
public:
    virtual ~MapViewHook() = default;

    /// Sizes the view for a new map and replaces its whole node tree; `background` (may be null)
    /// becomes the ground under everything.
    virtual void SetMap(int16_t width, int16_t height, const IntrusivePtr<Node>& background) = 0;
    /// Sizes the view without touching its nodes (so cells project right while a map is being built).
    virtual void SetSize(int16_t width, int16_t height) = 0;
    /// The cell's point on the map's root node; `withCamera` adds the camera offset.
    [[nodiscard]] virtual Vector2 CellToScreen(CellPoint cell, bool withCamera) const = 0;
    /// Hangs a node under the view's root node.
    virtual void AddNode(const IntrusivePtr<Node>& node) = 0;

    /// The installed view, or the stand-in.
    [[nodiscard]] static MapViewHook& Get();
    /// Installs `view` (not owned; it must outlive its installation); null restores the stand-in.
    static void Install(MapViewHook* view);
};
