/*
 * Works out what a click on the cell under the mouse would do and shows it before the click: the
 * cursor picture, the hint, the walking path with its cost, and the zones of optics and weapons.
 * SetCursorCell records the cell, moves the selection marker and the map's see-through source,
 * then hands over to UpdateCursor and UpdatePathPreview. UpdateCursor chooses between an optic's
 * view zone, an attack checked by CheckAttack, and a hint for a unit, container, trap or door. The
 * view zone and the shot zone share m_zoneNode, so at most one is shown. UpdatePathPreview stores
 * m_pathInReach, which the click handler needs before it starts a walk.
 */
#include "game/battle/BattleGame.h"

#include "engine/core/Matrix.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BattleClickRules.h"
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BattleUnitView.h"
#include "game/battle/GameScreen.h"
#include "game/battle/Minimap.h"
#include "game/battle/PathPreviewPlan.h"
#include "game/battle/ShotZone.h"
#include "game/battle/Trap.h"
#include "game/battle/TrapManager.h"
#include "game/client/BattleLink.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/ShotCandidate.h"
#include "game/model/items/Stuff.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapObject.h"
#include "game/model/map/MapView.h"
#include "game/model/map/PathFinder.h"
#include "game/model/units/Unit.h"
#include "game/model/prototypes/OpticPrototype.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/StuffPrototype.h"
#include "game/model/prototypes/WeaponPrototype.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

// What a click on the cell under the mouse would do: the cursor, the hint, the path preview with
// its cost, and the zone previews of optics and weapons.

namespace {

/// The mouse cursors of the battle map.
constexpr const char* kCursorMove = "/object/cursor/move.xml";
constexpr const char* kCursorDisabled = "/object/cursor/disabled.xml";
constexpr const char* kCursorTarget = "/object/cursor/target.xml";
constexpr const char* kCursorOpenContainer = "/object/cursor/opencontainer.xml";
constexpr const char* kCursorOpenDoor = "/object/cursor/opendoor.xml";
constexpr const char* kCursorPick = "/object/cursor/pick.xml";
constexpr const char* kCursorOpenInventory = "/object/cursor/openinventory.xml";
// Set by CheckAttack whenever it refuses an attack, with or without a reason text.
constexpr const char* kCursorTargetDisabled = "/object/cursor/targetdisabled.xml";
// Set by ShowShotZone when a living unit that is not an enemy lies among the cells the shot would
// hit.
constexpr const char* kCursorTargetFriendly = "/object/cursor/targetfrendly.xml";

/// Why an attack is not possible, or what it would do (formats: the damage text and one number).
constexpr const char* kTextNotEnoughPoints = "Message.NotEnoughtAP";
constexpr const char* kTextNoAmmo = "Message.NotEnoughtAmmo";
constexpr const char* kTextTargetNear = "Message.TargetNear";
constexpr const char* kTextTargetFar = "Message.TargetFar";
constexpr const char* kTextTargetClosed = "Message.TargetClosed";
// Filled with the damage range and the hit chance as a whole percent; the splash text below gets
// the rounded dispersion instead of the chance.
constexpr const char* kTextDamage = "Message.Damage";
constexpr const char* kTextDamageSplash = "Message.DamageRocket";

/// The zone pictures, scaled to cells of 60 x 30 units.
constexpr const char* kViewZoneFile = "/object/viewzone.xml";
constexpr const char* kShotZoneFile = "/object/shotzone.xml";
constexpr const char* kShotZoneSectorFile = "/object/shotzonesector.xml";
constexpr const char* kDamagedCellFile = "/object/damagedcell.xml";
// A zone of radius r is drawn r·√2 cells wide and high, so an optic of radius 5 gives about 424 x
// 212 units.
constexpr float kCellWidth = 60.0f;
constexpr float kCellHeight = 30.0f;
constexpr int kZoneLayer = 2;
constexpr float kZoneDepth = -2.0f;
constexpr float kDamagedCellDepth = -20.0f;
/// An optic that would show nothing new: its zone turns red.
constexpr uint32_t kViewZoneRefusedTint = 0x55FF3333u;
/// The mouse's own arrow and hand.
constexpr int kArrowCursor = 0;
constexpr int kHandCursor = 1;

/// Action points of opening an adjacent container or using an adjacent door.
constexpr int32_t kObjectActionPoints = 1;
/// The map's zone source that follows the cursor (see-through of tall objects) has this radius.
constexpr float kCursorZoneRadius = -1.0f;
/// A point outside every map: the cursor's zone source stays where it was.
constexpr CellPoint kNowhere{-1000, -1000};

/// Path preview: green while worth walking, red otherwise; the part beyond reach is translucent.
constexpr uint32_t kPathInReachColour = 0xFF00FF00u;
constexpr uint32_t kPathOutOfReachColour = 0xFFFF0000u;
// Replaces only the alpha byte, so the red 0xFFFF0000 becomes 0x66FF0000 on the part of the path
// beyond reach.
constexpr uint32_t kBeyondAlpha = 0x66000000u;
constexpr float kReachableLineWidth = 4.0f;
constexpr float kBeyondLineWidth = 1.0f;
constexpr int kPathLayer = 2;
// One layer above the path lines, so the preview figure is drawn over its own path.
constexpr int kPreviewFigureLayer = 3;
constexpr uint32_t kPreviewFigureTint = 0xEE99FF99u;

/// The action point text beside the cursor.
constexpr int kActionPointTextLayer = 6;
constexpr uint32_t kActionPointTextColour = 0xFFFFFFFFu;
constexpr uint32_t kActionPointTextShadow = 0xFF000000u;
constexpr int kActionPointTextShadowType = 2;

// Null when there is no screen manager; every caller checks before using the mouse.
GameMouse* Mouse()
{
    return ScreenManager::HasInstance() ? ScreenManager::Instance().GetGameMouse().Get() : nullptr;
}

// Builds a fresh node from the file on each call and does nothing without a mouse. Within one
// update the last call decides the cursor, so the order of calls in UpdateCursor matters.
void SetCursorFile(const char* file)
{
    if (GameMouse* mouse = Mouse())
        mouse->SetCursorNode(NodeManager::Instance().CreateNode(file));
}

// Detaches the node from its parent, kills it and clears the member, so a second call on the same
// member does nothing and the next builder starts from null.
void KillAndDrop(IntrusivePtr<Node>& node)
{
    if (!node)
        return;
    if (node->GetParent())
        node->GetParent()->RemoveChild(node, true);
    node->Kill(true);
    node = nullptr;
}

/// A zone picture on the map view at the cell, scaled from its own size to `size`.
void PlaceZone(const IntrusivePtr<Node>& node, CellPoint cell, Vector2 size)
{
    // Needs the map view to exist; every caller checks HasInstance first.
    MapView& view = MapView::Instance();
    const SpriteInfo& info = node->GetSpriteInfo();
    // The max with 1 keeps an empty picture from dividing by zero. A picture 100 units wide asked
    // to fill 424 units gets a horizontal scale of 4.24.
    node->SetScale(Vector2(size.x / std::max(info.width, 1.0f), size.y / std::max(info.height, 1.0f)), true);
    const Vector2 point = view.CellToScreen(cell, false);
    node->SetPosition(Vector3(point.x, point.y, kZoneDepth), true);
    node->SetLayer(kZoneLayer, true);
    view.AddNode(node);
}

} // namespace

// Returns whether the cell is open. When the cell has not changed and force is false, nothing is
// recomputed and the marker's visibility is returned instead.
bool BattleGame::SetCursorCell(CellPoint cell, bool force)
{
    if (cell == m_cursorCell && !force)
        return m_selectionMarker && m_selectionMarker->IsVisible();
    m_cursorCell = cell;
    const bool open = IsCellOpen(cell);
    // A null weapon only removes the zone and hit marks left over from the previous cell.
    ShowShotZone(cell, cell, nullptr);

    if (m_map)
    {
        // A closed cell sends the source to a point outside every map, so the see-through keeps
        // its last place.
        m_map->AddZoneSource(open ? cell : kNowhere, kCursorZoneRadius, 0);
        if (m_minimap)
            m_minimap->UpdateSeeThrough();
    }
    // A negative x means the mouse has left the map: the path preview goes, and the marker and
    // cursor keep their last state.
    if (cell.x < 0)
    {
        UpdatePathPreview(0);
        return false;
    }
    if (m_selectionMarker && MapView::HasInstance())
    {
        m_selectionMarker->SetVisible(open, true, true);
        const Vector2 point = MapView::Instance().CellToScreen(cell, false);
        // The depth follows the screen row, 0.01 apart from the -y depth used for figures on the
        // same row.
        m_selectionMarker->SetPosition(Vector3(point.x, point.y, 0.01f - point.y), true);
    }
    const uint64_t now = GetGameTime();
    const bool windowPassed = now > m_commandWindowEnd;
    // Inside the command window, or while a walk is still pending, the cursor and hint keep their
    // previous state.
    if (windowPassed && !m_pendingWayPoints)
        UpdateCursor();
    if (windowPassed && IsOwnUnit(m_selectedUnitId) && IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer()) &&
        m_unitList)
    {
        const IntrusivePtr<BattleUnit> selected = m_unitList->FindAliveUnit(m_selectedUnitId);
        // A unit without a view or figure counts as standing, so only a figure in some other
        // animation stops the preview.
        const bool standing = selected && selected->IsLiving() &&
                              (!selected->GetView() || !selected->GetView()->GetFigure() ||
                               selected->GetView()->GetFigure()->GetAnimation() == UnitFaceManager::Standing);
        // A cell holding a unit gets no path; a unit with zero points left gets an empty preview,
        // because UpdatePathPreview returns early on zero.
        if (!m_unitList->FindAliveUnitAt(cell) && standing)
            UpdatePathPreview(selected->GetActionPoints(BattleUnit::ActionPointsLeft));
    }
    return open;
}

// Always starts from the plain arrow and an empty hint, then lets each case below replace them.
void BattleGame::UpdateCursor()
{
    GameMouse* mouse = Mouse();
    if (mouse)
    {
        mouse->ShowHint(std::string());
        mouse->SetCursor(kArrowCursor, std::string());
    }
    // Off the map, or with no map or unit list, only that reset is done.
    if (!m_map || !m_map->IsInside(m_cursorCell) || !m_unitList)
        return;
    const bool control = IsControlHeld();
    // Clears the zones again, because this method also runs without SetCursorCell.
    ShowShotZone(m_cursorCell, m_cursorCell, nullptr);
    const IntrusivePtr<BattleUnit> selected = m_unitList->FindAliveUnit(m_selectedUnitId);
    const bool selectedOwn = selected && selected->IsOwn();
    const IntrusivePtr<BattleUnit> onCell = m_unitList->FindAliveUnitAt(m_cursorCell);
    // A unit under the cursor replaces any path preview, since clicking there selects, attacks or
    // opens instead of walking.
    if (onCell)
        UpdatePathPreview(0);

    TrapManager::Traps traps;
    TrapManager::Traps foreignTraps;
    if (m_trapManager)
    {
        // Asks the trap manager with -1 for the cell's traps of every side.
        traps = m_trapManager->GetAt(m_cursorCell, -1);
        // With Ctrl held this asks exactly as the line above, so both lists match; without Ctrl it
        // passes the own side's number.
        foreignTraps = m_trapManager->GetAt(m_cursorCell, control ? int16_t{-1} : static_cast<int16_t>(m_ownSide));
    }
    const IntrusivePtr<StuffPrototype> item =
        m_actionItem != 0 ? PrototypeRepository::Instance().FindStuff(m_actionItem) : nullptr;
    const IntrusivePtr<OpticPrototype> optic = selectedOwn ? StuffPrototypeCast<OpticPrototype>(item) : nullptr;
    const bool weaponMode =
        selectedOwn && IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer()) && StuffPrototypeCast<WeaponPrototype>(item);
    // Mode 3 is the area attack. Otherwise a trap on the cell, an enemy, or any unit at all while
    // Ctrl is held makes the cell a target.
    const bool attacking =
        weaponMode && (m_actionMode == 3 || !foreignTraps.empty() ||
                       (onCell && (control || onCell->GetRelation() == BattleUnit::RelationEnemy)));

    std::string text;
    std::string attackText;
    bool opticText = false;
    int32_t cost = 0;
    if (optic)
    {
        // The zone grid is copied, so marking the area leaves m_zoneGrid untouched; without one a
        // blank grid of the map's size is used.
        Matrix grid = m_zoneGrid ? Matrix(*m_zoneGrid) : Matrix(m_map->GetWidth(), m_map->GetHeight());
        const VisibilityArea area{selected->GetCell(), m_cursorCell.x, m_cursorCell.y,
                                  static_cast<int16_t>(optic->GetViewRadius())};
        // True when the optic would show something not yet seen, the same test the click handler
        // makes before spending points.
        const bool reveals = m_map->MarkVisibleArea(area, grid);
        ShowViewZone(m_cursorCell, StaticPointerCast<StuffPrototype>(optic), reveals);
        if (reveals)
        {
            text = LanguageManager::Instance().GetText("hint.useoptic");
        }
        else
        {
            SetCursorFile(kCursorDisabled);
            text = LanguageManager::Instance().GetText("hint.useopticerror");
        }
        // An optic's hint replaces every unit, container, trap and door hint below.
        opticText = true;
    }
    else if (attacking)
    {
        const IntrusivePtr<Stuff> weapon = selected->GetWeapon(1);
        // weaponMode already required item to be a weapon prototype, so item is not null here. The
        // weapon in hand gives its own cost; a weapon from the backpack uses its prototype's
        // points.
        cost = weapon && weapon->GetPrototypeId() == m_actionItem ? weapon->GetActionPointCost() : item->GetActionPoints();
        SetCursorFile(kCursorTarget);
        // May swap the target cursor for the disabled one and draws the shot zone. It returns an
        // empty text when there is nothing to add to the hint.
        attackText = CheckAttack(selected, m_cursorCell);
    }

    IntrusivePtr<Node> unitHint;
    if (!opticText)
    {
        if (onCell)
        {
            // The attack text is the hint's extra line: the header's format ends with it, so it
            // starts a line of its own below the header.
            onCell->GetHintText(unitHint, attackText.empty() ? attackText : "\n" + attackText);
            // With no attack on an own unit: the selected unit's own cell opens its inventory, and
            // any other own unit gets the hand.
            if (onCell->IsOwn() && attackText.empty() && mouse)
            {
                if (onCell == selected)
                    SetCursorFile(kCursorOpenInventory);
                else
                    mouse->SetCursor(kHandCursor, std::string());
            }
        }
        // Objects on the cell are only offered when no attack text was produced.
        if (attackText.empty())
        {
            if (const IntrusivePtr<MapItem> container = m_map->FindItemAt(m_cursorCell, MapObject::kTypeContainer, false))
            {
                // The one-point cost is set even when a unit stands on the container, so the cost
                // still shows for an adjacent cell.
                cost = kObjectActionPoints;
                if (!onCell)
                {
                    text = container->GetHintText();
                    if (!text.empty())
                        SetCursorFile(kCursorOpenContainer);
                }
                // A bag can only be reached from its own cell. Standing on it with too few points
                // clears the hint, so the bag offers nothing.
                if (IsBag(container.Get()) && selectedOwn && selected->GetCell() == m_cursorCell)
                {
                    if (selected->GetActionPoints(BattleUnit::ActionPointsCommon) >= kObjectActionPoints)
                    {
                        text = container->GetHintText();
                        SetCursorFile(kCursorPick);
                    }
                    else
                    {
                        text.clear();
                    }
                }
            }
            // Used only when no container text was set; a trap of the filtered list wins over the
            // first trap of all sides.
            if (text.empty() && !traps.empty())
                text = (foreignTraps.empty() ? traps.front() : foreignTraps.front())->GetHintText();
            if (text.empty())
                if (const IntrusivePtr<MapItem> door = m_map->FindItemAt(m_cursorCell, MapObject::kTypeDoor, false))
                {
                    cost = kObjectActionPoints;
                    text = door->GetHintText();
                    SetCursorFile(kCursorOpenDoor);
                }
        }
    }

    // The cost shows only within one cell in each direction: a unit at (5,5) shows it for (6,4)
    // but not for (7,5).
    if (selectedOwn && cost != 0 && std::abs(m_cursorCell.x - selected->GetCell().x) <= 1 &&
        std::abs(m_cursorCell.y - selected->GetCell().y) <= 1 && MapView::HasInstance())
        ShowActionPointCost(MapView::Instance().CellToScreen(m_cursorCell, true), 0, cost, false);

    if (!mouse)
        return;
    // A unit's hint node wins over the plain text hint.
    if (unitHint)
    {
        mouse->SetHintNode(unitHint);
        mouse->PlaceHint();
    }
    else
    {
        mouse->ShowHint(text);
    }
}

// Always removes the old path, the cost text and the reach flag first, so a call with zero points
// just clears the preview.
void BattleGame::UpdatePathPreview(int32_t actionPoints)
{
    KillAndDrop(m_pathView);
    // Cost -1 only resets the panel's figures; ShowActionPointCost builds no text for a cost of
    // zero or less.
    ShowActionPointCost(Vector2(0.0f, 0.0f), 1, -1, false);
    // Starts false, so the click handler will not walk unless this call shows the path to be in
    // reach.
    m_pathInReach = false;

    const IntrusivePtr<BattleUnit> selected = m_unitList ? m_unitList->FindAliveUnit(m_selectedUnitId) : nullptr;
    // No preview while a walk is pending, in any action mode other than plain, or without a path
    // finder.
    if (!selected || !m_pathFinder || m_pendingWayPoints || actionPoints == 0 || m_actionMode != 0 ||
        !MapView::HasInstance())
        return;
    MapView& view = MapView::Instance();
    const std::vector<CellPoint> path = m_pathFinder->GetPath(m_cursorCell);
    const bool unreachable = m_pathFinder->IsUnreachable(m_cursorCell);
    bool endsAtObject = false;
    // A container that is not a bag, or a door, makes the path end beside it, and the plan counts
    // the action at its end.
    if (unreachable && m_map)
    {
        const IntrusivePtr<MapItem> container = m_map->FindItemAt(m_cursorCell, MapObject::kTypeContainer, false);
        endsAtObject = (container && !IsBag(container.Get())) || m_map->FindItemAt(m_cursorCell, MapObject::kTypeDoor, true);
    }
    std::vector<Vector2> points;
    points.reserve(path.size());
    for (const CellPoint& cell : path)
        points.push_back(view.CellToScreen(cell, false));
    const PathPreviewPlan plan(points, actionPoints, endsAtObject);
    m_pathInReach = plan.inReach;
    // The end of the path shows the points that would be left after walking it.
    if (!path.empty())
        ShowActionPointCost(view.CellToScreen(path.back(), true), 1, plan.cost, true);

    // A path that is too long but still in reach, such as one ending at a door, keeps the cursor
    // UpdateCursor chose.
    if (!plan.tooLong && !unreachable)
        SetCursorFile(kCursorMove);
    else if (!m_pathInReach)
        SetCursorFile(kCursorDisabled);

    const uint32_t colour = m_pathInReach ? kPathInReachColour : kPathOutOfReachColour;
    m_pathView = MakeIntrusive<Node>();
    NodeManager& nodes = NodeManager::Instance();
    // The reachable part is drawn 4 wide and the part beyond reach 1 wide.
    const std::pair<const std::vector<Vector2>*, float> lines[] = {{&plan.reachable, kReachableLineWidth},
                                                                   {&plan.beyond, kBeyondLineWidth}};
    for (const auto& [linePoints, width] : lines)
    {
        nodes.SetLineWidth(width);
        // Picks the colour by width, which works only while the two widths differ.
        const uint32_t argb = width == kReachableLineWidth ? colour : ((colour & 0x00FFFFFFu) | kBeyondAlpha);
        if (IntrusivePtr<Node> line = nodes.CreatePathNode(*linePoints, argb, false))
        {
            line->SetLayer(kPathLayer, true);
            m_pathView->AddChild(line);
        }
    }
    nodes.SetLineWidth(kBeyondLineWidth);

    const IntrusivePtr<BattleUnitView>& unitView = selected->GetView();
    // The figure stands where the plan says the walk would stop. An index of zero has no cell
    // before it to take a direction from, so it shows no figure.
    if (path.size() > 1 && unitView && plan.figureIndex > 0)
    {
        const size_t at = static_cast<size_t>(plan.figureIndex);
        IntrusivePtr<Node> figureNode = MakeIntrusive<Node>();
        // A unit without a model gets a default face.
        IntrusivePtr<UnitFaceManager> figure =
            MakeIntrusive<UnitFaceManager>(selected->GetUnit() ? selected->GetUnit()->GetFace() : UnitFace());
        figure->SetParentNode(figureNode);
        figure->FillFromUnit(selected->GetLook());
        // Faces along the last step: a step from (3,4) to (4,4) gives the direction of (1,0).
        figure->SetDirection(UnitFaceManager::GetDirection(path[at] - path[at - 1]), UnitFaceManager::Standing);
        figure->Update(false);
        figureNode->SetColorTree(kPreviewFigureTint, false);
        figureNode->SetLayer(kPreviewFigureLayer, true);
        const Vector2 point = view.CellToScreen(path[at], false);
        // Uses the same -y depth as SetCursorCell's marker so the figure sorts with the other
        // figures on its row.
        figureNode->SetPosition(Vector3(point.x, point.y, -point.y), true);
        m_pathView->AddChild(figureNode);
    }
    view.AddNode(m_pathView);
}

// Always removes the old text first. The game screen's panel is told about the kind and cost even
// when no text follows, so it can reset.
void BattleGame::ShowActionPointCost(Vector2 position, int32_t kind, int32_t cost, bool showRemaining)
{
    KillAndDrop(m_actionPointText);
    const IntrusivePtr<BattleUnit> selected = m_unitList ? m_unitList->FindAliveUnit(m_selectedUnitId) : nullptr;
    // Only the own player's turn with a living selected unit shows costs.
    if (!selected || !IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer()))
        return;
    if (m_gameScreen)
        m_gameScreen->ShowActionPoints(selected, kind, cost);
    if (cost <= 0)
        return;
    std::string text = "#{ap} ";
    // Appended piece by piece: a literal before a temporary string makes GCC 12 at -O3 report a
    // false overlap (-Wrestrict).
    if (showRemaining)
    {
        text += '+';
        // Shows what would be left, never below zero: with 10 points left, a cost of 4 gives "+6"
        // and a cost of 12 gives "+0".
        text += std::to_string(std::max(0, selected->GetActionPoints(BattleUnit::ActionPointsLeft) - cost));
    }
    else
        text += std::to_string(cost);
    const IntrusivePtr<Font> font = LanguageManager::Instance().GetFont(0);
    if (!font)
        return;
    m_actionPointText = MakeIntrusive<Node>();
    font->BuildText(text, m_actionPointText, kActionPointTextColour, kActionPointTextShadowType, kActionPointTextShadow,
                    true);
    m_actionPointText->SetLayer(kActionPointTextLayer, true);
    // Placed 2 units right of and 10 units above the point, at a fixed depth of -100.
    m_actionPointText->SetPosition(Vector3(position.x + 2.0f, position.y - 10.0f, -100.0f), true);
    (void)Application::Instance().AddToRenderList(m_actionPointText, true, true);
}

// Checks in order: points, ammo, nearest range, farthest range, damage, line of fire. The first
// failure sets the disabled cursor and returns its reason. A success returns the damage text and
// shows the zone and cost at the target.
std::string BattleGame::CheckAttack(const IntrusivePtr<BattleUnit>& unit, CellPoint target)
{
    if (!unit)
        return std::string();
    const float distance = (target - unit->GetCell()).Length();
    // An attack replaces any walking preview.
    UpdatePathPreview(0);
    // Built once here for every refusal the lambda below reports.
    const IntrusivePtr<Node> disabled = NodeManager::Instance().CreateNode(kCursorTargetDisabled);
    const auto notPossible = [&disabled](const char* key) {
        if (GameMouse* mouse = Mouse())
            mouse->SetCursorNode(disabled);
        return key ? LanguageManager::Instance().GetText(key) : std::string();
    };

    // A unit without a container has no weapon: there is nothing to attack with.
    const IntrusivePtr<GameContainer>& container = unit->GetContainer();
    IntrusivePtr<Stuff> weapon = unit->GetWeapon(1);
    const IntrusivePtr<StuffPrototype> item =
        m_actionItem != 0 ? PrototypeRepository::Instance().FindStuff(m_actionItem) : nullptr;
    // A weapon chosen from the backpack is checked through a temporary item of its prototype, not
    // through the weapon in hand.
    if (container && StuffPrototypeCast<WeaponPrototype>(item) && (!weapon || weapon->GetPrototypeId() != m_actionItem))
    {
        weapon = MakeIntrusive<Stuff>();
        weapon->SetPrototype(m_actionItem);
    }
    // No container or no weapon: the cursor is disabled and no text is given.
    if (!container || !weapon)
        return notPossible(nullptr);
    const UnitStats* stats = &unit->GetStats();

    const int32_t cost = weapon->GetActionPointCost();
    if (unit->GetActionPoints(BattleUnit::ActionPointsCommon) < cost)
        return notPossible(kTextNotEnoughPoints);
    int ammo = 0;
    if (const IntrusivePtr<Stuff> rounds = container->FindAmmoFor(weapon))
        (void)container->CountPrototype(rounds->GetPrototypeId(), ammo);
    if (weapon->NeedsAmmo() && ammo <= 0)
        return notPossible(kTextNoAmmo);
    if (weapon->GetMinDistance(stats) > distance)
        return notPossible(kTextTargetNear);
    if (weapon->GetMaxDistance(stats) < distance)
    {
        const std::string text = notPossible(kTextTargetFar);
        // Out of reach the zone is still drawn, so the player sees how far the weapon carries.
        ShowShotZone(unit->GetCell(), target, weapon);
        return text;
    }
    int16_t minDamage = 0;
    int16_t maxDamage = 0;
    // When no damage range comes back, the text is empty and the target cursor stays.
    if (!weapon->GetDamageRange(distance, -1.0f, &minDamage, &maxDamage, stats))
        return std::string();
    if (!weapon->HasLineOfFire(unit->GetCell(), target, m_map))
        return notPossible(kTextTargetClosed);

    // A single number when both ends match ("15"), otherwise a range ("12-18").
    std::string damage = std::to_string(minDamage);
    if (maxDamage != minDamage)
    {
        damage += '-';
        damage += std::to_string(maxDamage);
    }
    LanguageManager& language = LanguageManager::Instance();
    std::string text;
    // A hit chance of 0.756 shows as 75: it is multiplied by 100 and truncated, while the
    // dispersion is rounded.
    if (weapon->IsSplashWeapon())
        text = FormatText(language.GetText(kTextDamageSplash),
                          {damage, static_cast<int32_t>(std::lround(weapon->GetDispersion(stats)))});
    else
        text = FormatText(language.GetText(kTextDamage),
                          {damage, static_cast<int32_t>(weapon->GetHitChance(distance, stats) * 100.0f)});
    ShowShotZone(unit->GetCell(), target, weapon);
    if (MapView::HasInstance())
        ShowActionPointCost(MapView::Instance().CellToScreen(target, true), 0, cost, false);
    return text;
}

// Shares m_zoneNode with ShowShotZone, so this view zone replaces any shot zone.
void BattleGame::ShowViewZone(CellPoint cell, const IntrusivePtr<StuffPrototype>& optic, bool ok)
{
    KillAndDrop(m_zoneNode);
    const IntrusivePtr<OpticPrototype> lens = StuffPrototypeCast<OpticPrototype>(optic);
    if (!lens || !MapView::HasInstance())
        return;
    m_zoneNode = NodeManager::Instance().CreateNode(kViewZoneFile);
    if (!m_zoneNode)
        return;
    if (!ok)
        m_zoneNode->SetColorTree(kViewZoneRefusedTint, true);
    // Radius times √2 cells on each side, as PlaceZone scales it.
    const float size = static_cast<float>(lens->GetViewRadius()) * std::numbers::sqrt2_v<float>;
    PlaceZone(m_zoneNode, cell, Vector2(kCellWidth * size, kCellHeight * size));
}

// With a null weapon this only clears the zone and the hit marks.
void BattleGame::ShowShotZone(CellPoint shooter, CellPoint target, const IntrusivePtr<Stuff>& weapon)
{
    KillAndDrop(m_zoneNode);
    KillAndDrop(m_damagedCells);
    const IntrusivePtr<BattleUnit> selected = m_unitList ? m_unitList->FindAliveUnit(m_selectedUnitId) : nullptr;
    if (!weapon || !selected || !MapView::HasInstance())
        return;
    MapView& view = MapView::Instance();
    const UnitStats* stats = &selected->GetStats();
    const CellPoint direction = target - shooter;
    const float distance = direction.Length();
    const float angle = weapon->GetAngle();
    const float minimum = weapon->GetMinDistance(stats);
    const float maximum = weapon->GetMaxDistance(stats);
    const float root2 = std::numbers::sqrt2_v<float>;

    const ShotZoneSprite sprite = ChooseShotZoneSprite(weapon->IsSplashWeapon(), distance, minimum, maximum, angle);
    if (sprite == ShotZoneSprite::SplashCircle)
    {
        m_zoneNode = NodeManager::Instance().CreateNode(kShotZoneFile);
        // The splash circle sits on the target and is sized by the weapon's parameter times √2.
        const float size = weapon->GetWeaponParameter() * root2;
        if (m_zoneNode)
            PlaceZone(m_zoneNode, target, Vector2(kCellWidth * size, kCellHeight * size));
    }
    else if (sprite == ShotZoneSprite::RangeEllipse)
    {
        m_zoneNode = NodeManager::Instance().CreateNode(kShotZoneFile);
        // The range ellipse sits on the shooter and is sized by the farthest distance times √2.
        const float size = maximum * root2;
        if (m_zoneNode)
            PlaceZone(m_zoneNode, shooter, Vector2(kCellWidth * size, kCellHeight * size));
    }
    else if (sprite == ShotZoneSprite::Sector && (direction.x != 0 || direction.y != 0))
    {
        // Aiming at the own cell (Ctrl, area mode) gives no direction and so no cone.
        m_zoneNode = NodeManager::Instance().CreateNode(kShotZoneSectorFile);
        if (m_zoneNode)
        {
            const std::array<Vector2, 4> corners = ShotZoneSectorCorners(direction, angle);
            // A copy of the picture's info; the corners are written into it and then applied back
            // to the node.
            SpriteInfo info = m_zoneNode->GetSpriteInfo();
            // The corners are in units of the picture's own size, which the scale then stretches.
            for (size_t i = 0; i < corners.size(); ++i)
                info.offsets[i] = Vector2(corners[i].x * info.width, corners[i].y * info.height);
            m_zoneNode->ApplySpriteInfo(info);
            // The sector divides by √2 instead of multiplying: a farthest distance of 10 gives
            // 7.07 cells, about 424 x 212 units.
            const float size = maximum / root2;
            PlaceZone(m_zoneNode, shooter, Vector2(kCellWidth * size, kCellHeight * size));
        }
    }

    // Every unit and every trap starts as a candidate; whatever is left in the list after
    // GetAffectedCells gets a hit mark.
    std::vector<ShotCandidate> candidates;
    for (const IntrusivePtr<BattleUnit>& unit : m_unitList->GetUnits(0))
    {
        ShotCandidate candidate;
        candidate.kind = ShotCandidate::kUnit;
        candidate.id = unit->GetId();
        candidate.cell = unit->GetCell();
        candidate.previewValue = 0;
        candidates.push_back(candidate);
    }
    if (m_trapManager)
        for (const IntrusivePtr<Trap>& trap : m_trapManager->GetAll())
        {
            ShotCandidate candidate;
            candidate.kind = ShotCandidate::kTrap;
            candidate.id = trap->GetId();
            candidate.cell = trap->GetPosition();
            candidates.push_back(candidate);
        }
    // Passed as a copy, so any change the call makes to the aim point leaves target as it is.
    CellPoint aim = target;
    (void)weapon->GetAffectedCells(shooter, &aim, candidates, m_map, stats);
    if (candidates.empty())
        return;
    m_damagedCells = MakeIntrusive<Node>();
    bool friendlyFire = false;
    for (const ShotCandidate& hit : candidates)
    {
        if (IntrusivePtr<Node> mark = NodeManager::Instance().CreateNode(kDamagedCellFile))
        {
            const Vector2 point = view.CellToScreen(hit.cell, false);
            mark->SetPosition(Vector3(point.x, point.y, kDamagedCellDepth), true);
            mark->SetLayer(kZoneLayer, true);
            m_damagedCells->AddChild(mark);
        }
        if (hit.kind == ShotCandidate::kUnit)
        {
            const IntrusivePtr<BattleUnit> unit = m_unitList->FindAliveUnit(hit.id);
            // Counts the shooter too and any other living unit that is not an enemy; dead units,
            // and units no longer found, never count.
            friendlyFire = friendlyFire || (unit && unit->IsLiving() && unit->GetRelation() != BattleUnit::RelationEnemy);
        }
    }
    view.AddNode(m_damagedCells);
    if (friendlyFire)
        SetCursorFile(kCursorTargetFriendly);
}
