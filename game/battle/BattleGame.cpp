#include "game/battle/BattleGame.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix.h"
#include "engine/core/MemoryFile.h"
#include "engine/core/Timer.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/GameScreen.h"
#include "game/battle/Minimap.h"
#include "game/battle/TrapManager.h"
#include "game/battle/WayPointManager.h"
#include "game/client/BattleHandlers.h"
#include "game/client/BattleLink.h"
#include "game/client/Command.h"
#include "game/client/GameClient.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/model/map/MapDynamicObjectManager.h"
#include "game/model/map/MapView.h"
#include "game/model/map/PathFinder.h"
#include "game/model/world/GameParticipantList.h"

namespace {

/// Kills a node with its children and lets go of it.
void KillNode(IntrusivePtr<Node>& node)
{
    if (node)
        node->Kill(true);
    node = nullptr;
}

} // namespace

BattleGame::BattleGame()
    : m_savedLog(Log::Instance()), m_gameTimer(Core::Instance().GetGameTimer())
{
    // The records the reset at exit reaches are made first, so that they are destroyed after it.
    (void)BattleLink::Instance();
    (void)OwnPlayerData::Instance();
    // The click that activates the window must not also act on the map.
    Core::Instance().m_activateHook = [] { BattleGame::Instance().OnActivate(); };
}

BattleGame::~BattleGame()
{
    Reset();
    if (Core::HasInstance())
        Core::Instance().m_activateHook = nullptr;
}

// ---- Queue and dispatch ------------------------------------------------------------------------

void BattleGame::QueueCommand(const IntrusivePtr<Command>& command)
{
    BattleLink::Instance().QueueCommand(command);
}

bool BattleGame::HasQueuedCommand(int16_t id) const
{
    return BattleLink::Instance().HasQueuedCommand(id);
}

bool BattleGame::DispatchNextCommand()
{
    BattleLink& link = BattleLink::Instance();
    if (!link.HasQueuedCommand(0))
        return false;
    // The operations that the previous message ran may hold the next one back (hits, shots,
    // moves, deaths); the dispatch itself sets no window.
    if (GetGameTime() < m_commandWindowEnd)
        return false;
    const IntrusivePtr<Command> command = link.PopCommand();
    return PlayBattleCommand(command);
}

void BattleGame::ExtendCommandWindow(uint64_t ms)
{
    if (ms > m_commandWindowEnd)
        m_commandWindowEnd = ms;
}

void BattleGame::SetGameTimer(IntrusivePtr<Timer> timer)
{
    m_gameTimer = std::move(timer);
}

uint64_t BattleGame::GetGameTime() const
{
    return m_gameTimer ? m_gameTimer->GetTime() : 0;
}

// ---- Life cycle ------------------------------------------------------------------------------

void BattleGame::Reset()
{
    m_pathInReach = false;
    m_clickGuardTime = 0;
    m_mapCheckValue = 0;
    m_mapMissing = false;
    m_mapErrorBox = nullptr;

    // The battle log ends: its lines go to the log the program had before the battle again.
    if (m_savedLog)
        Log::Instance() = m_savedLog;

    for (IntrusivePtr<GUIComponent>& button : m_exchangeButtons)
    {
        if (button && button->GetParent())
            button->GetParent()->RemoveChild(button);
        button = nullptr;
    }

    m_ownSide = 0;
    m_commandWindowEnd = 0;
    m_selectedUnitId = 0;
    // The active flag, the current-turn player and the queue: a new battle starts with an empty queue.
    BattleLink::Instance().ResetBattle();

    m_pathObstacles = nullptr;
    m_gameScreen = nullptr;

    // The battle's map, figures and effects live on these layers.
    if (Application::HasInstance())
        Application::Instance().KillLayerRange(kFirstBattleLayer, kLastBattleLayer);

    m_dynamicObjects = nullptr;
    m_unitList = nullptr;
    m_participants = nullptr;
    m_trapManager = nullptr;

    KillNode(m_actionPointText);
    KillNode(m_zoneNode);
    KillNode(m_damagedCells);

    if (MapView::HasInstance())
        MapView::Instance().Reset();

    m_zoneMarks.clear();
    // Bags still waiting for a grave to fade belong to the map that has gone: placed on the next
    // battle's map, they would show a stale container there.
    m_waitingBags.clear();
    // A walk of the battle that ended must not go on in the next one, nor keep its cursor and
    // automatic end of turn waiting for it.
    m_pendingWayPoints = nullptr;
    m_pathFinder = nullptr;
}

void BattleGame::SetBusyDelay()
{
    m_clickGuardTime = GetGameTime() + kBusyDelayMs;
}

void BattleGame::OnActivate()
{
    SetBusyDelay();
    GameClient::Instance().SetFlashing(false);
}

void BattleGame::AutoEndTurn()
{
    const uint64_t now = GetGameTime();
    if (now < m_lastAutoEndTurnCheck + kAutoEndTurnPeriodMs)
        return;
    if (!IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer()))
        return;
    m_lastAutoEndTurnCheck = now;
    const uint64_t ownId = OwnPlayerData::Instance().GetOwnPlayerId();
    const IntrusivePtr<GameParticipant> participant = m_participants ? m_participants->FindByPlayer(ownId) : nullptr;
    if (!participant)
        return;

    int32_t actionPoints = 0;
    if (m_unitList)
        for (const IntrusivePtr<BattleUnit>& unit : m_unitList->GetUnitsOfPlayer(ownId))
            actionPoints += unit->GetActionPoints(BattleUnit::ActionPointsLeft);

    bool send = false;
    if (participant->GetRemainingTurnTime() <= 0 && !HasPendingWayPoints())
        send = true;
    else if (actionPoints == 0 && m_gameScreen && ScreenManager::HasInstance() &&
             ScreenManager::Instance().GetTopScreen() == m_gameScreen.Get())
        send = true;
    if (send)
        (void)SendEndTurn();
}

// ---- State -----------------------------------------------------------------------------------

bool BattleGame::IsActive() const
{
    return BattleLink::Instance().IsActive();
}

void BattleGame::SetUnitList(IntrusivePtr<BattleUnitList> list)
{
    m_unitList = std::move(list);
}

void BattleGame::SetTrapManager(IntrusivePtr<TrapManager> manager)
{
    m_trapManager = std::move(manager);
}

void BattleGame::SetParticipants(IntrusivePtr<GameParticipantList> participants)
{
    m_participants = std::move(participants);
}

void BattleGame::SetGameScreen(IntrusivePtr<GameScreen> screen)
{
    m_gameScreen = std::move(screen);
}
