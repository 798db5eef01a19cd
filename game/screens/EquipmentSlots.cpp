/*
 * Looks up the three equipment slots' components by fixed names, then shows pictures in them and
 * applies the shared equipping rules. Find fills three parallel arrays slot by slot from the name
 * tables, so index 0 is the armour slot and 1 and 2 are the weapon slots. Show and SetLooks read
 * those arrays afterwards, so they see only null components until Find has run. MayEquip, Equip
 * and FitUpgrade are static and touch no components.
 */
#include "game/screens/EquipmentSlots.h"

#include "engine/core/Vector3.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/Screen.h"
#include "game/client/ErrorMessage.h"
#include "game/model/items/Stuff.h"
#include "game/model/items/StuffHintText.h"
#include "game/model/prototypes/StuffUpgrade.h"
#include "game/model/units/Unit.h"
#include "game/model/units/UnitStats.h"

namespace {

// The three name tables are indexed by slot number and must keep the same order: armour first,
// then the two weapons.
constexpr const char* kSlotNames[EquipmentSlots::kCount] = {"armorslot", "weaponslot1", "weaponslot2"};
constexpr const char* kFrameNames[EquipmentSlots::kCount] = {"armorframe", "weaponframe1", "weaponframe2"};
constexpr const char* kPlaceholderNames[EquipmentSlots::kCount] = {"armorsloticon", "weaponslot1icon", "weaponslot2icon"};
/// Just in front of the slot's own picture.
const Vector3 kStuffPosition(0.0f, 0.0f, -0.1f);

} // namespace

void EquipmentSlots::Find(const Screen& screen)
{
    for (int slot = 0; slot < kCount; ++slot)
    {
        const size_t at = static_cast<size_t>(slot);
        m_slots[at] = screen.FindComponent(kSlotNames[slot]);
        m_frames[at] = screen.FindComponent(kFrameNames[slot]);
        m_placeholders[at] = screen.FindComponent(kPlaceholderNames[slot]);
    }
}

bool EquipmentSlots::Show(int slot, const IntrusivePtr<Node>& node, const std::string& hint, int layer, uint8_t alpha) const
{
    // Index would map a bad slot to 0, so the range is checked here first; otherwise a bad slot
    // would show in the armour slot.
    if (slot < 0 || slot >= kCount || !m_slots[Index(slot)])
        return false;
    const IntrusivePtr<GUIComponent>& component = m_slots[Index(slot)];
    if (const IntrusivePtr<Node>& sceneNode = component->GetSceneNode())
    {
        // Clearing first means the slot holds only the new node, and a null node leaves it empty.
        sceneNode->RemoveAllChildren();
        if (node)
        {
            node->SetLayer(layer, true);
            node->SetPosition(kStuffPosition, true);
            node->SetAlpha(alpha);
            (void)sceneNode->AddChild(node);
        }
    }
    component->SetHint(node ? hint : std::string());
    if (const IntrusivePtr<GUIComponent>& placeholder = m_placeholders[Index(slot)])
        placeholder->SetVisible(!node);
    return true;
}

void EquipmentSlots::SetLooks(int slot, const char* frameLook, const char* placeholderLook) const
{
    if (slot < 0 || slot >= kCount)
        return;
    if (const IntrusivePtr<GUIComponent>& frame = m_frames[Index(slot)])
        (void)frame->ApplyEventReactionByName(frameLook);
    if (const IntrusivePtr<GUIComponent>& placeholder = m_placeholders[Index(slot)])
        (void)placeholder->ApplyEventReactionByName(placeholderLook);
}

bool EquipmentSlots::MayEquip(const IntrusivePtr<Stuff>& stuff, int slot, const UnitStats& stats, int16_t level, bool explain)
{
    if (!IsStuffForSlot(stuff, slot))
        return false;
    // The explanation is reached only by a stuff that fits the slot but cannot be used; a wrong
    // slot fails silently.
    if (stuff->CanBeUsedBy(&stats, level))
        return true;
    if (explain)
        ShowErrorMessage(GetStuffRequirementText(stuff, &stats, level, nullptr), false, false);
    return false;
}

void EquipmentSlots::Equip(Ids& equipped, int slot, uint64_t id)
{
    if (slot < 0 || slot >= kCount)
        return;
    // Every other slot holding the id is cleared first, so a stuff stands in at most one slot.
    // Example: equipped {5, 7, 0} with Equip(slot 2, id 7) becomes {5, 0, 7}.
    for (uint64_t& other : equipped)
        if (other == id)
            other = 0;
    equipped[static_cast<size_t>(slot)] = id;
}

bool EquipmentSlots::FitUpgrade(Stuff& target, const Stuff& upgrade)
{
    const IntrusivePtr<StuffUpgrade> prototype = StuffPrototypeCast<StuffUpgrade>(upgrade.GetPrototype());
    // A negative upgrade type is refused like a non-upgrade prototype, and the target is left
    // untouched.
    if (!prototype || prototype->GetUpgradeType() < 0)
        return false;
    target.SetInstalledUpgrade(prototype->GetUpgradeType(), prototype->FindInstalledPrototype(target.GetPrototypeId()));
    return true;
}
