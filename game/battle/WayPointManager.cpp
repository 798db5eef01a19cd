#include "game/battle/WayPointManager.h"

#include "engine/core/Log.h"
#include "engine/core/Matrix.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/client/RequestSenders.h"
#include "game/model/map/MapView.h"

#include <algorithm>

namespace {

/// The map object message: it reports a unit on its new cell.
constexpr int16_t kMapObjectsMessage = 210;

} // namespace

WayPointManager::WayPointManager(const std::vector<CellPoint>& path) : m_steps(path)
{
    if (m_steps.empty())
        return;
    m_currentCell = m_steps.front();
    m_steps.erase(m_steps.begin());
    BattleGame& game = BattleGame::Instance();
    m_unit = game.GetUnitList() ? game.GetUnitList()->FindAliveUnit(game.GetSelectedUnitId()) : nullptr;
    if (!m_unit)
    {
        m_steps.clear();
        *GetLog() << LogLevel::Warning << "WayPointManager: source unit not found" << LogEnd();
        return;
    }
    if (MapView::HasInstance() && !MapView::Instance().IsOnScreen(m_unit->GetCell()))
    {
        MapView& view = MapView::Instance();
        (void)view.ScrollTo(view.CellToScreen(m_unit->GetCell(), false) * -1.0f);
    }
    // A walk never asks for more steps than the unit can pay.
    const int32_t points = std::max(0, m_unit->GetActionPoints(BattleUnit::ActionPointsLeft));
    if (static_cast<size_t>(points) < m_steps.size())
        m_steps.resize(static_cast<size_t>(points));
    game.UpdatePathPreview(0);
}

WayPointManager::~WayPointManager()
{
    m_steps.clear();
    m_unit = nullptr;
}

void WayPointManager::Step()
{
    BattleGame& game = BattleGame::Instance();
    // The next step waits until the server has put the unit on the cell asked for last, and until
    // every queued report of the map has been played.
    if (!m_unit || m_unit->GetCell() != m_currentCell || game.HasQueuedCommand(kMapObjectsMessage) || m_steps.empty())
        return;
    const CellPoint next = m_steps.front();
    m_currentCell = next;
    m_steps.erase(m_steps.begin());

    const IntrusivePtr<Matrix>& obstacles = game.GetPathObstacles();
    if (obstacles && obstacles->IsInside(next) && obstacles->At(next) == 0)
    {
        if (!SendMoveUnit(m_unit->GetId(), next))
            m_steps.clear();
        return;
    }
    // A door that has closed meanwhile, or the door or container itself at the end of the walk.
    const bool wasLast = m_steps.empty();
    // The replayed click may drop the battle's hold on this walk.
    const IntrusivePtr<WayPointManager> self(this);
    m_steps.clear();
    if (wasLast && m_actAtEnd)
        game.OnMapClick(next, true);
}
