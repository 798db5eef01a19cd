#pragma once

#include "engine/core/CellPoint.h"
#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <vector>

class BattleUnit;

/// The walk of a move order: sends one move request per cell of the path and the next one once
/// the server has reported the unit on the previous cell, until the path or the unit's action
/// points are used up. The battle game holds at most one, its pending way points.
class WayPointManager : public RefCountedObject
{
public:
    /// Over a path as the path finder gives it, starting with the selected unit's own cell.
    explicit WayPointManager(const std::vector<CellPoint>& path);
    ~WayPointManager() override;

    /// Sends the next step or ends the walk.
    void Step();
    /// True once every step was sent (or the walk was cut short).
    [[nodiscard]] bool IsEmpty() const { return m_steps.empty(); }
    /// A blocked last cell replays the map click there.
    void SetActAtEnd(bool act) { m_actAtEnd = act; }

private:
    bool m_actAtEnd = false;
    IntrusivePtr<BattleUnit> m_unit;
    std::vector<CellPoint> m_steps;
    CellPoint m_currentCell{-1, -1};
};
