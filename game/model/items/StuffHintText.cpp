/*
 * Builds an item's hover text out of localised templates filled by FormatText. First comes a
 * heading with the category and the coloured, modified name. With `full`, a requirement block and
 * the action point cost follow. Then comes the kind-specific part produced by the item's own hint
 * methods, and with `full` the stack count, weight and wear close it. GetStuffHintText calls
 * GetStuffRequirementText only inside the full block and only when stats are given. Both functions
 * return empty for a null item or one lacking a prototype, and most lines with a zero value are
 * left out.
 */
#include "game/model/items/StuffHintText.h"

#include "engine/core/StringConversions.h"
#include "engine/core/TextFormat.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/items/GameContainer.h"
#include "game/model/items/Stuff.h"
#include "game/model/names/GameNames.h"
#include "game/model/units/UnitStats.h"

namespace {

// The text of a language key; nothing for an item that names no key.
std::string Text(const std::string& key)
{
    return key.empty() ? std::string() : LanguageManager::Instance().GetText(key);
}

// Picks the item's own hint method by kind. Any kind not listed here adds nothing to the hover
// text.
std::string KindText(const Stuff& item, const UnitStats* stats, const GameContainer* items)
{
    switch (item.GetKind())
    {
    case StuffKindArmor:
        return item.GetArmorHintText(stats);
    case StuffKindWeapon:
        return item.GetWeaponHintText(stats, items);
    case StuffKindMedkit:
        return item.GetMedkitHintText(stats);
    case StuffKindTrap:
        return item.GetTrapHintText(stats, items);
    case StuffKindSupply:
        return item.GetSupplyHintText(stats, items);
    case StuffKindOptic:
        return item.GetOpticHintText(stats);
    case StuffKindImplantant:
        return item.GetImplantHintText(stats);
    case StuffKindUpgrade:
        return item.GetUpgradeHintText(stats, items);
    default:
        return {};
    }
}

} // namespace

std::string GetStuffRequirementText(const IntrusivePtr<Stuff>& item, const UnitStats* stats, int level,
                                    const GameContainer* items)
{
    // GetPrototype is dereferenced below, so an item without one gets no requirement text.
    if (!item || !item->GetPrototype())
        return {};
    std::string lines;
    const int requiredLevel = item->GetRequiredLevel();
    // A level of 0 turns the level check off. Otherwise, for example, level 3 against a required
    // level 5 adds the level line with 5 filled in.
    if (level != 0 && level < requiredLevel)
        lines += FormatText(Text("Screen.Inventory.ErrorRequiredLevel"), {requiredLevel});
    const int skill = item->GetPrototype()->GetSkillIndex();
    // The skill index must fall inside the skill name table before it names the language key and
    // indexes stats->skills. Without stats the skill check is skipped.
    if (skill >= 0 && skill < static_cast<int>(GameNames::kSkills.size()) && stats)
    {
        const int required = item->GetRequiredSkillValue();
        if (stats->skills[static_cast<size_t>(skill)] < required)
        {
            const std::string name = Text(std::string("Stat.skill_") + GameNames::kSkills[static_cast<size_t>(skill)]);
            // A required value of 0 or less is filled in as an empty string rather than a number.
            const std::string value = required > 0 ? IntToString(required) : std::string();
            lines += FormatText(Text("Screen.Inventory.ErrorRequiredSkill"), {name, value});
        }
    }
    // The ammunition line appears only for a weapon that needs ammo when `items` is given and
    // holds nothing FindAmmoFor accepts.
    if (items && item->GetKind() == StuffKindWeapon && item->NeedsAmmo() && !items->FindAmmoFor(item))
        lines += Text("Screen.Inventory.ErrorRequiredAmmo");
    if (lines.empty())
        return {};
    // The heading is added only when at least one requirement line was produced, so an item with
    // nothing missing yields an empty string.
    return Text("Screen.Inventory.ErrorRequired") + lines + "\n";
}

std::string GetStuffHintText(const IntrusivePtr<Stuff>& item, const UnitStats* stats, int level,
                             const GameContainer* items, bool full)
{
    if (!item || !item->GetPrototype())
        return {};
    const StuffPrototype& prototype = *item->GetPrototype();
    std::string text;
    // Only kinds whose enum values lie from armour to upgrade get a category prefix, so this check
    // depends on that enum order.
    if (prototype.GetKind() >= StuffKindArmor && prototype.GetKind() <= StuffKindUpgrade)
        text += prototype.GetCategoryText();
    // Special items show their description without the modification words.
    const std::string prefix = prototype.IsSpecial() ? std::string() : item->GetModificationText();
    // The name colour is cast to int32_t before conversion, so the colour is written into the
    // markup as a signed decimal.
    text += "#{!0xFF000000}#[@1]#[!" + IntToString(static_cast<int32_t>(item->GetNameColour())) + "]" + prefix +
            Text(prototype.GetDescription()) + "\n";
    if (full)
    {
        // Requirements are checked only with stats. Without stats, the level and ammunition checks
        // inside GetStuffRequirementText are skipped as well.
        if (stats)
            text += GetStuffRequirementText(item, stats, level, items);
        const int cost = item->GetActionPointCost();
        if (cost != 0)
        {
            std::string points;
            // The cost is shown both as a number and as one pictogram per point, so a cost of 3
            // gives three "#{ap}" marks.
            for (int i = 0; i < cost; ++i)
                points += "#{ap}";
            text += FormatText(Text("hint.usingcost"), {cost, points});
        }
    }
    text += KindText(*item, stats, items);
    if (full)
    {
        // The counter line is shown only for stackable prototypes, those whose prototype count is
        // above 1, and only when the item's own count is nonzero.
        if (item->GetCount() != 0 && prototype.GetCount() > 1)
            text += FormatText(Text("hint.counter"), {item->GetCount()});
        const int weight = item->GetWeight();
        if (weight != 0)
            text += FormatText(Text("hint.weight"), {weight});
        if (item->HasAttrition())
            text += FormatText(Text("hint.attrition"), {item->GetAttrition(), item->GetMaxAttrition()});
    }
    return text;
}
