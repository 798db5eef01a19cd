#include "game/battle/BattleGame.h"

#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BattleUnitView.h"
#include "game/battle/GameScreen.h"
#include "game/battle/WayPointManager.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix.h"
#include "game/battle/BattleClickRules.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/TrapManager.h"
#include "game/client/BattleLink.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapObject.h"
#include "game/model/map/PathFinder.h"
#include "game/model/prototypes/MedkitPrototype.h"
#include "game/model/prototypes/OpticPrototype.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/TrapPrototype.h"
#include "game/model/prototypes/WeaponPrototype.h"
#include "game/client/ChatMessage.h"
#include "game/client/ChatMessageQueue.h"
#include "game/client/ErrorMessage.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/map/MapView.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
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

/// Action modes of the selected unit: plain (the weapon in hand), aiming an optic, attacking an area.
constexpr uint32_t kActionModePlain = 0;
constexpr uint32_t kActionModeOptic = 1;
constexpr uint32_t kActionModeArea = 3;
/// Action points to open a container or use a door.
constexpr int32_t kOpenActionPoints = 1;
/// Map objects of this type lying in a doorway keep the door from being used.
constexpr int kTypeDoorBlocker = 4;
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
    // A bag left where a unit fell appears once its delay has passed, not only with the next 210.
    PlaceDueBags();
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
            m_mapErrorBox = ShowErrorMessage("Warning: Map generator CRC error.\nSetting id: " +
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
        if (const IntrusivePtr<Screen> screen = screens.FindScreen(name); screen && screen != m_mapErrorBox)
            (void)screens.RemoveScreen(screen);
}

bool BattleGame::SelectUnit(uint64_t unitId)
{
    if (m_unitList)
        for (const IntrusivePtr<BattleUnit>& unit : m_unitList->GetUnitsOfPlayer(OwnPlayerData::Instance().GetOwnPlayerId()))
            if (unit->GetView())
                unit->GetView()->SetSelected(false);
    m_selectedUnitId = unitId;
    const IntrusivePtr<BattleUnit> unit = unitId != 0 && m_unitList ? m_unitList->FindAliveUnit(unitId) : nullptr;
    if (m_gameScreen)
        m_gameScreen->UpdateUnitPanel(unit);
    if (!unit || !unit->GetView())
        return false;
    unit->GetView()->SetSelected(true);
    m_selectedUnitId = unit->GetId();
    if (MapView::HasInstance())
    {
        MapView& view = MapView::Instance();
        (void)view.ScrollTo(view.CellToScreen(unit->GetCell(), false) * -1.0f);
    }
    RebuildPathFinder();
    RefreshSelectedUnit(0, 0);
    return true;
}

bool BattleGame::SelectNextOwnUnit(bool includeWithoutActionPoints, bool keepCurrent)
{
    if (!m_unitList)
        return false;
    const BattleUnitList::Units units = m_unitList->GetUnitsOfPlayer(OwnPlayerData::Instance().GetOwnPlayerId());
    if (units.empty())
        return false;
    BattleUnitList::Units candidates;
    for (const IntrusivePtr<BattleUnit>& unit : units)
        if (includeWithoutActionPoints || unit->GetActionPoints(BattleUnit::ActionPointsLeft) > 0)
            candidates.push_back(unit);
    const auto current = std::find_if(candidates.begin(), candidates.end(), [this](const IntrusivePtr<BattleUnit>& unit) {
        return unit->GetId() == m_selectedUnitId && m_selectedUnitId != 0;
    });
    if (current != candidates.end())
    {
        const size_t index = static_cast<size_t>(current - candidates.begin());
        const size_t next = keepCurrent ? index : (index + 1) % candidates.size();
        return SelectUnit(candidates[next]->GetId());
    }
    return SelectUnit(candidates.empty() ? units.front()->GetId() : candidates.front()->GetId());
}

namespace {

/// The selected unit when it may act now: alive on the map in the own turn.
IntrusivePtr<BattleUnit> ActingUnit(const BattleGame& game)
{
    if (!game.GetUnitList() || !game.IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer()))
        return nullptr;
    return game.GetUnitList()->FindAliveUnit(game.GetSelectedUnitId());
}

} // namespace

bool BattleGame::UseItem(uint16_t prototypeId)
{
    const IntrusivePtr<BattleUnit> unit = ActingUnit(*this);
    if (!unit || prototypeId == 0)
        return false;
    const IntrusivePtr<StuffPrototype> prototype = PrototypeRepository::Instance().FindStuff(prototypeId);
    if (!prototype || prototype->GetActionPoints() > unit->GetActionPoints(BattleUnit::ActionPointsCommon))
        return false;
    // An upgrade fitted to the weapon in hand acts through the weapon: a scope aims, a bayonet
    // strikes, a launcher fires at an area.
    if (const IntrusivePtr<Stuff> weapon = unit->GetWeapon(1))
    {
        constexpr std::pair<int, uint32_t> kUpgradeModes[] = {{1, kActionModeOptic}, {3, kActionModePlain},
                                                              {2, kActionModeArea}};
        for (const auto& [slot, mode] : kUpgradeModes)
            if (weapon->GetUpgrade(slot) == prototypeId)
            {
                RefreshSelectedUnit(mode, prototypeId);
                return true;
            }
    }
    // A unit without a container holds nothing to use.
    const IntrusivePtr<Stuff> stuff = unit->GetContainer() ? unit->GetContainer()->FindByPrototype(prototypeId) : nullptr;
    switch (prototype->GetKind())
    {
    case OpticPrototype::kKind:
        RefreshSelectedUnit(kActionModeOptic, prototypeId);
        return true;
    case MedkitPrototype::kKind:
        return stuff && SendUseStuff(m_selectedUnitId, stuff->GetId());
    case TrapPrototype::kKind:
        return stuff && SendPlaceTrap(m_selectedUnitId, stuff->GetId());
    default:
        return false;
    }
}

bool BattleGame::SelectWeaponAttack()
{
    const IntrusivePtr<BattleUnit> unit = ActingUnit(*this);
    if (!unit)
        return false;
    const IntrusivePtr<Stuff> weapon = unit->GetWeapon(1);
    if (!weapon || !weapon->IsSplashWeapon())
        return false;
    RefreshSelectedUnit(kActionModeArea, 0);
    return true;
}

void BattleGame::OnMapClick(CellPoint cell, bool left)
{
    const uint64_t now = GetGameTime();
    if (m_clickGuardTime > now)
    {
        *GetLog() << LogLevel::Warning << "Click ignored" << LogEnd();
        return;
    }
    if (!m_unitList)
        return;
    const IntrusivePtr<BattleUnit> actor =
        m_selectedUnitId != 0 ? m_unitList->FindAliveUnit(m_selectedUnitId) : m_unitList->FindAliveUnitAt(cell);
    if (!actor)
        return;

    if (!left)
    {
        UpdatePathPreview(0);
        if (m_pendingWayPoints)
        {
            ClearPendingObject();
            RebuildPathFinder();
        }
        else
        {
            (void)SelectUnit(0);
        }
        RefreshSelectedUnit(0, 0);
        return;
    }

    const bool active = actor->IsOwn();
    const CellPoint actorCell = actor->GetCell();
    const IntrusivePtr<BattleUnit> target = m_unitList->FindAliveUnitAt(cell);
    const bool control = IsControlHeld();
    if (!control && target && target->IsOwn() && target->GetId() != m_selectedUnitId)
    {
        (void)SelectUnit(target->GetId());
        return;
    }

    TrapManager::Traps traps;
    if (m_trapManager)
        traps = m_trapManager->GetAt(cell, control ? int16_t{-1} : static_cast<int16_t>(m_ownSide));
    const bool ownTurn = IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer());
    const IntrusivePtr<StuffPrototype> item =
        m_actionItem != 0 ? PrototypeRepository::Instance().FindStuff(m_actionItem) : nullptr;
    const IntrusivePtr<OpticPrototype> optic = active ? StuffPrototypeCast<OpticPrototype>(item) : nullptr;
    const bool weaponItem = active && ownTurn && StuffPrototypeCast<WeaponPrototype>(item);
    const bool windowPassed = now > m_commandWindowEnd;

    // An optic is only worth its points where it would show something not yet seen.
    if (optic)
    {
        if (!m_map)
            return;
        Matrix grid = m_zoneGrid ? Matrix(*m_zoneGrid) : Matrix(m_map->GetWidth(), m_map->GetHeight());
        const VisibilityArea area{actorCell, cell.x, cell.y, static_cast<int16_t>(optic->GetViewRadius())};
        if (!m_map->MarkVisibleArea(area, grid))
            return;
    }

    if (weaponItem)
    {
        // An area attack may aim at any cell of the map, never at one beyond it.
        const bool areaCell = m_actionMode == kActionModeArea && m_map && m_map->IsInside(cell);
        const bool aimed = areaCell || !traps.empty() ||
                           (target && (control || target->GetRelation() == BattleUnit::RelationEnemy));
        if (aimed && windowPassed && !m_pendingWayPoints)
        {
            // A unit without a container has no weapon: nothing to fire.
            const IntrusivePtr<GameContainer>& container = actor->GetContainer();
            IntrusivePtr<Stuff> weapon = actor->GetWeapon(1);
            if (container && (!weapon || weapon->GetPrototypeId() != m_actionItem))
            {
                // A weapon from the backpack is judged by its own values.
                weapon = MakeIntrusive<Stuff>();
                weapon->SetPrototype(m_actionItem);
            }
            if (container)
            {
                int ammo = 0;
                if (const IntrusivePtr<Stuff> rounds = container->FindAmmoFor(weapon))
                    (void)container->CountPrototype(rounds->GetPrototypeId(), ammo);
                const float distance = (cell - actorCell).Length();
                if (weapon->IsInRange(distance, &actor->GetStats()) &&
                    weapon->GetActionPointCost() <= actor->GetActionPoints(BattleUnit::ActionPointsCommon) &&
                    (!weapon->NeedsAmmo() || ammo > 0))
                    (void)SendAttack(m_selectedUnitId, m_cursorCell, m_actionItem);
            }
            RefreshSelectedUnit(0, 0);
            return;
        }
    }

    if (optic && windowPassed && !m_pendingWayPoints)
    {
        (void)SendUseStuffAtCell(m_selectedUnitId, m_cursorCell, m_actionItem);
        RefreshSelectedUnit(0, 0);
        return;
    }

    const bool adjacent = std::abs(cell.x - actorCell.x) <= 1 && std::abs(cell.y - actorCell.y) <= 1;
    const bool sameCell = cell == actorCell;
    const bool hasPoint = actor->GetActionPoints(BattleUnit::ActionPointsCommon) >= kOpenActionPoints;
    if (active && adjacent && m_map)
    {
        if (const IntrusivePtr<MapItem> container = m_map->FindItemAt(cell, MapObject::kTypeContainer, false))
        {
            // A bag lies on the ground: only its own cell reaches it.
            if (hasPoint && (!IsBag(container.Get()) || sameCell))
            {
                ClearPendingObject();
                (void)SendOpenContainer(m_selectedUnitId, container->GetId());
                return;
            }
        }
        if (const IntrusivePtr<MapItem> door = m_map->FindItemAt(cell, MapObject::kTypeDoor, true))
        {
            if (hasPoint)
            {
                // Something lying in the doorway keeps the door as it is.
                if (!m_map->FindItemAt(door->GetCell(), MapObject::kTypeContainer, false) &&
                    !m_map->FindItemAt(door->GetCell(), kTypeDoorBlocker, false))
                {
                    ClearPendingObject();
                    (void)SendUseDoor(m_selectedUnitId, door->GetCell());
                }
                return;
            }
        }
    }

    if (target && target->IsOwn() && (!adjacent || sameCell))
    {
        OpenUnitInventory(target->GetId());
        return;
    }

    if (active && m_pathFinder && !m_pendingWayPoints && windowPassed && m_pathInReach)
    {
        std::vector<CellPoint> path = m_pathFinder->GetPath(cell);
        bool actAtEnd = false;
        if (m_pathFinder->IsUnreachable(cell) && path.size() > 1 && m_map)
        {
            const IntrusivePtr<MapItem> container = m_map->FindItemAt(cell, MapObject::kTypeContainer, false);
            if ((container && !IsBag(container.Get())) || m_map->FindItemAt(cell, MapObject::kTypeDoor, true))
            {
                path.push_back(cell);
                actAtEnd = true;
            }
        }
        const IntrusivePtr<WayPointManager> walk = MakeIntrusive<WayPointManager>(path);
        walk->SetActAtEnd(actAtEnd);
        m_pendingWayPoints = walk;
        walk->Step();
    }
}
