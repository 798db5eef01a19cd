/*
 * Implements the inventory screen for one squad unit. The constructor gives each squad icon a
 * figure for a living unit or a grave for a dead one, binds the slots and the grid, then shows a
 * unit through SetUnit. SetUnit builds a working copy of the unit's container and equipment,
 * decides whether it may be edited, and redraws everything through Refresh. ApplyChanges writes
 * the copy back into the squad's records and sends it. It runs with no save when another unit is
 * shown (LeaveUnit) and with a save from the destructor. The free functions at the end either open
 * the screen or act on the one already standing.
 */
#include "game/screens/UnitInventoryScreen.h"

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
#include "game/battle/BattleUnit.h"
#include "game/battle/BattleUnitList.h"
#include "game/battle/BuildStuffView.h"
#include "game/battle/GameScreen.h"
#include "game/client/BattleLink.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/client/ScreenNameTable.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/StuffNodeTint.h"
#include "game/screens/UnitIconFigure.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kGraveFile = "/object/grave.xml";
// The grave node sits 28 units above its icon's scene node.
const Vector3 kGravePosition(0.0f, 28.0f, 0.0f);
// The selector is placed at the current icon's position plus 2 on z.
const Vector3 kSelectorOffset(0.0f, 0.0f, 2.0f);

[[nodiscard]] std::string Text(const std::string& key)
{
    return LanguageManager::Instance().GetText(key);
}

[[nodiscard]] bool InBattle()
{
    return BattleLink::Instance().IsActive();
}

/// The battle's record of a squad unit; null outside a battle or when the battle does not list it.
[[nodiscard]] IntrusivePtr<BattleUnit> FindBattleUnit(uint64_t unitId)
{
    // The battle link can be active while no battle game exists, so both conditions are checked.
    if (!InBattle() || !BattleGame::HasInstance())
        return nullptr;
    const IntrusivePtr<BattleUnitList>& units = BattleGame::Instance().GetUnitList();
    return units ? units->FindUnit(unitId) : nullptr;
}

} // namespace

// Returns null when no screen manager exists, or when the screen under that name is of another
// type.
UnitInventoryScreen* UnitInventoryScreen::Find()
{
    if (!ScreenManager::HasInstance())
        return nullptr;
    const IntrusivePtr<Screen> screen =
        ScreenManager::Instance().FindScreen(ScreenName(ScreenNameTable::kUnitInventoryScreen));
    return dynamic_cast<UnitInventoryScreen*>(screen.Get());
}

UnitInventoryScreen::UnitInventoryScreen(int unitIndex)
{
    // When the layout fails to load, no icons, no grid and no working container are made. SetUnit
    // is never called, and Refresh later does nothing.
    if (!LoadLayout(kLayoutFile))
        return;
    const OwnPlayerData& own = OwnPlayerData::Instance();
    // When no player info exists, m_playerLevel keeps its default of 0; this level feeds the icon
    // nodes and hint texts.
    if (const IntrusivePtr<PlayerInfo>& info = own.GetOwnPlayerInfo())
        m_playerLevel = info->GetLevel();

    (void)SetComponentHandler("nextunitbutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { ShowNextUnit(); });
    for (const char* name : {"closebutton", "closebutton2"})
        (void)SetComponentHandler(name, GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { Close(nullptr); });
    (void)SetComponentHandler("sortbutton", GUIEventClick, [this](IntrusivePtr<GUIComponent>, int, int) { Sort(); });
    m_unitSelector = FindComponent("unitselector");

    const bool battle = InBattle();
    // Outside a battle every slot counts as alive, even one without a unit. In a battle a slot is
    // alive only when the battle lists its unit as living. A slot without a unit keeps the false
    // that m_alive starts with.
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const size_t at = static_cast<size_t>(slot);
        const IntrusivePtr<Unit> unit = own.GetSquadUnit(slot);
        const IntrusivePtr<GameContainer> container = own.GetSquadContainer(slot);
        if (!battle)
            m_alive[at] = true;
        else if (unit)
        {
            const IntrusivePtr<BattleUnit> fighter = FindBattleUnit(unit->GetId());
            m_alive[at] = fighter && fighter->IsLiving();
        }
        // Squad slots 0..2 use the components icon1..icon3.
        const IntrusivePtr<GUIComponent> icon = FindComponent("icon" + std::to_string(slot + 1));
        // The icon is stored even for an empty slot so that SetUnit can still enable or disable
        // it; such an icon gets no handlers.
        m_unitIcons[at] = icon;
        if (!icon || !unit || !container)
            continue;
        icon->SetHint(unit->GetHintText());
        icon->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            // The slot comes from the clicked icon's user data, not from the loop variable.
            OnUnitIconClick(sender->GetUserData());
        });
        icon->SetHandler(GUIEventMouseIn, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            OnUnitIconMouseIn(sender->GetUserData());
        });
        icon->SetHandler(GUIEventMouseOut, [this](IntrusivePtr<GUIComponent>, int, int) { OnUnitIconMouseOut(); });
        if (m_alive[at])
        {
            m_figures[at] = MakeIntrusive<UnitFaceManager>(unit->GetFace());
            PlaceUnitIconFigure(*icon, *m_figures[at], *unit, *container, m_figureNodes[at]);
        }
        else if (const IntrusivePtr<Node> grave = NodeManager::Instance().CreateNode(kGraveFile))
        {
            grave->SetPosition(kGravePosition, true);
            if (const IntrusivePtr<Node>& iconNode = icon->GetSceneNode())
            {
                (void)iconNode->AddChild(grave);
                // Setting the layer again puts the new child on the icon's layer, as
                // PlaceUnitIconFigure does for figures.
                iconNode->SetLayer(iconNode->GetLayer(), true);
            }
            m_figureNodes[at] = grave;
        }
    }

    m_dropButton = FindComponent("dropbutton");
    if (m_dropButton)
    {
        // The button reacts to the left button's release and starts out disabled.
        m_dropButton->SetHandler(GUIEventMouseLeftReleased, [this](IntrusivePtr<GUIComponent>, int, int) { OnDropButton(); });
        m_dropButton->SetEnabled(false);
    }
    m_slots.Find(*this);
    m_grid = CreateStuffGrid("inventory", kGridRows);
    // Lets Update close the screen by the inventory key only after that key has been released once
    // since opening.
    NoteCloseKeyAtOpening();
    (void)SetUnit(unitIndex);
}

UnitInventoryScreen::~UnitInventoryScreen()
{
    // The busy delay is set on any existing battle game, even when no unit was shown.
    if (BattleGame::HasInstance())
        BattleGame::Instance().SetBusyDelay();
    if (!m_unit)
        return;
    // A stuff still in the hand stays where the working copy has it: out of its slot.
    (void)ApplyChanges(true);
    if (!InBattle() || !BattleGame::HasInstance())
        return;
    BattleGame& game = BattleGame::Instance();
    // A selected id of 0 means no unit is selected, and the panel is left alone.
    if (game.GetSelectedUnitId() == 0)
        return;
    const IntrusivePtr<BattleUnitList>& units = game.GetUnitList();
    const IntrusivePtr<BattleUnit> selected = units ? units->FindAliveUnit(game.GetSelectedUnitId()) : nullptr;
    if (selected && game.GetGameScreen())
        game.GetGameScreen()->UpdateUnitPanel(selected);
    // Runs whenever an id is selected, whether or not that unit was found alive.
    game.RefreshSelectedUnit(0, 0);
}

bool UnitInventoryScreen::IsAlive(int slot) const
{
    // The range check makes the starting m_currentUnit of -1 count as not alive.
    return slot >= 0 && slot < kSlotCount && m_alive[static_cast<size_t>(slot)];
}

bool UnitInventoryScreen::SetUnit(int index)
{
    if (index < 0 || index >= kSlotCount || !IsReady())
        return false;
    ScreenManager& screens = ScreenManager::Instance();
    if (const IntrusivePtr<GameMouse> mouse = screens.GetGameMouse())
        mouse->SetCursor(GameMouse::kArrow, std::string());
    // The cursor and hint are reset even if the call then fails on a missing unit or container.
    ShowMouseHint(std::string());
    const OwnPlayerData& own = OwnPlayerData::Instance();
    const IntrusivePtr<GameContainer> container = own.GetSquadContainer(index);
    const IntrusivePtr<Unit> unit = own.GetSquadUnit(index);
    if (!container || !unit)
    {
        *GetLog() << LogLevel::Error << "Inventory: invalid unit or unitcontainer" << LogEnd();
        return false;
    }
    // The hand belongs to the working copy that is dropped now.
    if (GetHeldStuff())
        ReleaseHeld();
    m_unit = unit;
    const size_t at = static_cast<size_t>(index);
    m_editable = !InBattle();
    if (!m_editable)
    {
        const IntrusivePtr<BattleUnit> fighter = FindBattleUnit(unit->GetId());
        if (fighter && m_alive[at])
        {
            // In a battle the unit is editable only on its owner's turn and with at least 2 common
            // action points. For example, 1 point leaves it view-only. A dead or unlisted fighter
            // is never editable.
            m_editable = fighter->GetOwnerId() == BattleLink::Instance().GetCurrentTurnPlayer() &&
                         fighter->GetActionPoints(BattleUnit::ActionPointsCommon) >= 2;
            (void)BattleGame::Instance().SelectUnit(unit->GetId());
        }
    }
    // The switch sound plays only when moving from one shown unit to another; the first SetUnit
    // from the constructor finds -1 and stays silent.
    if (m_currentUnit >= 0 && m_currentUnit != index)
        PlaySound(kSwitchSound);
    m_currentUnit = index;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (const IntrusivePtr<GUIComponent>& icon = m_unitIcons[static_cast<size_t>(slot)])
            icon->SetEnabled(slot != index && m_alive[static_cast<size_t>(slot)]);
    if (m_unitSelector && m_unitIcons[at])
        m_unitSelector->SetPositionV(m_unitIcons[at]->GetPosition() + kSelectorOffset);

    // Edits go to this new container; the squad's container is only changed by ApplyChanges.
    m_container = MakeIntrusive<GameContainer>(*container);
    // The stats are computed from a fresh default UnitStats for each unit shown.
    m_stats = UnitStats();
    unit->GetSkills().ComputeStatsWithSkills(&m_stats);
    // A maximum of 0 switches the weight limit off in RefreshTexts.
    m_maximumWeight = static_cast<int>(m_stats.stats[0]);

    if (const IntrusivePtr<GUIComponent> sort = FindComponent("sortbutton"))
        sort->SetEnabled(m_editable);
    if (const IntrusivePtr<GUIComponent> frame = FindComponent("invframe"))
        frame->SetEnabled(m_editable);
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const size_t s = static_cast<size_t>(slot);
        if (const IntrusivePtr<GUIComponent>& component = m_slots.GetSlot(slot))
        {
            component->SetEnabled(m_editable);
            BindSlot(*component, m_editable);
        }
        if (const IntrusivePtr<GUIComponent>& frame = m_slots.GetFrame(slot))
            frame->SetEnabled(m_editable);
        m_equipment[s] = unit->GetEquippedId(slot);
    }
    if (m_grid)
    {
        m_grid->SetEnabled(m_editable);
        BindGrid(*m_grid, kGridPlace, m_editable);
    }
    Refresh();
    return true;
}

IntrusivePtr<Node> UnitInventoryScreen::BuildStuffNode(const IntrusivePtr<Stuff>& stuff) const
{
    if (stuff->GetKind() == StuffKindWeapon)
        return BuildStuffView(stuff, *m_container, &m_stats);
    // Anything that is not a weapon is drawn as its icon node; a weapon goes through
    // BuildStuffView with the working container.
    return stuff->CreateIconNode(&m_stats, m_playerLevel, true);
}

void UnitInventoryScreen::Refresh()
{
    if (!m_container)
        return;
    // The scroll row is kept so that SetItems does not throw the view back to the top.
    const int firstRow = m_grid ? m_grid->GetFirstVisibleRow() : 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
        (void)SetSlotStuff(slot, nullptr);
    std::vector<IntrusivePtr<ListBoxItem>> items;
    for (const IntrusivePtr<Stuff>& stuff : m_container->GetItems())
    {
        // The held stuff appears neither in the grid nor in a slot.
        if (stuff == GetHeldStuff())
            continue;
        int shownIn = -1;
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            uint64_t& id = m_equipment[static_cast<size_t>(slot)];
            if (id != stuff->GetId())
                continue;
            if (shownIn >= 0)
                id = 0; // one stuff, one slot: the first slot that shows it keeps it
            else if (SetSlotStuff(slot, stuff))
                shownIn = slot;
            else
            {
                // A slot that refuses the stuff is emptied, and m_modified makes the next commit
                // send that change.
                id = 0;
                m_modified = true;
            }
        }
        IntrusivePtr<Node> node = BuildStuffNode(stuff);
        if (node && shownIn >= 0)
        {
            // Equipped stuff stays in the grid, tinted and carrying its slot's marker.
            TintStuffNode(node, kEquippedTint);
            if (const IntrusivePtr<Node> marker = NodeManager::Instance().CreateNode(kSlotMarkers[static_cast<size_t>(shownIn)]))
                (void)node->AddChild(marker);
        }
        items.push_back(MakeIntrusive<IconListItem>(
            node, GetStuffHintText(stuff, &m_stats, m_playerLevel, m_container.Get(), true),
            static_cast<int64_t>(stuff->GetId())));
    }
    // A slot whose stuff has left the working copy (dropped, given away) is empty.
    for (uint64_t& id : m_equipment)
        if (id != 0 && !m_container->FindStuff(id))
            id = 0;
    if (m_grid)
    {
        m_grid->SetItems(std::move(items));
        // The old row is restored only while it is still valid, for example not after the grid
        // shrank below it.
        if (m_grid->IsValidIndex(firstRow))
            m_grid->SetFirstVisibleRow(firstRow);
    }
    RefreshTexts();
    RefreshFigure();
}

void UnitInventoryScreen::RefreshTexts()
{
    const int weight = m_container->GetWeight();
    // Example: weight 120 with a maximum of 100 is overloaded, while any weight with a maximum of
    // 0 is not.
    const bool overloaded = m_maximumWeight != 0 && weight > m_maximumWeight;
    std::string status;
    if (overloaded)
        status = Text("Screen.Inventory.Overloaded") + "\n\n";
    if (!m_editable)
    {
        const bool ownTurn = OwnPlayerData::Instance().IsOwnPlayer(BattleLink::Instance().GetCurrentTurnPlayer());
        // The view-only reason is picked by whether the current turn belongs to the own player.
        status += Text(ownTurn ? "Screen.Inventory.ViewOnly2" : "Screen.Inventory.ViewOnly1");
    }
    if (const IntrusivePtr<GUIComponent> line = FindComponent("status"))
        line->SetCaption(status);
    if (const IntrusivePtr<GUIComponent> value = FindComponent("weightvalue"))
    {
        // Comparing with m_overloadShown (set at the end) fires the highlight reaction and changes
        // the hint only when the state flips, not on every refresh.
        if (overloaded != m_overloadShown)
        {
            (void)value->ApplyEventReactionByName(overloaded ? "highlight" : "unhighlight");
            value->SetHint(overloaded ? Text("hint.overweighthint") : std::string());
        }
        value->SetCaptionColor(kTextColour, false);
        // Appended piece by piece: a literal before a temporary string makes GCC 12 at -O3 report a
        // false overlap (-Wrestrict).
        std::string caption = std::to_string(weight);
        // Example captions: "85/100", or just "85" when there is no maximum.
        if (m_maximumWeight != 0)
        {
            caption += '/';
            caption += std::to_string(m_maximumWeight);
        }
        value->SetCaption(caption);
    }
    if (const IntrusivePtr<GUIComponent> value = FindComponent("countvalue"))
    {
        // The count turns kFullColour once the container has no room, e.g. "20/20".
        value->SetCaptionColor(m_container->HasRoom() ? kTextColour : kFullColour, false);
        value->SetCaption(std::to_string(m_container->GetCount()) + "/" + std::to_string(m_container->GetCapacity()));
    }
    m_overloadShown = overloaded;
}

void UnitInventoryScreen::RefreshFigure()
{
    if (!IsAlive(m_currentUnit) || !m_container)
        return;
    const IntrusivePtr<UnitFaceManager>& figure = m_figures[static_cast<size_t>(m_currentUnit)];
    if (!figure)
        return;
    // The figure is built from the working equipment and container, so it shows changes that are
    // not yet committed.
    figure->FillFromUnit(Unit::GetEquippedStuff(m_equipment, *m_container));
    figure->Update(false);
}

bool UnitInventoryScreen::ApplyChanges(bool save)
{
    // A read-only screen commits nothing and returns false.
    if (!m_editable || !m_unit || !m_container)
        return false;
    const IntrusivePtr<GameContainer> container = OwnPlayerData::Instance().GetSquadContainer(m_currentUnit);
    if (!container)
        return false;
    // No id of a stuff the working copy no longer holds, or holds twice in the slots, leaves.
    ClearStaleEquippedIds(m_equipment, *m_container);
    // Weapon slot 2 may not repeat weapon slot 1. For example, if both hold 42, slot 2 is cleared.
    if (m_equipment[2] != 0 && m_equipment[2] == m_equipment[1])
        m_equipment[2] = 0;
    // Counts as a change: a different container, a different slot id, or an id of the unit that no
    // longer fits its slot in the working copy.
    bool changed = !m_container->Equals(container);
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const uint64_t id = m_unit->GetEquippedId(slot);
        changed = changed || id != m_equipment[static_cast<size_t>(slot)] ||
                  (id != 0 && !IsStuffForSlot(m_container->FindStuff(id), slot));
    }
    if (changed)
    {
        container->TakeItemsFrom(*m_container);
        for (int slot = 0; slot < kSlotCount; ++slot)
            m_unit->SetEquippedId(slot, m_equipment[static_cast<size_t>(slot)]);
        if (InBattle())
            return SendInventoryUpdate(m_unit->GetId(), m_equipment, *m_container);
        m_modified = true;
    }
    // m_modified may also come from Refresh, GiveHeldStuff or an earlier unit, so a save can go
    // out even when this unit is unchanged.
    if (m_modified && save)
        return SendSaveInventory();
    return false;
}

void UnitInventoryScreen::Update()
{
    HeldStuffScreen::Update();
    StepHandAndCloseKey();
}

void UnitInventoryScreen::LeaveUnit()
{
    if (GetHeldStuff())
        ReleaseHeld();
    (void)ApplyChanges(false);
}

void UnitInventoryScreen::ShowNextUnit()
{
    if (m_currentUnit < 0)
        return;
    LeaveUnit();
    // Steps 1..3 wrap around the slots, so from slot 2 the order is 0, 1, then 2 itself. The
    // current unit is therefore shown again when no other unit lives.
    for (int step = 1; step <= kSlotCount; ++step)
    {
        const int slot = (m_currentUnit + step) % kSlotCount;
        if (IsAlive(slot))
        {
            (void)SetUnit(slot);
            return;
        }
    }
}

void UnitInventoryScreen::OnUnitIconClick(int slot)
{
    // Outside a battle, a held stuff clicked onto another unit's icon is given to that unit, and
    // the screen stays on the current unit.
    if (!InBattle() && GetHeldStuff() && slot != m_currentUnit)
    {
        (void)GiveHeldStuff(slot);
        return;
    }
    LeaveUnit();
    (void)SetUnit(slot);
}

void UnitInventoryScreen::OnUnitIconMouseIn(int slot)
{
    if (!GetHeldStuff() || slot == m_currentUnit)
        return;
    const IntrusivePtr<GameMouse> mouse = ScreenManager::Instance().GetGameMouse();
    const IntrusivePtr<GameContainer> other = OwnPlayerData::Instance().GetSquadContainer(slot);
    // Giving stuff is only possible outside a battle and into a container with room; anything else
    // gets the disabled cursor and a hint.
    const bool room = !InBattle() && other && other->HasRoom();
    if (mouse)
        mouse->SetCursorNode(NodeManager::Instance().CreateNode(room ? kDragCursor : kDisabledCursor));
    if (!room)
        ShowMouseHint(Text(InBattle() ? "Screen.ChangeStuff.movestufferror2" : "Screen.ChangeStuff.movestufferror"));
}

void UnitInventoryScreen::OnUnitIconMouseOut()
{
    if (const IntrusivePtr<GameMouse> mouse = ScreenManager::Instance().GetGameMouse())
        mouse->SetCursor(GameMouse::kArrow, std::string());
    ShowMouseHint(std::string());
}

bool UnitInventoryScreen::GiveHeldStuff(int slot)
{
    const OwnPlayerData& own = OwnPlayerData::Instance();
    const IntrusivePtr<GameContainer> other = own.GetSquadContainer(slot);
    const IntrusivePtr<GameContainer> current = own.GetSquadContainer(m_currentUnit);
    const IntrusivePtr<Stuff> held = GetHeldStuff();
    if (!held || !other || !current || !other->HasRoom())
        return false;
    (void)current->RemoveStuff(held->GetId());
    (void)m_container->RemoveStuff(held->GetId());
    other->AddStuff(held, -1);
    ReleaseHeld();
    Refresh();
    // Marks the change so the save at closing includes it.
    m_modified = true;
    return true;
}

void OpenUnitInventoryScreen(int slot)
{
    if (UnitInventoryScreen* standing = UnitInventoryScreen::Find())
    {
        // A standing screen follows the icon-click rules, so outside a battle a held stuff goes to
        // that unit instead of the screen switching. Asking for the slot already shown does
        // nothing.
        if (slot != standing->GetCurrentUnit())
            standing->OnUnitIconClick(slot);
        return;
    }
    ScreenManager::Instance().AddScreen(MakeIntrusive<UnitInventoryScreen>(slot), 0);
}

void RefreshUnitInventoryScreen()
{
    if (UnitInventoryScreen* screen = UnitInventoryScreen::Find())
        (void)screen->SetUnit(screen->GetCurrentUnit());
}
