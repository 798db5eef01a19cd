/*
 * Runs the stuff exchange between the acting unit's backpack (side 0) and a second container (side
 * 1). ShowChangeStuffScreen creates or reuses the screen and calls SetContainer, which stores the
 * units, containers, weight limits and equipped ids and then refreshes both sides. Each move
 * handler changes the containers in place, sets m_modified and refreshes. The held stuff and its
 * pick-up side live in the HeldStuffScreen base. CommitExchange sends the outcome; it runs from
 * the destructor and before another exchange replaces the shown one.
 */
#include "game/screens/ChangeStuffScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Vector3.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/nodes/NodeManager.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/battle/BattleGame.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BuildStuffView.h"
#include "game/battle/GameScreen.h"
#include "game/client/BattleLink.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/map/Map.h"
#include "game/model/map/MapItem.h"
#include "game/model/prototypes/WeaponPrototype.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/ConfirmQuestion.h"
#include "game/screens/UnitIconFigure.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Layout component names indexed by side: 0 is the left side and 1 the right.
constexpr const char* kGridParents[ChangeStuffScreen::kSideCount] = {"leftframe", "rightframe"};
constexpr const char* kWeightTexts[ChangeStuffScreen::kSideCount] = {"leftweightvalue", "rightweightvalue"};
constexpr const char* kCountTexts[ChangeStuffScreen::kSideCount] = {"leftcountvalue", "rightcountvalue"};
constexpr const char* kOverweightMarkers[ChangeStuffScreen::kSideCount] = {"leftoverweight", "rightoverweight"};
// Marker node files indexed by equipment slot, laid over the stuff equipped in that slot.
constexpr const char* kSlotMarkers[Unit::kEquipmentSlotCount] = {
    "/object/slotstuff-armor.xml", "/object/slotstuff-weapon1.xml", "/object/slotstuff-weapon2.xml"};

[[nodiscard]] std::string Text(const std::string& key)
{
    return LanguageManager::Instance().GetText(key);
}

[[nodiscard]] bool InBattle()
{
    // True only while a battle link exists and is active. It hides the drop button and decides
    // what CommitExchange sends.
    return BattleLink::HasInstance() && BattleLink::Instance().IsActive();
}

[[nodiscard]] ChangeStuffScreen* FindChangeStuffScreen()
{
    // Null without a screen manager, without a screen of that name, or when that screen is of
    // another class. Callbacks that can outlive the screen look it up here instead of holding it.
    if (!ScreenManager::HasInstance())
        return nullptr;
    const IntrusivePtr<Screen> screen = ScreenManager::Instance().FindScreen(ChangeStuffScreen::kName);
    return dynamic_cast<ChangeStuffScreen*>(screen.Get());
}

void ResetMouse()
{
    if (!ScreenManager::HasInstance())
        return;
    if (const IntrusivePtr<GameMouse>& mouse = ScreenManager::Instance().GetGameMouse())
    {
        mouse->SetCursor(GameMouse::kArrow, std::string());
        mouse->ShowHint(std::string());
    }
}

void RemoveFromScene(IntrusivePtr<Node>& node)
{
    // Detaches the node only when it is attached, but always empties the pointer, so a second call
    // does nothing.
    if (node && node->GetParent())
        (void)node->GetParent()->RemoveChild(node, true);
    node = nullptr;
}

} // namespace

ChangeStuffScreen::ChangeStuffScreen()
{
    if (!LoadLayout(kLayoutFile))
        return;
    // The level is passed to the building of stuff icons and hints; it stays 0 without own player
    // info.
    if (const IntrusivePtr<PlayerInfo>& own = OwnPlayerData::Instance().GetOwnPlayerInfo())
        m_playerLevel = own->GetLevel();

    // Binds a click to a member that receives the clicked component's user data, so the layout's
    // user data names the side each button acts on.
    const auto onClick = [this](const char* name, auto action) {
        SetComponentHandler(name, GUIEventClick, [this, action](IntrusivePtr<GUIComponent> sender, int, int) {
            (this->*action)(sender->GetUserData());
        });
    };
    onClick("moveleft", &ChangeStuffScreen::MoveAll);
    onClick("moveright", &ChangeStuffScreen::MoveAll);
    onClick("sortbuttonleft", &ChangeStuffScreen::SortSide);
    onClick("sortbuttonright", &ChangeStuffScreen::SortSide);
    SetComponentHandler("okbutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { Close(nullptr); });
    // The screen always shows the unit the server opened the exchange for.
    SetComponentHandler("nextunitbutton", GUIEventClick, [](IntrusivePtr<GUIComponent>, int, int) {});

    m_dropButton = FindComponent("dropbutton");
    // Disabled until SetHeldStuff gets a stuff. Its visibility is decided once, here, from whether
    // a battle runs at construction.
    if (m_dropButton)
    {
        m_dropButton->SetEnabled(false);
        m_dropButton->SetVisible(!InBattle());
        m_dropButton->SetHandler(GUIEventMouseLeftReleased, [](IntrusivePtr<GUIComponent>, int, int) {
            // The yes callback finds the screen anew and does nothing when the screen has gone in
            // the meantime.
            AskConfirmation(Text("Screen.Inventory.DropQuery"), [] {
                if (ChangeStuffScreen* screen = FindChangeStuffScreen())
                    screen->DropHeldStuff();
            });
        });
    }
    m_rightIcon = FindComponent("righticon");
    m_selector = FindComponent("unitselector");
    // Squad icons "icon1" to "icon3" fill slots 0 to 2, and a missing one stays null. The first
    // icon's layout position is kept so the acting unit's icon can be moved onto it.
    for (int i = 0; i < 3; ++i)
    {
        IntrusivePtr<GUIComponent> icon = FindComponent("icon" + std::to_string(i + 1));
        if (!icon)
            continue;
        if (i == 0)
            m_leftIconPosition = icon->GetPosition();
        icon->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            // The icon's user data is taken as the squad slot.
            OnUnitIconClick(sender->GetUserData());
        });
        icon->SetHandler(GUIEventMouseOut, [](IntrusivePtr<GUIComponent>, int, int) { ResetMouse(); });
        m_unitIcons[static_cast<size_t>(i)] = std::move(icon);
    }
    for (int side = 0; side < kSideCount; ++side)
    {
        m_overweight[static_cast<size_t>(side)] = FindComponent(kOverweightMarkers[side]);
        m_weightTexts[static_cast<size_t>(side)] = FindComponent(kWeightTexts[side]);
        m_countTexts[static_cast<size_t>(side)] = FindComponent(kCountTexts[side]);
        // A side whose grid cannot be made keeps a null grid; Refresh still shows that side's
        // weight and count.
        if (IntrusivePtr<ListBox> grid = CreateStuffGrid(kGridParents[side], kRows))
        {
            BindGrid(*grid, side, true);
            m_grids[static_cast<size_t>(side)] = std::move(grid);
        }
    }
}

ChangeStuffScreen::~ChangeStuffScreen()
{
    if (BattleGame::HasInstance())
        BattleGame::Instance().SetBusyDelay();
    // Removed without the put sound, as DropHeldStuff does, before the exchange is sent.
    RemoveDragIcon(false);
    CommitExchange();
}

const IntrusivePtr<GameContainer>& ChangeStuffScreen::GetContainer(int side) const
{
    static const IntrusivePtr<GameContainer> kNone;
    // Any other side gets a reference to a static null pointer, so the returned reference never
    // dangles.
    return side >= 0 && side < kSideCount ? m_containers[static_cast<size_t>(side)] : kNone;
}

const IntrusivePtr<ListBox>& ChangeStuffScreen::GetGrid(int side) const
{
    static const IntrusivePtr<ListBox> kNone;
    return side >= 0 && side < kSideCount ? m_grids[static_cast<size_t>(side)] : kNone;
}

int ChangeStuffScreen::GetMaxWeight(int side) const
{
    return side >= 0 && side < kSideCount ? m_maxWeights[static_cast<size_t>(side)] : 0;
}

IntrusivePtr<GUIComponent> ChangeStuffScreen::SideIcon(int side) const
{
    if (side == 1)
        return m_rightIcon;
    // Any side other than 1 gets the acting unit's squad icon, which is null until SetContainer
    // has stored a slot.
    return m_unitSlot >= 0 && m_unitSlot < 3 ? m_unitIcons[static_cast<size_t>(m_unitSlot)] : nullptr;
}

void ChangeStuffScreen::SetContainer(int unitSlot, int otherSlot, const IntrusivePtr<GameContainer>& container)
{
    // The right side's state from the shown exchange goes first: the hand, the figure, the weight
    // limit, the figure node and the map picture.
    ResetMouse();
    ReleaseHeld();
    m_figures[1] = nullptr;
    m_maxWeights[1] = 0;
    RemoveFromScene(m_figureNodes[1]);
    ClearRightPicture();

    OwnPlayerData& own = OwnPlayerData::Instance();
    const IntrusivePtr<Unit> acting = own.GetSquadUnit(unitSlot);
    const IntrusivePtr<GameContainer> actingContainer = own.GetSquadContainer(unitSlot);
    if (!acting || !actingContainer || !container)
    {
        *GetLog() << LogLevel::Error << "ChangeStuffScreen: no unit or container for squad slot " << unitSlot << LogEnd();
        // Returns before anything of the new exchange is stored.
        return;
    }
    // The right side is another unit's backpack only when otherSlot differs from unitSlot and
    // names a unit. For example, unitSlot 1 with otherSlot 1 gives a map container and m_otherSlot
    // -1.
    const IntrusivePtr<Unit> other = otherSlot != unitSlot ? own.GetSquadUnit(otherSlot) : nullptr;
    m_unitSlot = unitSlot;
    m_otherSlot = other ? otherSlot : -1;
    m_units = {acting, other};
    m_containers = {actingContainer, container};

    for (int i = 0; i < 3; ++i)
    {
        const IntrusivePtr<GUIComponent>& icon = m_unitIcons[static_cast<size_t>(i)];
        if (!icon)
            continue;
        // Shown or hidden first: showing an icon lays its layout look (and place) anew.
        icon->SetVisible(i == unitSlot);
        const IntrusivePtr<Unit> unit = own.GetSquadUnit(i);
        const IntrusivePtr<GameContainer> unitContainer = own.GetSquadContainer(i);
        if (!unit || !unitContainer)
            continue;
        icon->SetHint(unit->GetHintText());
        m_iconFigures[static_cast<size_t>(i)] = MakeIntrusive<UnitFaceManager>(unit->GetFace());
        PlaceUnitIconFigure(*icon, *m_iconFigures[static_cast<size_t>(i)], *unit, *unitContainer,
                            m_iconFigureNodes[static_cast<size_t>(i)]);
    }
    if (const IntrusivePtr<GUIComponent>& icon = m_unitIcons[static_cast<size_t>(unitSlot)])
        icon->SetPositionV(m_leftIconPosition);
    if (m_selector)
        m_selector->SetVisible(false);

    if (other)
    {
        if (m_rightIcon)
            m_rightIcon->SetHint(other->GetName());
        UnitStats stats;
        other->GetSkills().ComputeStatsWithSkills(&stats);
        // The first stat, computed with skills, serves as the side's weight limit.
        m_maxWeights[1] = static_cast<int>(stats.stats[0]);
        m_figures[1] = MakeIntrusive<UnitFaceManager>(other->GetFace());
    }
    else
    {
        // Only in a battle: the map item whose id equals the container's owner id lends a clone of
        // its first element node. The clone is placed at depth -2 under the right icon, and the
        // icon node's layer is set again after the clone joins it.
        const IntrusivePtr<Map> map = InBattle() && BattleGame::HasInstance() ? BattleGame::Instance().GetMap() : nullptr;
        const IntrusivePtr<MapItem> item = map ? map->FindItemById(container->GetOwnerId()) : nullptr;
        if (item && m_rightIcon && !item->GetElementNodes().empty() && item->GetElementNodes().front()->GetNode())
        {
            m_rightPicture = StaticPointerCast<Node>(item->GetElementNodes().front()->GetNode()->CloneTree(false));
            m_rightPicture->SetPosition(Vector3(0.0f, 0.0f, -2.0f), true);
            const IntrusivePtr<Node>& iconNode = m_rightIcon->GetSceneNode();
            iconNode->AddChild(m_rightPicture);
            iconNode->SetLayer(iconNode->GetLayer(), true);
        }
        if (m_rightIcon)
            m_rightIcon->SetHint(Text("Screen.ChangeStuff.container"));
    }

    m_figures[0] = MakeIntrusive<UnitFaceManager>(acting->GetFace());
    // m_stats stays the acting unit's: Refresh builds the weapon views and hints of both sides
    // with it.
    acting->GetSkills().ComputeStatsWithSkills(&m_stats);
    m_maxWeights[0] = static_cast<int>(m_stats.stats[0]);
    for (int side = 0; side < kSideCount; ++side)
        for (int slot = 0; slot < Unit::kEquipmentSlotCount; ++slot)
        {
            const IntrusivePtr<Unit>& unit = m_units[static_cast<size_t>(side)];
            // A map container has no unit, so its equipped ids are 0 and Refresh marks nothing on
            // it.
            m_equipped[static_cast<size_t>(side)][static_cast<size_t>(slot)] = unit ? unit->GetEquippedId(slot) : 0;
        }
    Refresh(0);
    Refresh(1);
}

void ChangeStuffScreen::ClearRightPicture()
{
    RemoveFromScene(m_rightPicture);
}

void ChangeStuffScreen::CommitExchange()
{
    // Nothing happens before SetContainer has stored an exchange, or when its left unit or right
    // container is missing.
    if (m_unitSlot < 0 || !m_units[0] || !m_containers[1])
        return;
    const bool battle = InBattle();
    // In a battle the right container is sent whether or not it changed; outside one, the
    // inventory is saved only after a change.
    if (battle)
        (void)SendChangeStuff(m_units[0]->GetId(), *m_containers[1]);
    else if (m_modified)
        (void)SendSaveInventory();
    // After a change in a battle, when a unit is selected, its panel is redrawn from its live
    // battle unit and the selection is refreshed.
    if (m_modified && battle && BattleGame::HasInstance())
    {
        BattleGame& game = BattleGame::Instance();
        const uint64_t selected = game.GetSelectedUnitId();
        if (selected != 0)
        {
            const IntrusivePtr<BattleUnit> unit = game.GetUnitList() ? game.GetUnitList()->FindAliveUnit(selected) : nullptr;
            if (unit && game.GetGameScreen())
                game.GetGameScreen()->UpdateUnitPanel(unit);
            game.RefreshSelectedUnit(0, 0);
        }
    }
    // What was sent is the new starting point of the exchange.
    m_modified = false;
}

void ChangeStuffScreen::Refresh(int side)
{
    // Also false for a side whose container is not set, so the dereference below always has a
    // container.
    if (!IsValidSide(side))
        return;
    const size_t s = static_cast<size_t>(side);
    const GameContainer& container = *m_containers[s];
    if (const IntrusivePtr<ListBox>& grid = m_grids[s])
    {
        // The scroll row is restored after the items are replaced, as long as it is still a valid
        // index.
        const int firstVisible = grid->GetFirstVisibleRow();
        std::vector<IntrusivePtr<ListBoxItem>> items;
        items.reserve(container.GetItems().size());
        for (const IntrusivePtr<Stuff>& stuff : container.GetItems())
        {
            // Weapons are drawn as stuff views with the acting unit's stats; everything else is
            // drawn as an icon node.
            IntrusivePtr<Node> node = stuff->GetKind() == WeaponPrototype::kKind
                                          ? BuildStuffView(stuff, container, &m_stats)
                                          : stuff->CreateIconNode(nullptr, m_playerLevel, true);
            // An empty node still fills a cell for every stuff, so grid indexes match container
            // indexes.
            if (!node)
                node = MakeIntrusive<Node>();
            for (int slot = 0; slot < Unit::kEquipmentSlotCount; ++slot)
            {
                // Id 0 means an empty slot and matches nothing. The break lays at most one marker
                // on each stuff.
                if (m_equipped[s][static_cast<size_t>(slot)] == 0 || m_equipped[s][static_cast<size_t>(slot)] != stuff->GetId())
                    continue;
                if (const IntrusivePtr<Node> marker = NodeManager::Instance().CreateNode(kSlotMarkers[slot]))
                {
                    // In front of the stuff, where its node file places it on the cell.
                    const Vector3 at = marker->GetPosition();
                    marker->SetPosition(Vector3(at.x, at.y, -2.0f), true);
                    node->AddChild(marker);
                }
                break;
            }
            items.push_back(MakeIntrusive<IconListItem>(
                node, GetStuffHintText(stuff, &m_stats, m_playerLevel, &container, true), static_cast<int64_t>(stuff->GetId())));
        }
        grid->SetItems(std::move(items));
        if (grid->IsValidIndex(firstVisible))
            grid->SetFirstVisibleRow(firstVisible);
    }
    ShowWeightState(side, container.GetWeight());
    if (const IntrusivePtr<GUIComponent>& count = m_countTexts[s])
    {
        count->SetCaption(std::to_string(container.GetCount()) + "/" + std::to_string(container.GetCapacity()));
        // The count turns kFullColor once the container has no room.
        count->SetCaptionColor(container.HasRoom() ? kTextColor : kFullColor, true);
    }
    // Both figures follow container contents, so both are redrawn whichever side changed.
    RefreshFigure(0);
    RefreshFigure(1);
}

void ChangeStuffScreen::ShowWeightState(int side, int weight)
{
    const size_t s = static_cast<size_t>(side);
    const int maximum = m_maxWeights[s];
    // A limit of 0 means no limit. With limit 40, weight 41 is overweight and reads "41/40"; with
    // limit 0 it reads "41" and is never overweight.
    const bool overweight = maximum != 0 && weight > maximum;
    const IntrusivePtr<GUIComponent>& text = m_weightTexts[s];
    // The marker, highlight and hint change only when the marker's visibility differs from the new
    // state, so the highlight reaction runs once per change.
    if (const IntrusivePtr<GUIComponent>& marker = m_overweight[s]; marker && marker->GetVisibleFlag() != overweight)
    {
        marker->SetVisible(overweight);
        if (text)
        {
            (void)text->ApplyEventReactionByName(overweight ? "highlight" : "unhighlight");
            text->SetHint(overweight ? Text("hint.overweighthint") : std::string());
        }
    }
    if (!text)
        return;
    // Appended piece by piece: a literal before a temporary string makes GCC 12 at -O3 report a
    // false overlap (-Wrestrict).
    std::string caption = std::to_string(weight);
    if (maximum != 0)
    {
        caption += '/';
        caption += std::to_string(maximum);
    }
    text->SetCaption(caption);
    text->SetCaptionColor(kTextColor, true);
}

void ChangeStuffScreen::RefreshFigure(int side)
{
    const size_t s = static_cast<size_t>(side);
    const IntrusivePtr<GUIComponent> icon = SideIcon(side);
    // Nothing is drawn for a map container's side, which has no unit or figure.
    if (!icon || !m_figures[s] || !m_units[s] || !m_containers[s])
        return;
    // The acting unit's own figure gives way to the side's, which follows its backpack.
    if (side == 0)
        RemoveFromScene(m_iconFigureNodes[static_cast<size_t>(m_unitSlot)]);
    PlaceUnitIconFigure(*icon, *m_figures[s], *m_units[s], *m_containers[s], m_figureNodes[s]);
}

void ChangeStuffScreen::SetHeldStuff(const IntrusivePtr<Stuff>& stuff)
{
    if (stuff)
        ShowDragIcon(*stuff, nullptr, m_playerLevel, kDragLayer);
    else
        RemoveDragIcon(true);
    // The drop button follows the hand: it is enabled only with a stuff held and outside a battle.
    if (m_dropButton)
        m_dropButton->SetEnabled(stuff && !InBattle());
}

void ChangeStuffScreen::OnCellAction(int side, int index)
{
    if (!IsValidSide(side))
        return;
    GameContainer& container = *m_containers[static_cast<size_t>(side)];
    const IntrusivePtr<Stuff> held = GetHeldStuff();
    // With an empty hand the clicked stuff is taken up; an empty cell or a negative index does
    // nothing.
    if (!held)
    {
        const IntrusivePtr<Stuff> stuff = index >= 0 ? container.GetAt(index) : nullptr;
        if (!stuff)
            return;
        Hold(stuff, side, index);
        // Out of the grid only: the stuff stays in its container until it is put down.
        if (const IntrusivePtr<ListBox>& grid = m_grids[static_cast<size_t>(side)])
            grid->RemoveItem(index);
        SetHeldStuff(stuff);
        return;
    }
    const int pickUpSide = GetPickUpPlace();
    if (!IsValidSide(pickUpSide))
        return;
    GameContainer& source = *m_containers[static_cast<size_t>(pickUpSide)];
    // When the target is full and on the other side, the held stuff swaps with the stuff in the
    // clicked cell. Both are removed before either is added: the held one goes to the clicked
    // index and the other to the held one's pick-up index. A click on no stuff returns and leaves
    // the hand full.
    if (!container.HasRoom() && side != pickUpSide)
    {
        const IntrusivePtr<Stuff> other = index >= 0 ? container.GetAt(index) : nullptr;
        if (!other)
            return;
        m_modified = true;
        (void)container.RemoveStuff(other->GetId());
        (void)source.RemoveStuff(held->GetId());
        container.AddStuff(held, index);
        source.AddStuff(other, GetPickUpIndex());
    }
    else
    {
        // With room, or on the pick-up side itself, the stuff moves to the clicked index. On the
        // same side this only reorders, so a full container can still be reordered.
        m_modified = true;
        (void)source.RemoveStuff(held->GetId());
        container.AddStuff(held, index);
    }
    ReleaseHeld();
    Refresh(0);
    Refresh(1);
}

void ChangeStuffScreen::OnRightClick(int side, int index)
{
    // Works only with an empty hand and both sides set. The clicked stuff is appended to the other
    // side when that side has room.
    if (GetHeldStuff() || !IsValidSide(side) || !IsValidSide(1 - side))
        return;
    GameContainer& source = *m_containers[static_cast<size_t>(side)];
    GameContainer& target = *m_containers[static_cast<size_t>(1 - side)];
    const IntrusivePtr<Stuff> stuff = index >= 0 ? source.GetAt(index) : nullptr;
    if (!stuff || !target.HasRoom())
        return;
    m_modified = true;
    (void)source.RemoveStuff(stuff->GetId());
    target.AddStuff(stuff, -1);
    PlaySound(kPutSound);
    Refresh(0);
    Refresh(1);
}

void ChangeStuffScreen::PutBack()
{
    if (!GetHeldStuff())
        return;
    // The pick-up side's container still holds the stuff, so rebuilding its grid brings back the
    // cell the stuff left.
    Refresh(GetPickUpPlace());
    ReleaseHeld();
}

void ChangeStuffScreen::MoveHeldTo(GameContainer& target, int index)
{
    const IntrusivePtr<Stuff> held = GetHeldStuff();
    // Takes the stuff out of its pick-up side's container before adding it to the target; the
    // caller releases the hand.
    if (!held || !IsValidSide(GetPickUpPlace()))
        return;
    (void)m_containers[static_cast<size_t>(GetPickUpPlace())]->RemoveStuff(held->GetId());
    target.AddStuff(held, index);
}

void ChangeStuffScreen::DropHeldStuff()
{
    const int side = GetPickUpPlace();
    if (!GetHeldStuff() || !IsValidSide(side))
        return;
    m_modified = true;
    // Thrown away, not put down: no put sound.
    RemoveDragIcon(false);
    (void)DropHeldFrom(*m_containers[static_cast<size_t>(side)]);
    // Only the side the stuff came from is redrawn.
    Refresh(side);
}

void ChangeStuffScreen::MoveAll(int side)
{
    if (!IsValidSide(side) || !IsValidSide(1 - side))
        return;
    // A stuff in the hand goes back first: moved away under the hand it would be put down twice.
    PutBack();
    GameContainer& source = *m_containers[static_cast<size_t>(side)];
    GameContainer& target = *m_containers[static_cast<size_t>(1 - side)];
    // Always moves the source's first stuff and appends it, so the order is kept. For example, a
    // source of 5 and a target with room for 2 move the first 2. m_modified is set only when
    // something moves.
    while (source.GetCount() > 0 && target.HasRoom())
    {
        m_modified = true;
        const IntrusivePtr<Stuff> first = source.GetAt(0);
        target.AddStuff(first, -1);
        (void)source.RemoveStuff(first->GetId());
    }
    Refresh(0);
    Refresh(1);
}

void ChangeStuffScreen::SortSide(int side)
{
    if (!IsValidSide(side))
        return;
    // Marked as changed even when sorting leaves the order as it was.
    m_modified = true;
    SortContainer(*m_containers[static_cast<size_t>(side)]);
    Refresh(0);
    Refresh(1);
}

void ChangeStuffScreen::OnUnitIconClick(int slot)
{
    // Works only outside a battle and with a stuff in the hand. The slot names a squad container,
    // which may be the acting unit's own left side.
    if (InBattle() || !GetHeldStuff())
        return;
    const IntrusivePtr<GameContainer> target = OwnPlayerData::Instance().GetSquadContainer(slot);
    if (!target || !target->HasRoom())
        return;
    m_modified = true;
    MoveHeldTo(*target, -1);
    ReleaseHeld();
    Refresh(0);
    Refresh(1);
}

void ChangeStuffScreen::Update()
{
    HeldStuffScreen::Update();
    // The held step is skipped while another screen, such as the drop question, lies over this
    // one.
    if (ScreenManager::Instance().GetTopScreen().Get() == this)
        HeldFrameStep();
}

void ShowChangeStuffScreen(int unitSlot, int otherSlot, const IntrusivePtr<GameContainer>& container)
{
    if (ChangeStuffScreen* open = FindChangeStuffScreen())
    {
        // The shown exchange ends as a close would end it: the server learns its result before
        // the next one replaces it.
        open->CommitExchange();
        open->SetContainer(unitSlot, otherSlot, container);
        return;
    }
    // A new screen is added to the screen manager before SetContainer fills it.
    const IntrusivePtr<ChangeStuffScreen> screen = MakeIntrusive<ChangeStuffScreen>();
    ScreenManager::Instance().AddScreen(screen, 0);
    screen->SetContainer(unitSlot, otherSlot, container);
}
