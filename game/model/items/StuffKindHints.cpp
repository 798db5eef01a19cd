// The kind-specific middle of an item's hover text: what an armour resists, what a medical kit
// heals, what a weapon does at which distance and which ammunition it takes.
#include "game/model/items/Stuff.h"

#include "engine/core/MathUtils.h"
#include "engine/core/StringConversions.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/names/GameNames.h"
#include "game/model/names/Percent.h"
#include "game/model/prototypes/ImplantantPrototype.h"
#include "game/model/prototypes/OpticPrototype.h"
#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/prototypes/SilencerPrototype.h"
#include "game/model/prototypes/StuffUpgrade.h"
#include "game/model/prototypes/SupplyPrototype.h"
#include "game/model/prototypes/TrapPrototype.h"
#include "game/model/prototypes/WeaponPrototype.h"
#include "game/model/units/SkillPreset.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

// These values are compared with the weapon type and the upgrade type below.
constexpr int kWeaponMine = 10;
constexpr int kUpgradeSilencer = 0;
constexpr int kUpgradeLaser = 4;

// The text of a language key; nothing for an item that names no key.
std::string Text(const std::string& key)
{
    return key.empty() ? std::string() : LanguageManager::Instance().GetText(key);
}

// A damage value as shown: normal and poison damage are amounts, the other kinds fractions.
int ShownDamage(const DamageValues& values, size_t kind)
{
    // Kinds 0 and 5 are shown as whole amounts. Every other kind goes through TruncatedPercent.
    if (kind == 0 || kind == 5)
        return ClampedCast<int>(values[kind]);
    return TruncatedPercent(values[kind]);
}

// One line per damage kind of `kinds` whose shown value is not 0.
std::string DamageLines(const DamageValues& values, std::initializer_list<size_t> kinds)
{
    std::string text;
    for (size_t kind : kinds)
    {
        const int shown = ShownDamage(values, kind);
        if (shown != 0)
            text += FormatText(Text(std::string("hint.") + GameNames::kDamageKinds[kind]), {shown});
    }
    return text;
}

// Supplies and silencers list all six kinds, while weapons list only kinds 3 to 5.
std::string AllDamageLines(const DamageValues& values)
{
    return DamageLines(values, {0, 1, 2, 3, 4, 5});
}

// The decimal text of `low`, followed by "-" and `high` when their texts differ.
std::string RangeText(int low, int high)
{
    std::string text = IntToString(low);
    if (IntToString(high) != text)
    {
        text += '-';
        text += IntToString(high);
    }
    return text;
}

// The weapon hint of a new item of `prototypeId` (a trap's charge, an upgrade carried on its own).
std::string WeaponHintOf(uint16_t prototypeId, const UnitStats* stats, const GameContainer* items)
{
    // The item is built fresh from the prototype id alone, so the hint shows that prototype's
    // values rather than those of any carried item.
    IntrusivePtr<Stuff> weapon = MakeIntrusive<Stuff>();
    weapon->SetPrototype(prototypeId);
    return weapon->GetWeaponHintText(stats, items);
}

} // namespace

std::string Stuff::GetArmorHintText(const UnitStats* /*stats*/) const
{
    DamageValues resistances;
    GetDamageKindResistances(resistances);
    std::string resistText;
    for (size_t kind = 0; kind < resistances.size(); ++kind)
    {
        const int shown = TruncatedPercent(resistances[kind]);
        if (shown != 0)
            resistText += FormatText(Text(std::string("hint.resist_") + GameNames::kDamageKinds[kind]), {shown});
    }
    // Both ends are truncated before comparison. For example, 10% and 25% give "10%-25%", while
    // two ends that truncate to the same percent show once.
    const std::string low = IntToString(TruncatedPercent(GetMinDamageResistance())) + "%";
    const std::string high = IntToString(TruncatedPercent(GetMaxDamageResistance())) + "%";
    const std::string range = low == high ? low : low + "-" + high;
    return FormatText(Text("hint.armor"), {range, resistText});
}

std::string Stuff::GetMedkitHintText(const UnitStats* stats) const
{
    // Healing depends on the using unit's stats, so the shown amount changes with who holds the
    // kit.
    return FormatText(Text("hint.medikit"), {ClampedCast<int>(GetMedkitHealing(stats))});
}

std::string Stuff::GetOpticHintText(const UnitStats* /*stats*/) const
{
    IntrusivePtr<OpticPrototype> optic = StuffPrototypeCast<OpticPrototype>(m_prototype);
    if (!optic)
        return {};
    return FormatText(Text("hint.optic"), {optic->GetViewRadius()});
}

std::string Stuff::GetImplantHintText(const UnitStats* /*stats*/) const
{
    IntrusivePtr<ImplantantPrototype> implant = StuffPrototypeCast<ImplantantPrototype>(m_prototype);
    if (!implant || !implant->GetFeature())
        return {};
    return implant->GetFeature()->GetDescription() + "\n";
}

std::string Stuff::GetSupplyHintText(const UnitStats* /*stats*/, const GameContainer* items) const
{
    IntrusivePtr<SupplyPrototype> supply = StuffPrototypeCast<SupplyPrototype>(m_prototype);
    if (!supply)
        return {};
    // The damage lines are always shown. The weapon list below needs `items`.
    std::string text = AllDamageLines(supply->GetDamageValues());
    if (!items)
        return text;
    std::vector<IntrusivePtr<WeaponPrototype>> weapons;
    // Carried weapons that accept this supply are collected once per prototype, in carrying order,
    // so two copies of one rifle list it only once.
    for (const IntrusivePtr<Stuff>& item : items->GetItems())
    {
        IntrusivePtr<WeaponPrototype> weapon = item ? StuffPrototypeCast<WeaponPrototype>(item->GetPrototype()) : nullptr;
        if (weapon && weapon->AcceptsSupply(m_prototypeId) &&
            std::find(weapons.begin(), weapons.end(), weapon) == weapons.end())
            weapons.push_back(weapon);
    }
    if (weapons.empty())
        return text;
    text += Text("hint.forweapon");
    for (const IntrusivePtr<WeaponPrototype>& weapon : weapons)
        text += weapon->GetCategoryText() + Text(weapon->GetDescription()) + "\n";
    return text;
}

std::string Stuff::GetTrapHintText(const UnitStats* stats, const GameContainer* items) const
{
    IntrusivePtr<TrapPrototype> trap = StuffPrototypeCast<TrapPrototype>(m_prototype);
    if (!trap)
        return {};
    std::string text;
    const int radius = ClampedCast<int>(GetTrapViewRadius(stats));
    // The view radius and detection level are shown only when above 1.
    if (radius > 1)
        text += FormatText(Text("hint.viewradius"), {radius});
    const int level = GetTrapDetectLevel(stats);
    if (level > 1)
        text += FormatText(Text("hint.viewlevel"), {level});
    // A trap with a charge weapon also shows that weapon's full hint.
    if (trap->GetWeapon())
        text += WeaponHintOf(trap->GetWeapon()->GetId(), stats, items);
    return text;
}

std::string Stuff::GetUpgradeHintText(const UnitStats* stats, const GameContainer* items) const
{
    IntrusivePtr<StuffUpgrade> upgrade = StuffPrototypeCast<StuffUpgrade>(m_prototype);
    if (!upgrade)
        return {};
    const std::vector<StuffUpgrade::Fitting>& fittings = upgrade->GetFittings();
    // An upgrade with no fittings returns this fixed red message instead of a hint.
    if (fittings.empty())
        return "#{!0xFFFF0000}Invalid Weapon Upgrade";
    PrototypeRepository& repository = PrototypeRepository::Instance();
    std::string list;
    std::set<std::string> seenNames;
    for (const StuffUpgrade::Fitting& fitting : fittings)
    {
        IntrusivePtr<StuffPrototype> prototype = repository.FindStuff(fitting.first);
        // Fitting targets are shown once per description key, so distinct prototypes that share a
        // description appear once in the comma-separated list.
        if (!prototype || !seenNames.insert(prototype->GetDescription()).second)
            continue;
        if (!list.empty())
            list += ", ";
        list += prototype->GetCategoryText() + Text(prototype->GetDescription());
    }
    std::string text;
    if (!list.empty())
        text = Text("hint.forstuff") + list + "\n";
    // A nonzero free prototype id appends that prototype's weapon hint.
    if (upgrade->GetFreePrototypeId() != 0)
        text += WeaponHintOf(upgrade->GetFreePrototypeId(), stats, items);
    // The silencer's damage values come from the second element of the first fitting only.
    if (upgrade->GetUpgradeType() == kUpgradeSilencer)
        if (IntrusivePtr<SilencerPrototype> silencer =
                StuffPrototypeCast<SilencerPrototype>(repository.FindStuff(fittings.front().second)))
            text += AllDamageLines(silencer->GetDamageValues());
    if (upgrade->GetUpgradeType() == kUpgradeLaser)
        text += Text("hint.laserpointer");
    return text;
}

std::string Stuff::GetWeaponHintText(const UnitStats* stats, const GameContainer* items) const
{
    IntrusivePtr<WeaponPrototype> weapon = StuffPrototypeCast<WeaponPrototype>(m_prototype);
    if (!weapon)
        return {};
    DamageValues damage;
    GetDamageValues(damage, stats);
    const std::string effects = DamageLines(damage, {3, 4, 5});
    const float minDistance = GetMinDistance(stats);
    const float maxDistance = GetMaxDistance(stats);
    // Shown damage is scaled by 1 plus the skill's damage bonus for this unit. For example, a
    // bonus of 0.2 turns near damage of 10 to 15 into 12 to 18.
    const float factor =
        1.0f + SkillPreset::Instance().GetActionBonus(SkillActionDamagePercent, weapon->GetSkillIndex(), stats);
    const float nearMin = static_cast<float>(GetNearMinDamage()) * factor;
    const float nearMax = static_cast<float>(GetNearMaxDamage()) * factor;
    const float farMin = static_cast<float>(GetFarMinDamage()) * factor;
    const float farMax = static_cast<float>(GetFarMaxDamage()) * factor;
    // The headline range spans the lowest of the near and far minimums up to the highest of the
    // near and far maximums.
    const std::string damageText =
        RangeText(ClampedCast<int>(std::min(nearMin, farMin)), ClampedCast<int>(std::max(nearMax, farMax)));
    const int nearDistance = ClampedCast<int>(minDistance);
    const int farDistance = ClampedCast<int>(maxDistance);
    const int radius = ClampedCast<int>(GetWeaponParameter());

    std::string text;
    if (IsSplashWeapon())
    {
        // Mines show only damage, radius and effects. Other splash weapons also show the distance
        // range and the dispersion rounded to the nearest whole number.
        if (weapon->GetWeaponType() == kWeaponMine)
            text = FormatText(Text("hint.trapmine"), {damageText, radius, effects});
        else
            text = FormatText(Text("hint.rocketlauncher"),
                              {damageText, nearDistance, farDistance, radius,
                               ClampedCast<int>(std::floor(GetDispersion(stats) + 0.5f)), effects});
    }
    else
    {
        text = FormatText(Text("hint.weapon_hint_title"), {damageText, RangeText(nearDistance, farDistance)});
        const int nearHit = TruncatedPercent(GetHitChance(minDistance, stats));
        // The near and far detail lines appear only when the two distances differ once converted
        // to int. Otherwise the short line carries the hit chance alone.
        if (nearDistance != farDistance)
            text += FormatText(Text("hint.weapon_hint_damagelong"),
                               {ClampedCast<int>(nearMin), ClampedCast<int>(nearMax), nearHit,
                                ClampedCast<int>(farMin), ClampedCast<int>(farMax),
                                TruncatedPercent(GetHitChance(maxDistance, stats)), effects});
        else
            text += FormatText(Text("hint.weapon_hint_damageshort"), {nearHit, effects});
    }

    const std::vector<uint16_t>& supplies = weapon->GetSupplyList();
    if (!supplies.empty())
    {
        PrototypeRepository& repository = PrototypeRepository::Instance();
        std::vector<uint16_t> found;
        // Carried supplies this weapon accepts are listed once per prototype id, in carrying
        // order.
        if (items)
            for (const IntrusivePtr<Stuff>& item : items->GetItems())
                if (item && item->GetKind() == StuffKindSupply && weapon->AcceptsSupply(item->GetPrototypeId()) &&
                    std::find(found.begin(), found.end(), item->GetPrototypeId()) == found.end())
                    found.push_back(item->GetPrototypeId());
        std::string ammo;
        for (uint16_t id : found)
            if (IntrusivePtr<StuffPrototype> supply = repository.FindStuff(id))
                ammo += Text("hint.ammo") + supply->GetPictogram() + Text(supply->GetDescription()) + "\n";
        // If nothing usable is carried, because `items` is null or has no match or no lookup
        // succeeds, the pictograms of every accepted supply follow the require text instead.
        if (ammo.empty())
        {
            ammo = Text("hint.ammorequire");
            for (uint16_t id : supplies)
                if (IntrusivePtr<StuffPrototype> supply = repository.FindStuff(id))
                    ammo += supply->GetPictogram();
            ammo += "\n";
        }
        text += ammo;
    }

    std::string builtIn;
    for (int slot = 0; slot < kUpgradeSlotCount; ++slot)
        if (GetUpgrade(slot) != 0)
            builtIn += Text(std::string("hint.buildin_") + GameNames::kUpgradeKinds[static_cast<size_t>(slot)]);
    if (!builtIn.empty())
        text += Text("hint.buildin") + builtIn;
    return text;
}
