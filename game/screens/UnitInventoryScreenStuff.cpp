// The unit inventory's stuff handling: slots, the hand, equipping, upgrades, dropping and sorting,
// all on the working copy.
#include "game/screens/UnitInventoryScreen.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/BattleLink.h"
#include "game/client/ErrorMessage.h"
#include "game/client/ScreenNameTable.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/units/Unit.h"
#include "game/screens/ConfirmQuestion.h"

#include <functional>
#include <string>

namespace {


[[nodiscard]] std::string Text(const std::string& key)
{
    return LanguageManager::Instance().GetText(key);
}

/// A yes-or-no question whose yes runs `action` on the standing inventory screen.
void Ask(const std::string& key, std::function<void(UnitInventoryScreen&)> action)
{
    // The callback captures no screen pointer. It finds the inventory screen again when the answer
    // comes, so if the screen was closed meanwhile, the yes does nothing.
    AskConfirmation(Text(key), [action = std::move(action)] {
        if (UnitInventoryScreen* screen = UnitInventoryScreen::Find())
            action(*screen);
    });
}

// Equipment slots are numbered 0 to kSlotCount - 1; every other place, negative ones included, is
// not a slot.
[[nodiscard]] bool IsSlot(int place)
{
    return place >= 0 && place < UnitInventoryScreen::kSlotCount;
}

} // namespace

// Shows stuff in a slot and reports whether it did. An out-of-range slot or a MayEquip refusal
// returns false, while a null stuff clears the slot without that check. MayEquip is also told
// whether the inventory screen is currently registered with the screen manager.
bool UnitInventoryScreen::SetSlotStuff(int slot, const IntrusivePtr<Stuff>& stuff)
{
    if (!IsSlot(slot))
        return false;
    const bool shown = ScreenManager::Instance().FindScreen(ScreenName(ScreenNameTable::kUnitInventoryScreen)) != nullptr;
    if (stuff && !EquipmentSlots::MayEquip(stuff, slot, m_stats, m_playerLevel, shown))
        return false;
    // Empty slots get no node and no hint text; the frame's alpha depends on whether the working
    // copy is editable.
    return m_slots.Show(slot, stuff ? BuildStuffNode(stuff) : nullptr,
                        stuff ? GetStuffHintText(stuff, &m_stats, m_playerLevel, m_container.Get(), true) : std::string(),
                        GetLayer(), m_editable ? kEditableAlpha : kViewOnlyAlpha);
}

void UnitInventoryScreen::SetHeldStuff(const IntrusivePtr<Stuff>& stuff)
{
    // Every enabled slot first goes back to its normal looks, so a highlight from the previous
    // hand never stays. Slots are lit again below only when there is stuff in hand.
    RemoveDragIcon(!stuff);
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (m_slots.GetFrame(slot) && m_slots.GetFrame(slot)->IsEnabled())
            m_slots.SetLooks(slot, "onenable", "create");
    if (stuff)
    {
        ShowDragIcon(*stuff, &m_stats, m_playerLevel, GetLayer() + 1);
        for (int slot = 0; slot < kSlotCount; ++slot)
        {
            const size_t at = static_cast<size_t>(slot);
            const uint64_t id = m_equipment[at];
            const IntrusivePtr<Stuff> target = id != 0 && m_container ? m_container->FindStuff(id) : nullptr;
            // A slot lights up when its equipped stuff can take the held stuff as an upgrade, or
            // when the held stuff itself fits that slot; empty slots can only match the second
            // way.
            if (!(target && target->CanInstallUpgrade(stuff)) && !IsStuffForSlot(stuff, slot))
                continue;
            m_slots.SetLooks(slot, "highlight", "highlight");
        }
    }
    if (m_dropButton)
        m_dropButton->SetEnabled(stuff && m_editable);
}

// With an empty hand, a click picks stuff up from the grid or a slot. With stuff in hand, it
// upgrades, equips or swaps on a slot, or moves the stuff to a grid cell.
void UnitInventoryScreen::OnCellAction(int place, int index)
{
    if (!m_container)
        return;
    const IntrusivePtr<Stuff> held = GetHeldStuff();
    if (!held)
    {
        uint64_t id = 0;
        if (place == kGridPlace)
        {
            const IntrusivePtr<ListBoxItem> item = m_grid ? m_grid->GetItem(index) : nullptr;
            if (!item)
                return;
            id = static_cast<uint64_t>(item->GetId());
        }
        else if (IsSlot(place))
            id = m_equipment[static_cast<size_t>(place)];
        const IntrusivePtr<Stuff> stuff = id != 0 ? m_container->FindStuff(id) : nullptr;
        if (!stuff)
            return;
        Hold(stuff, place, index);
        // Taking from a slot clears both the slot and its equipment entry, so the slot reads as
        // empty while the stuff is held; PutBack restores the entry.
        if (IsSlot(place))
        {
            (void)SetSlotStuff(place, nullptr);
            m_equipment[static_cast<size_t>(place)] = 0;
        }
        SetHeldStuff(stuff);
        Refresh();
        return;
    }
    if (IsSlot(place))
    {
        const uint64_t id = m_equipment[static_cast<size_t>(place)];
        // The pick-up slot itself never counts as a target, so dropping stuff back on the slot it
        // came from equips it there without a swap.
        m_slotTarget = id != 0 && place != GetPickUpPlace() ? m_container->FindStuff(id) : nullptr;
        // Clicking a slot that already holds the held stuff only returns it to where it was taken
        // from.
        if (m_slotTarget == held)
        {
            PutBack();
            return;
        }
        // m_slotTarget is kept for InstallHeldUpgrade, which runs only after a yes.
        if (held->GetKind() == StuffKindUpgrade && m_slotTarget)
        {
            // The stuff stays in the hand until the question is answered.
            if (!m_slotTarget->CanInstallUpgrade(held))
                ShowErrorMessage(Text("Screen.Inventory.UpgradeError"), false, false);
            else
                Ask("Screen.Inventory.UpgradeQuery", [](UnitInventoryScreen& screen) { screen.InstallHeldUpgrade(); });
            return;
        }
        if (!SetSlotStuff(place, held))
            return;
        EquipmentSlots::Equip(m_equipment, place, held->GetId());
        // A swap: what stood in the slot is in the hand now (or nothing).
        Hold(m_slotTarget, GetPickUpPlace(), GetPickUpIndex());
        SetHeldStuff(m_slotTarget);
        // Slot 0 plays the armour sound; every other slot plays the weapon sound.
        PlaySound(place == 0 ? kArmorSound : kWeaponSound);
        Refresh();
        return;
    }
    // Outside the slots, only grid cells accept stuff. The hand is emptied after the move whether
    // or not MoveStuff succeeded.
    if (place != kGridPlace)
        return;
    (void)m_container->MoveStuff(held->GetId(), index);
    ReleaseHeld();
    Refresh();
}

// Right-click is a shortcut that works only with an empty hand. On a slot it unequips; on a grid
// cell it equips the stuff into the first free slot that fits and whose use the unit's stats and
// level allow.
void UnitInventoryScreen::OnRightClick(int place, int index)
{
    if (GetHeldStuff() || !m_container)
        return;
    if (IsSlot(place))
    {
        uint64_t& id = m_equipment[static_cast<size_t>(place)];
        if (id == 0)
            return;
        (void)SetSlotStuff(place, nullptr);
        id = 0;
        PlaySound(kPutSound);
        Refresh();
        return;
    }
    const IntrusivePtr<ListBoxItem> item = place == kGridPlace && m_grid ? m_grid->GetItem(index) : nullptr;
    const IntrusivePtr<Stuff> stuff = item ? m_container->FindStuff(static_cast<uint64_t>(item->GetId())) : nullptr;
    if (!stuff)
        return;
    // Already equipped: a second slot would show the same stuff twice.
    for (uint64_t id : m_equipment)
        if (id == stuff->GetId())
            return;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (m_equipment[static_cast<size_t>(slot)] != 0 || !IsStuffForSlot(stuff, slot) ||
            !stuff->CanBeUsedBy(&m_stats, m_playerLevel))
            continue;
        // A refusal here ends the search instead of trying later slots.
        if (!SetSlotStuff(slot, stuff))
            return;
        PlaySound(slot == 0 ? kArmorSound : kWeaponSound);
        EquipmentSlots::Equip(m_equipment, slot, stuff->GetId());
        Refresh();
        return;
    }
}

void UnitInventoryScreen::PutBack()
{
    const IntrusivePtr<Stuff> held = GetHeldStuff();
    if (!held)
        return;
    // Stuff taken from a slot is written back into that slot's equipment entry; stuff taken from
    // the grid only needs the hand released.
    if (IsSlot(GetPickUpPlace()))
        EquipmentSlots::Equip(m_equipment, GetPickUpPlace(), held->GetId());
    ReleaseHeld();
    Refresh();
}

void UnitInventoryScreen::DropHeldStuff()
{
    if (m_container && DropHeldFrom(*m_container))
        Refresh();
}

void UnitInventoryScreen::OnDropButton()
{
    if (!GetHeldStuff())
        return;
    // While the battle link is active, the drop happens at once with no question asked.
    if (BattleLink::Instance().IsActive())
        DropHeldStuff();
    else
        Ask("Screen.Inventory.DropQuery", [](UnitInventoryScreen& screen) { screen.DropHeldStuff(); });
}

void UnitInventoryScreen::InstallHeldUpgrade()
{
    const IntrusivePtr<Stuff> held = GetHeldStuff();
    // Everything is checked again because this runs after the question is answered. The held stuff
    // leaves the container only when FitUpgrade succeeds on the slot's stuff.
    if (!held || !m_slotTarget || !m_container || !EquipmentSlots::FitUpgrade(*m_slotTarget, *held))
        return;
    (void)m_container->RemoveStuff(held->GetId());
    PlaySound(kUpgradeSound);
    ReleaseHeld();
    Refresh();
}

void UnitInventoryScreen::Sort()
{
    if (!m_container)
        return;
    SortContainer(*m_container);
    // Sorting changes the working copy, so the copy is marked modified.
    m_modified = true;
    Refresh();
}
