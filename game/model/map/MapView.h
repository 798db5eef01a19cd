#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "engine/core/Vector2.h"

#include <cstdint>

#include "game/model/map/FloatingEffectList.h"
#include "engine/presentation/scene/Node.h"

/// The isometric camera of the battle map. Owns the root node under which everything on the map
/// hangs (its position is the camera offset), converts between cells and points on that node
/// (tiles 60 x 30 pixels, cells counted from the map's centre), scrolls smoothly towards a target
/// and pops short-lived nodes up above cells. The map model reaches it through MapViewHook: a
/// program that links the view has it installed there from start-up, the view itself made on the
/// model's first call.
///
/// Coordinates: points are screen coordinates of the 800 x 600 layout (origin at its centre);
/// times are ms of the core's game timer.
class MapView : public Singleton<MapView>
{
public:
    /// Sizes the view (cells) and builds a fresh tree: `background` (may be null) on layer 0, an
    /// overlay node at depth 1 on layer 2; the root goes into the application's render list.
    void SetMap(int16_t width, int16_t height, const IntrusivePtr<Node>& background);
    /// Sizes the view without touching its nodes.
    void SetSize(int16_t width, int16_t height);
    /// Kills the old tree and starts an empty root on the game timer at (0, 0, 0); clears the
    /// floating effects and the time of the last update.
    void Reset();

    /// 0 <= x < width and 0 <= y < height.
    [[nodiscard]] bool IsInsideMap(CellPoint cell) const;
    /// The cell's point on the root ((fx + fy + 1) * 30, (fy - fx) * 15) with fx, fy counted from
    /// the map's centre; `withCamera` adds the root's position. Ignores the root's scale.
    [[nodiscard]] Vector2 CellToScreen(CellPoint cell, bool withCamera) const;
    /// The cell under a point (the inverse projection, divided by the root's scale); `withCamera`
    /// subtracts the root's position first. Coordinates round toward minus infinity for negative
    /// values except that an exact negative integer n gives n - 1.
    [[nodiscard]] CellPoint ScreenToCell(Vector2 point, bool withCamera) const;
    /// The cell's point with camera lies in the 800 x 600 screen rectangle.
    [[nodiscard]] bool IsOnScreen(CellPoint cell) const;

    /// The root's x and y, (0, 0) without a root.
    [[nodiscard]] Vector2 GetCameraPosition() const;
    /// Moves the root to (x, y, 0), children updated.
    void SetCameraPosition(Vector2 point);
    /// Makes `point` the scroll target when the cell under it (without camera) lies inside the map;
    /// false, target unchanged, otherwise.
    bool ScrollTo(Vector2 point);
    [[nodiscard]] Vector2 GetScrollTarget() const { return m_scrollTarget; }
    /// The camera, updated every frame, still heads for its scroll target (farther than the stop
    /// distance): a point on the map shows another cell a moment later.
    [[nodiscard]] bool IsScrolling() const;

    /// Puts `node` on `layer` (children too) at the cell's point at depth -20 under the root; it
    /// dies `lifeTime` ms from now (see Node::SetLifeTime).
    void PlaceNodeAtCell(CellPoint cell, const IntrusivePtr<Node>& node, int lifeTime, int layer);
    /// Pops `node` up above the cell after `delay` ms: it swells in yellow, settles white, stays
    /// 1.3 s and shrinks away, dying 1500 ms after the delay; it is stacked with the cell's other
    /// pop-ups.
    void AddFloatingNode(CellPoint cell, const IntrusivePtr<Node>& node, int delay);
    /// One frame: moves the camera towards the scroll target (0.5 % of the remaining distance per
    /// ms, the distance counted between 4 and 600 pixels, stopping within 3 pixels) and drops a
    /// finished pop-up stack.
    void UpdateScroll();

    /// Hangs `node` under the root (making an empty root first when there is none).
    void AddNode(const IntrusivePtr<Node>& node);

    [[nodiscard]] int16_t GetWidth() const { return m_width; }
    [[nodiscard]] int16_t GetHeight() const { return m_height; }
    [[nodiscard]] const IntrusivePtr<Node>& GetRoot() const { return m_root; }
    [[nodiscard]] const IntrusivePtr<Node>& GetOverlay() const { return m_overlay; }
    [[nodiscard]] const IntrusivePtr<Node>& GetBackground() const { return m_background; }
    [[nodiscard]] FloatingEffectList& GetFloatingEffects() { return *m_floatingEffects; }

private:
    friend Singleton<MapView>;

    MapView();
    ~MapView();

    int16_t m_width = 50;
    int16_t m_height = 50;
    IntrusivePtr<Node> m_root;
    IntrusivePtr<Node> m_overlay;
    IntrusivePtr<Node> m_background;
    Vector2 m_scrollTarget;
    uint64_t m_lastUpdateTime = 0;
    IntrusivePtr<FloatingEffectList> m_floatingEffects;
};
