#include "game/battle/BattleGame.h"

#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BattleUnitView.h"
#include "game/battle/GameScreen.h"
#include "game/battle/WayPointManager.h"
#include "game/client/BattleLink.h"
#include "game/client/ChatMessage.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/ErrorMessage.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/map/MapView.h"

#include <string>
#include <vector>

// The battle step of the game client's run and the operations of the selected unit.

namespace {

/// Width of a battle chat line (screen units).
constexpr float kChatLineWidth = 600.0f;
/// Walking figures stop this long after the last step of any figure (ms of game time).
constexpr uint64_t kWalkStopDelayMs = 500;

/// The screens that the battle closes when its situation changes, in this order.
constexpr const char* kTaskScreens[] = {"PopupScreen",   "ChangeStuffScreen", "UnitInventoryScreen",
                                        "OptionsScreen", "CreditsScreen",     "PlayerInfoScreen"};

} // namespace

void BattleGame::Update()
{
    if (!m_gameScreen)
        return;
    // Hold a reference: a played message may reset the battle, which lets go of the screen.
    const IntrusivePtr<GameScreen> screen = m_gameScreen;
    if (MapView::HasInstance())
        MapView::Instance().UpdateScroll();
    (void)DispatchNextCommand();
    if (m_pendingWayPoints && m_pendingWayPoints->IsEmpty())
        ClearPendingObject();
    FinishMoveAnimations();
    AutoEndTurn();

    if (const IntrusivePtr<ChatMessage> message = ChatMessageQueue::Instance().Pop())
    {
        if (!message->GetText().empty())
        {
            std::vector<std::string> lines;
            message->Format(lines, kChatLineWidth, 0, true);
            if (m_gameScreen)
                for (const std::string& line : lines)
                    m_gameScreen->AddChatLine(line);
        }
    }

    // A map that differs from the server's, or none at all (a setting this client does not know),
    // cannot be played: the box's button restarts the launcher, which brings the data up to date.
    const IntrusivePtr<Map>& map = GetMap();
    const bool mapDiffers = m_mapCheckValue != 0 && map && m_mapCheckValue != map->GetGenerationCheckValue();
    if ((mapDiffers || m_mapMissing) && ScreenManager::HasInstance())
    {
        const IntrusivePtr<Screen> top = ScreenManager::Instance().GetTopScreen();
        if (top && top->GetName() == GameScreen::kName)
        {
            m_mapCheckValue = 0;
            m_mapMissing = false;
            ShowErrorMessage("Warning: Map generator CRC error.\nSetting id: " +
                                 std::to_string(m_gameSetup.valueJ) + ", Gen: " + std::to_string(m_gameSetup.randomNumber),
                             true, true);
        }
    }
}

void BattleGame::FinishMoveAnimations()
{
    if (m_lastWalkTime == 0 || GetGameTime() <= m_lastWalkTime + kWalkStopDelayMs)
        return;
    m_lastWalkTime = 0;
    bool stopped = false;
    if (m_unitList)
        for (const IntrusivePtr<BattleUnit>& unit : m_unitList->GetUnits(0))
        {
            const IntrusivePtr<BattleUnitView>& view = unit->GetView();
            if (!view || !view->GetFigure() || view->GetFigure()->GetAnimation() != 1)
                continue;
            view->SetDirection(view->GetFigure()->GetDirection(), 0);
            stopped = true;
        }
    if (stopped && IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer()) && IsOwnUnit(m_selectedUnitId))
    {
        ClearPendingObject();
        RebuildPathFinder();
        RefreshSelectedUnit(0, 0);
    }
}

void BattleGame::CloseTaskScreens()
{
    if (IsActive())
        RefreshSelectedUnit(0, 0);
    if (!ScreenManager::HasInstance())
        return;
    ScreenManager& screens = ScreenManager::Instance();
    for (const char* name : kTaskScreens)
        if (const IntrusivePtr<Screen> screen = screens.FindScreen(name))
            (void)screens.RemoveScreen(screen);
}

// Selection, items, weapon attack and map clicks come with the battle's input.

bool BattleGame::SelectUnit(uint64_t /*unitId*/)
{
    return false;
}

bool BattleGame::SelectNextOwnUnit(bool /*includeWithoutActionPoints*/, bool /*keepCurrent*/)
{
    return false;
}

bool BattleGame::UseItem(uint16_t /*prototypeId*/)
{
    return false;
}

bool BattleGame::SelectWeaponAttack()
{
    return false;
}

void BattleGame::OnMapClick(CellPoint /*cell*/, bool /*left*/) {}
