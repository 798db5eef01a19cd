/*
 * Reads and writes a unit's wire record and works out what the unit shows: its skill hover text
 * and the look of its equipped items. Equipped items are held only as ids. The look functions
 * resolve those ids through a GameContainer and turn them into prototype ids and upgrades in a
 * UnitLook. IsStuffForSlot and ClearStaleEquippedIds check the ids against the container, and
 * CreateStuffPreview builds the same look from a prototype id alone. The skills object is made in
 * the constructor and kept for the unit's life.
 */
#include "game/model/units/Unit.h"

#include "engine/core/BaseFile.h"
#include "engine/core/StringConversions.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/StuffUpgrade.h"
#include "game/model/units/UnitStats.h"

namespace {

// The item that stands for a weapon in hand: a weapon itself, or a new item of the weapon that a
// sword upgrade is on its own; null for anything else.
IntrusivePtr<Stuff> WeaponInHand(const IntrusivePtr<Stuff>& item)
{
    if (!item || !item->GetPrototype())
        return nullptr;
    if (item->GetPrototype()->GetKind() == StuffKindWeapon)
        return item;
    IntrusivePtr<StuffUpgrade> upgrade = StuffPrototypeCast<StuffUpgrade>(item->GetPrototype());
    // An upgrade without a free prototype id, or an item that is neither a weapon nor an upgrade,
    // shows no weapon.
    if (!upgrade || upgrade->GetFreePrototypeId() == 0)
        return nullptr;
    // The returned item is a new one, so the look takes the upgrade slots of a fresh item of that
    // prototype, not those of the upgrade item.
    IntrusivePtr<Stuff> weapon = MakeIntrusive<Stuff>();
    weapon->SetPrototype(upgrade->GetFreePrototypeId());
    return weapon;
}

void SetWeapon(UnitLook& look, const IntrusivePtr<Stuff>& weapon)
{
    if (!weapon)
        return;
    look.weapon = weapon->GetPrototypeId();
    // Each upgrade slot of the look is copied from the weapon's slot of the same index.
    for (int slot = 0; slot < static_cast<int>(look.upgrades.size()); ++slot)
        look.upgrades[static_cast<size_t>(slot)] = weapon->GetUpgrade(slot);
}

} // namespace

Unit::Unit(uint64_t id, uint64_t ownerId) : m_id(id), m_ownerId(ownerId), m_skills(MakeIntrusive<UnitSkills>())
{
}

void Unit::Read(BaseFile& stream)
{
    // Read mirrors Write field by field, so the order must stay the same on both sides.
    stream >> m_id >> m_ownerId >> m_name;
    for (uint64_t& id : m_equipped)
        stream >> id;
    m_face.Read(stream);
    uint8_t detailsOmitted = 1;
    stream >> detailsOmitted;
    if (detailsOmitted != 0)
        return;
    stream >> m_freeFeaturePoints >> m_freeSkillPoints;
    m_skills->Read(stream);
}

void Unit::Write(BaseFile& stream, bool withDetails) const
{
    stream << m_id << m_ownerId << m_name;
    for (uint64_t id : m_equipped)
        stream << id;
    m_face.Write(stream);
    // A 0 byte marks a record with details, matching the check in Read.
    stream << static_cast<uint8_t>(withDetails ? 0 : 1);
    if (!withDetails)
        return;
    stream << m_freeFeaturePoints << m_freeSkillPoints;
    m_skills->Write(stream);
}

uint64_t Unit::GetEquippedId(int slot) const
{
    return slot >= 0 && slot < kEquipmentSlotCount ? m_equipped[static_cast<size_t>(slot)] : 0;
}

void Unit::SetEquippedId(int slot, uint64_t id)
{
    if (slot >= 0 && slot < kEquipmentSlotCount)
        m_equipped[static_cast<size_t>(slot)] = id;
}

std::string Unit::GetHintText() const
{
    const LanguageManager& language = LanguageManager::Instance();
    std::string text = FormatText(language.GetText("hint.unithintheader2"), {m_name});
    UnitStats stats;
    // The listed values come from the stats with skills applied, not from the raw skill record.
    m_skills->ComputeStatsWithSkills(&stats);
    for (size_t i = 0; i < stats.skills.size(); ++i)
    {
        if (stats.skills[i] <= 0)
            continue;
        const std::string name = GameNames::kSkills[i];
        // Each line starts with a "#{s_<skill>}" tag, then the skill's text and value.
        text += "\n#{s_" + name + "}" + language.GetText("Stat.skill_" + name) + ": " + IntToString(stats.skills[i]);
    }
    return text;
}

UnitLook Unit::GetEquippedStuff(const GameContainer& container) const
{
    return GetEquippedStuff(m_equipped, container);
}

UnitLook Unit::GetEquippedStuff(const std::array<uint64_t, 3>& equipped, const GameContainer& container)
{
    UnitLook look;
    // Slot 0 gives the armour's prototype id without a kind check, and slot 1 goes through
    // WeaponInHand. Slot 2 does not affect the look.
    if (equipped[0] != 0)
        if (IntrusivePtr<Stuff> armor = container.FindStuff(equipped[0]))
            look.armor = armor->GetPrototypeId();
    if (equipped[1] != 0)
        SetWeapon(look, WeaponInHand(container.FindStuff(equipped[1])));
    return look;
}

void ClearStaleEquippedIds(std::array<uint64_t, 3>& equipped, const GameContainer& container)
{
    for (size_t slot = 0; slot < equipped.size(); ++slot)
        if (equipped[slot] != 0 && !IsStuffForSlot(container.FindStuff(equipped[slot]), static_cast<int>(slot)))
            equipped[slot] = 0;
}

bool IsStuffForSlot(const IntrusivePtr<Stuff>& stuff, int slot)
{
    if (!stuff || !stuff->GetPrototype())
        return false;
    const int kind = stuff->GetPrototype()->GetKind();
    if (slot == 0)
        return kind == StuffKindArmor;
    if (slot != 1 && slot != 2)
        return false;
    if (kind == StuffKindWeapon)
        return true;
    IntrusivePtr<StuffUpgrade> upgrade = StuffPrototypeCast<StuffUpgrade>(stuff->GetPrototype());
    // The only upgrade accepted is one of type 3 with a free prototype id, while WeaponInHand
    // checks only the free prototype id.
    return upgrade && upgrade->GetUpgradeType() == 3 && upgrade->GetFreePrototypeId() != 0;
}

UnitLook CreateStuffPreview(uint16_t stuffPrototypeId, uint16_t armorPrototypeId)
{
    UnitLook look;
    // The armour is set even when the item is missing or unknown, so the preview still shows it.
    look.armor = armorPrototypeId;
    if (stuffPrototypeId == 0)
        return look;
    IntrusivePtr<StuffPrototype> prototype = PrototypeRepository::Instance().FindStuff(stuffPrototypeId);
    if (!prototype)
        return look;
    // A fresh item of the prototype takes the same path as an equipped weapon.
    IntrusivePtr<Stuff> item = MakeIntrusive<Stuff>();
    item->SetPrototype(stuffPrototypeId);
    SetWeapon(look, WeaponInHand(item));
    return look;
}
