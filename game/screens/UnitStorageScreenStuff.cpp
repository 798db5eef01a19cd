// The storage screen's stuff handling: slots, the hand, equipping, upgrades, moves between the
// backpack and the storage, dropping and sorting, all on the working copies.
#include "game/screens/UnitStorageScreen.h"

#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/ListBox.h"
#include "engine/presentation/gui/ListBoxItem.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/client/ErrorMessage.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/units/Unit.h"
#include "game/screens/ConfirmQuestion.h"

#include <string>

namespace {

// Putting a stuff on slot 0 plays the armour sound and on any other slot the weapon sound; the
// upgrade sound plays once an upgrade is fitted.
constexpr const char* kArmorSound = "/sound/usearmor.ogg";
constexpr const char* kWeaponSound = "/sound/useweapon.ogg";
constexpr const char* kUpgradeSound = "/sound/upgradestuff.ogg";
/// The storage is always editable: its slots' stuff is never dimmed.
constexpr uint8_t kStuffAlpha = 255;

// Looks up the translated text for `key` in the language manager.
[[nodiscard]] std::string Text(const std::string& key)
{
    return LanguageManager::Instance().GetText(key);
}

} // namespace

// Only a pick-up from the storage grid maps to the storage. The backpack grid and the slot places
// 2..4 all map to the backpack, because slotted stuff lives in the backpack container: a pick-up
// from place 3 gives m_containers[0].
GameContainer& UnitStorageScreen::HeldSource() const
{
    return *m_containers[GetPickUpPlace() == kStoragePlace ? kStoragePlace : kInventoryPlace];
}

bool UnitStorageScreen::SetSlotStuff(int slot, const IntrusivePtr<Stuff>& stuff)
{
    // A slot outside 0..kSlotCount-1 is refused. A null stuff skips the MayEquip check, so a slot
    // can always be cleared.
    if (slot < 0 || slot >= kSlotCount || (stuff && !EquipmentSlots::MayEquip(stuff, slot, m_stats, m_playerLevel, Find())))
        return false;
    const GameContainer* inventory = m_containers[kInventoryPlace].Get();
    // The node and hint are built against the backpack, where slotted stuff lives. A null stuff
    // shows an empty node with an empty hint; the result is whatever m_slots.Show returns.
    return m_slots.Show(slot, stuff ? BuildStuffNode(stuff, *inventory) : nullptr,
                        stuff ? GetStuffHintText(stuff, &m_stats, m_playerLevel, inventory, true) : std::string(), GetLayer(),
                        kStuffAlpha);
}

void UnitStorageScreen::SetHeldStuff(const IntrusivePtr<Stuff>& stuff)
{
    RemoveDragIcon(!stuff);
    const GameContainer* inventory = m_containers[kInventoryPlace].Get();
    // Taken from the storage into a full backpack, a stuff only takes the place of another.
    const bool backpackClosed = GetPickUpPlace() == kStoragePlace && inventory && !inventory->HasRoom();
    if (stuff)
        ShowDragIcon(*stuff, &m_stats, m_playerLevel, GetLayer() + 1);
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const size_t at = static_cast<size_t>(slot);
        // The stuff now equipped in this slot, looked up in the backpack by its id; id 0 means an
        // empty slot.
        const IntrusivePtr<Stuff> target = m_equipment[at] != 0 && inventory ? inventory->FindStuff(m_equipment[at]) : nullptr;
        bool highlight = false;
        // A slot lights up when its stuff takes the held stuff as an upgrade, or when the held
        // stuff fits the slot and the unit may use it. The exception is a full backpack with an
        // empty slot, where nothing would leave the backpack to make room: a storage sword over an
        // empty weapon slot with a full backpack gets "ondisable".
        if (stuff)
            highlight = (target && target->CanInstallUpgrade(stuff)) ||
                        (IsStuffForSlot(stuff, slot) && stuff->CanBeUsedBy(&m_stats, m_playerLevel) &&
                         !(backpackClosed && !target));
        m_slots.SetLooks(slot, !stuff ? "onenable" : highlight ? "highlight" : "ondisable", highlight ? "highlight" : "create");
    }
    // The drop button is enabled only while something is in the hand.
    if (m_dropButton)
        m_dropButton->SetEnabled(static_cast<bool>(stuff));
}

void UnitStorageScreen::OnCellAction(int place, int index)
{
    // Without a backpack copy no unit is shown, and every click is ignored.
    if (!m_containers[kInventoryPlace])
        return;
    // With a stuff in the hand, a click puts it down. A click on anything but a slot or grid keeps
    // it in the hand.
    if (GetHeldStuff())
    {
        if (IsSlotPlace(place))
            PutHeldOnSlot(place - kFirstSlotPlace);
        else if (IsGridPlace(place))
            PutHeldOnGrid(place, index);
        return;
    }
    // Without a stuff in the hand, a click picks up. A slot gives its equipped id looked up in the
    // backpack; a grid item's id is the stuff id in that side's container.
    IntrusivePtr<Stuff> stuff;
    if (IsSlotPlace(place))
    {
        const uint64_t id = m_equipment[static_cast<size_t>(place - kFirstSlotPlace)];
        stuff = id != 0 ? m_containers[kInventoryPlace]->FindStuff(id) : nullptr;
    }
    else if (IsGridPlace(place))
    {
        const IntrusivePtr<ListBoxItem> item = m_grids[static_cast<size_t>(place)] ? m_grids[static_cast<size_t>(place)]->GetItem(index) : nullptr;
        stuff = item ? m_containers[static_cast<size_t>(place)]->FindStuff(static_cast<uint64_t>(item->GetId())) : nullptr;
    }
    if (!stuff)
        return;
    Hold(stuff, place, index);
    // Picking from a slot empties the slot at once and counts as a change; PutBack equips it again
    // from the remembered place.
    if (IsSlotPlace(place))
    {
        (void)SetSlotStuff(place - kFirstSlotPlace, nullptr);
        m_equipment[static_cast<size_t>(place - kFirstSlotPlace)] = 0;
        m_modified = true;
    }
    SetHeldStuff(stuff);
    Refresh();
}

void UnitStorageScreen::PutHeldOnSlot(int slot)
{
    const IntrusivePtr<Stuff> held = GetHeldStuff();
    GameContainer& inventory = *m_containers[kInventoryPlace];
    GameContainer& storage = *m_containers[kStoragePlace];
    const int place = slot + kFirstSlotPlace;
    const uint64_t id = m_equipment[static_cast<size_t>(slot)];
    // Kept in a member so that InstallHeldUpgrade can still reach the slot's stuff after the
    // question is answered. A stuff taken from this very slot is not its own target.
    m_slotTarget = id != 0 && place != GetPickUpPlace() ? inventory.FindStuff(id) : nullptr;
    const bool fromStorage = GetPickUpPlace() == kStoragePlace;
    // From the storage into a full backpack only a swap can work. With an empty slot nothing
    // happens, and the stuff stays in the hand.
    if (fromStorage && !inventory.HasRoom() && !m_slotTarget)
        return;
    // Dropping a stuff back on the slot it already fills is a put-back.
    if (m_slotTarget == held)
    {
        PutBack();
        return;
    }
    if (held->GetKind() == StuffKindUpgrade && m_slotTarget)
    {
        // The stuff stays in the hand until the question is answered.
        if (!m_slotTarget->CanInstallUpgrade(held))
            ShowErrorMessage(Text("Screen.Inventory.UpgradeError"), false, false);
        else
            AskConfirmation(Text("Screen.Inventory.UpgradeQuery"), [] {
                // The screen is looked up again when the answer comes, so the callback holds no
                // pointer to it.
                if (UnitStorageScreen* screen = Find())
                    screen->InstallHeldUpgrade();
            });
        return;
    }
    // A refused stuff (wrong slot, or the unit cannot use it) leaves the hand, the containers and
    // the slot unchanged.
    if (!SetSlotStuff(slot, held))
        return;
    m_modified = true;
    const IntrusivePtr<Stuff> displaced = m_slotTarget;
    if (fromStorage)
    {
        // Into the backpack; what stood in the slot goes where the new stuff came from.
        (void)storage.RemoveStuff(held->GetId());
        inventory.AddStuff(held, -1);
        if (displaced)
        {
            (void)inventory.RemoveStuff(displaced->GetId());
            // The displaced stuff takes the storage index the held stuff was picked from.
            storage.AddStuff(displaced, GetPickUpIndex());
        }
    }
    EquipmentSlots::Equip(m_equipment, slot, held->GetId());
    // A swap: what stood in the slot is in the hand now (or nothing).
    Hold(displaced, GetPickUpPlace(), GetPickUpIndex());
    SetHeldStuff(displaced);
    PlaySound(slot == 0 ? kArmorSound : kWeaponSound);
    Refresh();
}

// Three cases. A move within the backpack only reorders it. A move into a full other container
// swaps with the stuff at `index`. Anything else, including storage to storage, is removed and
// re-added at `index`. A slotted stuff dropped on the backpack grid stays unequipped, since its
// slot was emptied at pick-up.
void UnitStorageScreen::PutHeldOnGrid(int side, int index)
{
    const IntrusivePtr<Stuff> held = GetHeldStuff();
    GameContainer& source = HeldSource();
    GameContainer& target = *m_containers[static_cast<size_t>(side)];
    if (&source == &target && side == kInventoryPlace)
        (void)target.MoveStuff(held->GetId(), index);
    else if (!target.HasRoom() && &source != &target)
    {
        // No stuff under the cursor (index -1 or an empty cell) means no swap partner, so the held
        // stuff stays in the hand. For example, dropping on storage cell 5 of a full storage sends
        // cell 5's stuff to the backpack at the held stuff's old index.
        const IntrusivePtr<Stuff> other = index >= 0 ? target.GetAt(index) : nullptr;
        if (!other)
            return;
        (void)target.RemoveStuff(other->GetId());
        (void)source.RemoveStuff(held->GetId());
        target.AddStuff(held, index);
        source.AddStuff(other, GetPickUpIndex());
    }
    else
    {
        (void)source.RemoveStuff(held->GetId());
        target.AddStuff(held, index);
    }
    ReleaseHeld();
    Refresh();
}

void UnitStorageScreen::OnRightClick(int place, int index)
{
    // A right click does nothing while something is in the hand.
    if (GetHeldStuff() || !m_containers[kInventoryPlace])
        return;
    if (IsSlotPlace(place))
    {
        // On a slot, a right click only unequips; the stuff stays in the backpack.
        uint64_t& id = m_equipment[static_cast<size_t>(place - kFirstSlotPlace)];
        if (id == 0)
            return;
        (void)SetSlotStuff(place - kFirstSlotPlace, nullptr);
        id = 0;
        m_modified = true;
        PlaySound(kPutSound);
        Refresh();
        return;
    }
    if (!IsGridPlace(place) || !m_grids[static_cast<size_t>(place)])
        return;
    const IntrusivePtr<ListBoxItem> item = m_grids[static_cast<size_t>(place)]->GetItem(index);
    GameContainer& source = *m_containers[static_cast<size_t>(place)];
    // `1 - place` maps the backpack and the storage to each other; the stuff is appended at the
    // end of the other container when it has room.
    GameContainer& target = *m_containers[static_cast<size_t>(1 - place)];
    const IntrusivePtr<Stuff> stuff = item ? source.FindStuff(static_cast<uint64_t>(item->GetId())) : nullptr;
    if (!stuff || !target.HasRoom())
        return;
    (void)source.RemoveStuff(stuff->GetId());
    target.AddStuff(stuff, -1);
    PlaySound(kPutSound);
    Refresh();
}

// A grid pick-up is only taken out of its container when PutHeldOnGrid puts it down, so releasing
// the hand is enough. A slot pick-up is equipped again by its id.
void UnitStorageScreen::PutBack()
{
    const IntrusivePtr<Stuff> held = GetHeldStuff();
    if (!held)
        return;
    if (IsSlotPlace(GetPickUpPlace()))
        EquipmentSlots::Equip(m_equipment, GetPickUpPlace() - kFirstSlotPlace, held->GetId());
    ReleaseHeld();
    Refresh();
}

void UnitStorageScreen::OnDropButton()
{
    if (!GetHeldStuff())
        return;
    // The answer callback finds the screen anew; it does nothing when no storage screen stands.
    AskConfirmation(Text("Screen.Inventory.DropQuery"), [] {
        if (UnitStorageScreen* screen = Find())
            screen->DropHeldStuff();
    });
}

void UnitStorageScreen::DropHeldStuff()
{
    if (!GetHeldStuff() || !m_containers[kInventoryPlace])
        return;
    m_modified = true;
    RemoveDragIcon(false);
    (void)DropHeldFrom(HeldSource());
    Refresh();
}

void UnitStorageScreen::InstallHeldUpgrade()
{
    const IntrusivePtr<Stuff> held = GetHeldStuff();
    // Everything is checked again, since the hand or the slot may have changed while the question
    // was open. The upgrade leaves its container only when FitUpgrade succeeded, so it is used up.
    if (!held || !m_slotTarget || !m_containers[kInventoryPlace] || !EquipmentSlots::FitUpgrade(*m_slotTarget, *held))
        return;
    (void)HeldSource().RemoveStuff(held->GetId());
    m_modified = true;
    PlaySound(kUpgradeSound);
    ReleaseHeld();
    Refresh();
}

void UnitStorageScreen::Sort(int side)
{
    if (!IsGridPlace(side) || !m_containers[static_cast<size_t>(side)])
        return;
    SortContainer(*m_containers[static_cast<size_t>(side)]);
    // This counts as a change even when the order was already sorted.
    m_modified = true;
    Refresh();
}

void UnitStorageScreen::MoveAll(int side)
{
    if (!IsGridPlace(side) || !m_containers[kInventoryPlace])
        return;
    // A stuff in the hand goes back first: moved away under the hand it would be put down twice.
    PutBack();
    GameContainer& source = *m_containers[side != kInventoryPlace ? kStoragePlace : kInventoryPlace];
    GameContainer& target = *m_containers[side != kInventoryPlace ? kInventoryPlace : kStoragePlace];
    // Each round moves the current first stuff to the end of the target; the stuff is added before
    // it is removed. A storage of 10 with room for 3 in the backpack moves 3. A change is only
    // marked when at least one stuff moves.
    while (source.GetCount() > 0 && target.HasRoom())
    {
        m_modified = true;
        const IntrusivePtr<Stuff> first = source.GetAt(0);
        target.AddStuff(first, -1);
        (void)source.RemoveStuff(first->GetId());
    }
    Refresh();
}
