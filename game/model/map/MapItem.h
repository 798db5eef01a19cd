#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/presentation/scene/Node.h"
#include "game/model/map/MapObject.h"

#include <cstdint>
#include <string>
#include <vector>

class Matrix;

/// Holds one element node of a placed map item; the node is released with the holder. The two
/// see-through flags say whether the part is drawn translucent now and was at the previous
/// see-through update (the minimap's, which alone changes them).
class MapItemNode : public RefCountedObject
{
public:
    explicit MapItemNode(IntrusivePtr<Node> node) : m_node(std::move(node)) {}
    [[nodiscard]] const IntrusivePtr<Node>& GetNode() const { return m_node; }

    [[nodiscard]] bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    [[nodiscard]] bool WasHidden() const { return m_wasHidden; }
    void SetWasHidden(bool wasHidden) { m_wasHidden = wasHidden; }

private:
    IntrusivePtr<Node> m_node;
    bool m_hidden = false;
    bool m_wasHidden = false;
};

/// A map object placed at a cell, in one of its states, with the obstacle values of that state and,
/// once it is on a map (visual), its scene nodes under the map view.
class MapItem : public RefCountedObject
{
public:
    using MapItemState = uint8_t;
    static constexpr MapItemState kNoState = 255;

    /// The item at `cell` (the cell of the prototype's element (0, 0)) in state 0, without nodes.
    MapItem(CellPoint cell, IntrusivePtr<MapObject> prototype);

    [[nodiscard]] CellPoint GetCell() const { return m_cell; }
    void SetCell(CellPoint cell) { m_cell = cell; }
    [[nodiscard]] const IntrusivePtr<MapObject>& GetPrototype() const { return m_prototype; }
    /// Prototype width x height: the obstacle values of the current state; null before any state.
    [[nodiscard]] const IntrusivePtr<Matrix>& GetCellGrid() const { return m_cellGrid; }
    [[nodiscard]] uint64_t GetId() const { return m_id; }
    void SetId(uint64_t id) { m_id = id; }
    [[nodiscard]] bool IsVisual() const { return m_visual; }
    void SetVisual(bool visual) { m_visual = visual; }
    [[nodiscard]] MapItemState GetState() const { return m_state; }
    [[nodiscard]] const IntrusivePtr<Node>& GetCoverNode() const { return m_coverNode; }
    [[nodiscard]] const IntrusivePtr<Node>& GetGroundNode() const { return m_groundNode; }
    [[nodiscard]] const std::vector<IntrusivePtr<MapItemNode>>& GetElementNodes() const { return m_elementNodes; }
    /// Cover-node clock time (ms) of the last see-through update that hid a part; 0 when none is due.
    [[nodiscard]] uint64_t GetLastHiddenTime() const { return m_lastHiddenTime; }
    void SetLastHiddenTime(uint64_t time) { m_lastHiddenTime = time; }

    /// Moves the item to state n: rebuilds its obstacle values and, when visual, its nodes (element
    /// nodes fade in over `fadeTime` ms when it is not 0). An element without state n keeps the record
    /// of the previous state. False, with "Invalid MapItemState: " logged, for a state the
    /// prototype's type does not have; nothing changes then.
    [[nodiscard]] bool SetState(int n, int fadeTime);
    /// 0 <= x < prototype width and 0 <= y < prototype height.
    [[nodiscard]] bool IsInsideFootprint(CellPoint offset) const;
    /// The localised hover text of a door or container; empty for other items.
    [[nodiscard]] std::string GetHintText() const;
    /// Kills and releases the cover, ground and element nodes.
    void ClearNodes();

private:
    CellPoint m_cell;
    IntrusivePtr<MapObject> m_prototype;
    IntrusivePtr<Matrix> m_cellGrid;
    uint64_t m_id = 0;
    bool m_visual = false;
    IntrusivePtr<Node> m_coverNode;
    IntrusivePtr<Node> m_groundNode;
    std::vector<IntrusivePtr<MapItemNode>> m_elementNodes;
    MapItemState m_state = kNoState;
    uint64_t m_lastHiddenTime = 0;
};
