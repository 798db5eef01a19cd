/*
 * Lets the player move stuff between a squad unit's backpack and the shared storage, and choose
 * what the unit has in its equipment slots, by editing copies of both containers and of the slot
 * ids. SetUnit copies the chosen slot's container, slot ids and stats; Refresh then redraws slots,
 * grids, weight and count texts and the unit figure from those copies. ApplyChanges writes the
 * copies back into the player data records when they differ: leaving a unit writes them without
 * sending, and the destructor writes them and sends a save request. Dropping held stuff on another
 * unit's icon edits the records directly and sets m_modified so that move is saved too.
 */
#include "game/screens/UnitStorageScreen.h"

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
#include "game/battle/BuildStuffView.h"
#include "game/client/OwnPlayerData.h"
#include "game/client/RequestSenders.h"
#include "game/model/faces/UnitFaceManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/prototypes/WeaponPrototype.h"
#include "game/model/units/Unit.h"
#include "game/model/world/PlayerInfo.h"
#include "game/screens/StuffNodeTint.h"
#include "game/screens/UnitIconFigure.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kSwitchSound = "/sound/switchweapon.ogg";
constexpr const char* kDragCursor = "/object/cursor/arrowdrag.xml";
constexpr const char* kDisabledCursor = "/object/cursor/arrowdisabled.xml";
// One marker per equipment slot, indexed by the slot an equipped stuff is shown in, and added to
// that stuff's grid icon.
constexpr const char* kSlotMarkers[UnitStorageScreen::kSlotCount] = {
    "/object/slotstuff-armor.xml", "/object/slotstuff-weapon1.xml", "/object/slotstuff-weapon2.xml"};
// These three tables are indexed by side, the same 0 and 1 used for kInventoryPlace,
// kStoragePlace, m_containers and m_grids.
constexpr const char* kGridParents[2] = {"inventory", "storage"};
constexpr const char* kWeightTexts[2] = {"inventoryweightvalue", "storageweightvalue"};
constexpr const char* kCountTexts[2] = {"inventorycountvalue", "storagecountvalue"};

// Looks up a localized text by its key through LanguageManager.
[[nodiscard]] std::string Text(const std::string& key)
{
    return LanguageManager::Instance().GetText(key);
}

} // namespace

// Null when no ScreenManager exists, no screen is registered under kName, or that screen is not a
// UnitStorageScreen, since dynamic_cast yields null then.
UnitStorageScreen* UnitStorageScreen::Find()
{
    if (!ScreenManager::HasInstance())
        return nullptr;
    return dynamic_cast<UnitStorageScreen*>(ScreenManager::Instance().FindScreen(kName).Get());
}

UnitStorageScreen::UnitStorageScreen(int unitIndex)
{
    // If the layout does not load, no handler is bound, no copy is made and no unit is set.
    if (!LoadLayout(kLayoutFile))
        return;
    OwnPlayerData& own = OwnPlayerData::Instance();
    // Without own player info the level stays 0 and is still passed to icon and hint building.
    if (const IntrusivePtr<PlayerInfo>& player = own.GetOwnPlayerInfo())
        m_playerLevel = player->GetLevel();

    const auto onClick = [this](const char* name, GUIEventHandler handler) {
        SetComponentHandler(name, GUIEventClick, std::move(handler));
    };
    onClick("nextunitbutton", [this](IntrusivePtr<GUIComponent>, int, int) { ShowNextUnit(); });
    onClick("closebutton", [this](IntrusivePtr<GUIComponent>, int, int) { Close(nullptr); });
    onClick("closebutton2", [this](IntrusivePtr<GUIComponent>, int, int) { Close(nullptr); });
    // Both sort buttons share one handler, and the button's user value tells Sort which side to
    // sort.
    const GUIEventHandler sort = [this](IntrusivePtr<GUIComponent> sender, int, int) { Sort(sender->GetUserData()); };
    onClick("inventorysortbutton", sort);
    onClick("storagesortbutton", sort);
    onClick("moveright", [this](IntrusivePtr<GUIComponent> sender, int, int) { MoveAll(sender->GetUserData()); });
    m_unitSelector = FindComponent("unitselector");

    // Icons are looked up as icon1 to icon3 for slots 0 to 2. A missing icon leaves its entry
    // null, so later loops over m_unitIcons skip it.
    for (int i = 0; i < kSlotCount; ++i)
    {
        const size_t at = static_cast<size_t>(i);
        IntrusivePtr<GUIComponent> icon = FindComponent("icon" + std::to_string(i + 1));
        if (!icon)
            continue;
        icon->SetHandler(GUIEventClick, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            OnUnitIconClick(sender->GetUserData());
        });
        icon->SetHandler(GUIEventMouseIn, [this](IntrusivePtr<GUIComponent> sender, int, int) {
            OnUnitIconMouseIn(sender->GetUserData());
        });
        icon->SetHandler(GUIEventMouseOut, [this](IntrusivePtr<GUIComponent>, int, int) { OnUnitIconMouseOut(); });
        const IntrusivePtr<Unit> unit = own.GetSquadUnit(i);
        const IntrusivePtr<GameContainer> container = own.GetSquadContainer(i);
        // Only a slot with both a unit and a container gets a hint and a figure. Otherwise
        // m_figures stays null there and RefreshFigure does nothing for that slot.
        if (unit && container)
        {
            icon->SetHint(unit->GetHintText());
            m_figures[at] = MakeIntrusive<UnitFaceManager>(unit->GetFace());
            PlaceUnitIconFigure(*icon, *m_figures[at], *unit, *container, m_figureNodes[at]);
        }
        m_unitIcons[at] = std::move(icon);
    }

    m_dropButton = FindComponent("dropbutton");
    if (m_dropButton)
    {
        m_dropButton->SetHandler(GUIEventMouseLeftReleased, [this](IntrusivePtr<GUIComponent>, int, int) { OnDropButton(); });
        m_dropButton->SetEnabled(false);
    }
    m_slots.Find(*this);
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (const IntrusivePtr<GUIComponent>& component = m_slots.GetSlot(slot))
            BindSlot(*component, true);
    // The inventory grid gets kInventoryRows and the storage grid kStorageRows. A grid that cannot
    // be made stays null; RefreshGrid still updates the slot ids but fills no list.
    for (int side = 0; side < 2; ++side)
        if (IntrusivePtr<ListBox> grid = CreateStuffGrid(kGridParents[side], side == kInventoryPlace ? kInventoryRows : kStorageRows))
        {
            BindGrid(*grid, side, true);
            m_grids[static_cast<size_t>(side)] = std::move(grid);
        }
    const IntrusivePtr<GameContainer>& storage = own.GetStorage();
    // The storage copy is made once for the screen's life, while SetUnit makes a new inventory
    // copy for each unit. Without a storage record an empty container is used, and ApplyChanges
    // never writes it back.
    m_containers[kStoragePlace] = storage ? MakeIntrusive<GameContainer>(*storage) : MakeIntrusive<GameContainer>();
    NoteCloseKeyAtOpening();
    (void)SetUnit(unitIndex);
}

UnitStorageScreen::~UnitStorageScreen()
{
    if (BattleGame::HasInstance())
        BattleGame::Instance().SetBusyDelay();
    // A screen that is not ready has no copies to hand back.
    if (!IsReady())
        return;
    // Held stuff is let go before the copies are compared and written back.
    if (GetHeldStuff())
    {
        RemoveDragIcon(false);
        ReleaseHeld();
    }
    (void)ApplyChanges(true);
}

// Any side that is not a grid place gets a static null pointer, so the returned reference is valid
// either way.
const IntrusivePtr<GameContainer>& UnitStorageScreen::GetWorkingContainer(int side) const
{
    static const IntrusivePtr<GameContainer> kNone;
    return IsGridPlace(side) ? m_containers[static_cast<size_t>(side)] : kNone;
}

const IntrusivePtr<ListBox>& UnitStorageScreen::GetGrid(int side) const
{
    static const IntrusivePtr<ListBox> kNone;
    return IsGridPlace(side) ? m_grids[static_cast<size_t>(side)] : kNone;
}

bool UnitStorageScreen::SetUnit(int index)
{
    // An index outside the slots, or a slot without unit or container, leaves the shown unit and
    // its copies as they were.
    if (index < 0 || index >= kSlotCount)
        return false;
    OnUnitIconMouseOut();
    OwnPlayerData& own = OwnPlayerData::Instance();
    const IntrusivePtr<GameContainer> container = own.GetSquadContainer(index);
    const IntrusivePtr<Unit> unit = own.GetSquadUnit(index);
    if (!container || !unit)
    {
        *GetLog() << LogLevel::Error << "Inventory: invalid unit or unitcontainer" << LogEnd();
        return false;
    }
    m_unit = unit;
    // The switch sound plays only when changing from a shown unit, not on the first selection from
    // the constructor.
    if (m_currentUnit >= 0 && m_currentUnit != index)
        PlaySound(kSwitchSound);
    m_currentUnit = index;
    // The shown unit's icon is disabled so it cannot be clicked; the others are enabled.
    for (int i = 0; i < kSlotCount; ++i)
        if (const IntrusivePtr<GUIComponent>& icon = m_unitIcons[static_cast<size_t>(i)])
            icon->SetEnabled(i != m_currentUnit);
    AttachFigures();
    if (m_unitSelector && m_unitIcons[static_cast<size_t>(index)])
        m_unitSelector->SetPositionV(m_unitIcons[static_cast<size_t>(index)]->GetPosition() + Vector3(0.0f, 0.0f, 2.0f));

    // Edits reach the record only through ApplyChanges, which compares this copy with the record.
    m_containers[kInventoryPlace] = MakeIntrusive<GameContainer>(*container);
    unit->GetSkills().ComputeStatsWithSkills(&m_stats);
    // Stat 0 of the skill-adjusted stats is the weight limit, truncated: 45.7 gives 45.
    m_maximumWeight = static_cast<int>(m_stats.stats[0]);
    m_equipment = unit->GetEquippedIds();
    Refresh();
    return true;
}

// Puts each figure node under its own icon's scene node, skipping nodes that are already there or
// have no icon node.
void UnitStorageScreen::AttachFigures()
{
    for (size_t i = 0; i < m_unitIcons.size(); ++i)
    {
        const IntrusivePtr<Node>& node = m_figureNodes[i];
        const IntrusivePtr<Node> iconNode = m_unitIcons[i] ? m_unitIcons[i]->GetSceneNode() : nullptr;
        if (!node || !iconNode || node->GetParent() == iconNode.Get())
            continue;
        if (node->GetParent())
            (void)node->GetParent()->RemoveChild(node, true);
        (void)iconNode->AddChild(node);
        iconNode->SetLayer(iconNode->GetLayer(), true);
    }
}

IntrusivePtr<Node> UnitStorageScreen::BuildStuffNode(const IntrusivePtr<Stuff>& stuff, const GameContainer& container) const
{
    // Weapons are built by BuildStuffView with their container; other kinds use their own icon
    // node. An empty node is the fallback, so each list item has a node.
    IntrusivePtr<Node> node = stuff->GetKind() == WeaponPrototype::kKind ? BuildStuffView(stuff, container, &m_stats)
                                                                          : stuff->CreateIconNode(&m_stats, m_playerLevel, true);
    return node ? node : MakeIntrusive<Node>();
}

void UnitStorageScreen::Refresh()
{
    if (!m_containers[kInventoryPlace] || !m_containers[kStoragePlace])
        return;
    // All slots are cleared first, and RefreshGrid then fills only those whose id still matches a
    // stuff in the inventory copy.
    for (int slot = 0; slot < kSlotCount; ++slot)
        (void)SetSlotStuff(slot, nullptr);
    RefreshGrid(kInventoryPlace);
    RefreshGrid(kStoragePlace);
    RefreshTexts();
    RefreshFigure();
}

void UnitStorageScreen::RefreshGrid(int side)
{
    const GameContainer& container = *m_containers[static_cast<size_t>(side)];
    std::vector<IntrusivePtr<ListBoxItem>> items;
    for (const IntrusivePtr<Stuff>& stuff : container.GetItems())
    {
        // Held stuff is left out of the grid while it is in the hand.
        if (stuff == GetHeldStuff())
            continue;
        int shownIn = -1;
        if (side == kInventoryPlace)
            for (int slot = 0; slot < kSlotCount; ++slot)
            {
                // The slot id is taken by reference, so clearing it edits m_equipment. With stuff
                // 7 in slots 1 and 2, slot 1 shows it and slot 2 becomes 0.
                uint64_t& id = m_equipment[static_cast<size_t>(slot)];
                if (id != stuff->GetId())
                    continue;
                if (shownIn >= 0)
                    id = 0; // one stuff, one slot: the first slot that shows it keeps it
                else if (SetSlotStuff(slot, stuff))
                    shownIn = slot;
                else
                {
                    // A slot that rejects its stuff is emptied, and m_modified makes the save
                    // carry that change.
                    id = 0;
                    m_modified = true;
                }
            }
        IntrusivePtr<Node> node = BuildStuffNode(stuff, container);
        if (shownIn >= 0)
        {
            // Equipped stuff is tinted and marked with its slot in the grid, so the player sees
            // which slot holds it.
            TintStuffNode(node, kEquippedTint);
            if (const IntrusivePtr<Node> marker = NodeManager::Instance().CreateNode(kSlotMarkers[shownIn]))
                (void)node->AddChild(marker);
        }
        // The item's value is the stuff id, which ties the grid entry back to the container.
        items.push_back(MakeIntrusive<IconListItem>(node, GetStuffHintText(stuff, &m_stats, m_playerLevel, &container, true),
                                                    static_cast<int64_t>(stuff->GetId())));
    }
    if (side == kInventoryPlace)
        // A slot whose stuff has left the backpack (to the storage, another unit, away) is empty.
        for (uint64_t& id : m_equipment)
            if (id != 0 && !container.FindStuff(id))
                id = 0;
    if (const IntrusivePtr<ListBox>& grid = m_grids[static_cast<size_t>(side)])
    {
        // The scroll position survives the new items when still valid: first row 4 stays if row 4
        // still exists, else the grid keeps its default.
        const int firstRow = grid->GetFirstVisibleRow();
        grid->SetItems(std::move(items));
        if (grid->IsValidIndex(firstRow))
            grid->SetFirstVisibleRow(firstRow);
    }
}

void UnitStorageScreen::RefreshTexts()
{
    const GameContainer& inventory = *m_containers[kInventoryPlace];
    const int weight = inventory.GetWeight();
    // A limit of 0 never counts as overloaded; weight 52 with limit 50 does.
    const bool overloaded = m_maximumWeight != 0 && weight > m_maximumWeight;
    if (const IntrusivePtr<GUIComponent> status = FindComponent("status"))
        status->SetCaption(overloaded ? Text("Screen.Inventory.Overloaded") + "\n\n" : std::string());
    if (const IntrusivePtr<GUIComponent> value = FindComponent(kWeightTexts[kInventoryPlace]))
    {
        // The highlight reaction and hint change only when the state differs from the last shown
        // one, kept in m_overloadShown.
        if (overloaded != m_overloadShown)
        {
            (void)value->ApplyEventReactionByName(overloaded ? "highlight" : "unhighlight");
            value->SetHint(overloaded ? Text("hint.overweighthint") : std::string());
        }
        value->SetCaption(std::to_string(weight) + "/" + std::to_string(m_maximumWeight));
    }
    if (const IntrusivePtr<GUIComponent> value = FindComponent(kWeightTexts[kStoragePlace]))
        value->SetCaption(std::to_string(m_containers[kStoragePlace]->GetWeight()));
    for (int side = 0; side < 2; ++side)
        if (const IntrusivePtr<GUIComponent> count = FindComponent(kCountTexts[side]))
        {
            const GameContainer& container = *m_containers[static_cast<size_t>(side)];
            // The count turns kFullColor when the container has no room, e.g. 20/20.
            count->SetCaptionColor(container.HasRoom() ? kTextColor : kFullColor, false);
            count->SetCaption(std::to_string(container.GetCount()) + "/" + std::to_string(container.GetCapacity()));
        }
    m_overloadShown = overloaded;
}

void UnitStorageScreen::RefreshFigure()
{
    const size_t at = static_cast<size_t>(m_currentUnit);
    if (m_currentUnit < 0 || !m_figures[at] || !m_unitIcons[at] || !m_figureNodes[at])
        return;
    // The figure is filled from the working slot ids and inventory copy, so it shows choices not
    // yet written back.
    m_figures[at]->FillFromUnit(Unit::GetEquippedStuff(m_equipment, *m_containers[kInventoryPlace]));
    m_figures[at]->Update(false);
}

bool UnitStorageScreen::ApplyChanges(bool save)
{
    OwnPlayerData& own = OwnPlayerData::Instance();
    const IntrusivePtr<GameContainer> container = m_currentUnit >= 0 ? own.GetSquadContainer(m_currentUnit) : nullptr;
    const IntrusivePtr<GameContainer>& storage = own.GetStorage();
    if (m_unit && container && m_containers[kInventoryPlace])
    {
        // Changed when either copy differs from its record or the slot ids differ from the unit's.
        bool changed = !m_containers[kInventoryPlace]->Equals(container) ||
                       (storage && !m_containers[kStoragePlace]->Equals(storage)) || m_equipment != m_unit->GetEquippedIds();
        // Even with equal copies, a unit record whose slot id fails IsStuffForSlot against the
        // copy counts as changed, so the slot ids are rewritten.
        for (int slot = 0; slot < kSlotCount && !changed; ++slot)
        {
            const uint64_t id = m_unit->GetEquippedId(slot);
            changed = id != 0 && !IsStuffForSlot(m_containers[kInventoryPlace]->FindStuff(id), slot);
        }
        if (changed)
        {
            // The record takes the copy's items, and each slot id is written to the unit.
            container->TakeItemsFrom(*m_containers[kInventoryPlace]);
            if (storage)
                storage->TakeItemsFrom(*m_containers[kStoragePlace]);
            for (int slot = 0; slot < kSlotCount; ++slot)
                m_unit->SetEquippedId(slot, m_equipment[static_cast<size_t>(slot)]);
            m_modified = true;
        }
    }
    // True only when something is marked modified, a save is asked for and SendSaveInventory
    // succeeds. LeaveUnit passes false, so switching units only writes the records.
    return m_modified && save && SendSaveInventory();
}

void UnitStorageScreen::Update()
{
    // The base update runs before the hand and close key are stepped.
    HeldStuffScreen::Update();
    StepHandAndCloseKey();
}

void UnitStorageScreen::LeaveUnit()
{
    // The held stuff is let go first, so it is back in place before the copies are written.
    if (GetHeldStuff())
        ReleaseHeld();
    (void)ApplyChanges(false);
}

void UnitStorageScreen::ShowNextUnit()
{
    if (m_currentUnit < 0)
        return;
    // The next slot wraps: from 2 it goes to 0. If that slot has no unit, SetUnit fails and the
    // current unit stays shown, already written back.
    LeaveUnit();
    (void)SetUnit((m_currentUnit + 1) % kSlotCount);
}

void UnitStorageScreen::OnUnitIconClick(int slot)
{
    if (slot < 0 || slot >= kSlotCount || slot == m_currentUnit)
        return;
    // Without held stuff a click switches units; with held stuff it moves that stuff to the
    // clicked unit when its container has room.
    const IntrusivePtr<Stuff> held = GetHeldStuff();
    if (!held)
    {
        LeaveUnit();
        (void)SetUnit(slot);
        return;
    }
    OwnPlayerData& own = OwnPlayerData::Instance();
    const IntrusivePtr<GameContainer> other = own.GetSquadContainer(slot);
    if (!other || !other->HasRoom())
        return;
    // Out of the records as well as the working copy: the records are what the save sends.
    const IntrusivePtr<GameContainer> record =
        GetPickUpPlace() == kStoragePlace ? own.GetStorage() : own.GetSquadContainer(m_currentUnit);
    if (record)
        (void)record->RemoveStuff(held->GetId());
    (void)HeldSource().RemoveStuff(held->GetId());
    // Added straight to the other unit's record, which SetUnit copies when that unit is shown.
    other->AddStuff(held, -1);
    RemoveDragIcon(false);
    ReleaseHeld();
    // Marked so the save at closing goes out even when the copies match the records.
    m_modified = true;
    Refresh();
    // The cursor goes back to the hand, as the drop ended over an icon.
    if (const IntrusivePtr<GameMouse>& mouse = ScreenManager::Instance().GetGameMouse())
        mouse->SetCursor(GameMouse::kHand, std::string());
}

void UnitStorageScreen::OnUnitIconMouseIn(int slot)
{
    // Only dragging over another unit's icon changes the cursor: the drag cursor when its
    // container has room, the disabled one with an error hint otherwise.
    if (!GetHeldStuff() || slot == m_currentUnit)
        return;
    const IntrusivePtr<GameContainer> other = OwnPlayerData::Instance().GetSquadContainer(slot);
    const bool room = other && other->HasRoom();
    if (const IntrusivePtr<GameMouse>& mouse = ScreenManager::Instance().GetGameMouse())
        mouse->SetCursorNode(NodeManager::Instance().CreateNode(room ? kDragCursor : kDisabledCursor));
    if (!room)
        ShowMouseHint(Text("Screen.ChangeStuff.movestufferror"));
}

void UnitStorageScreen::OnUnitIconMouseOut()
{
    // The ScreenManager check lets this run when no ScreenManager exists; the mouse hint is
    // cleared either way.
    if (ScreenManager::HasInstance())
        if (const IntrusivePtr<GameMouse>& mouse = ScreenManager::Instance().GetGameMouse())
            mouse->SetCursor(GameMouse::kArrow, std::string());
    ShowMouseHint(std::string());
}

void OpenUnitStorageScreen(int slot)
{
    // The new screen loads its layout and shows squad slot `slot` at once.
    ScreenManager::Instance().AddScreen(MakeIntrusive<UnitStorageScreen>(slot), 0);
}
