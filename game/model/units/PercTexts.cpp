/*
 * Builds the texts shown for perks and for stat changes: a perk's rank in its chain, listings of
 * stat and skill values, a perk's bonuses and the requirements a unit still lacks. Perks are
 * looked up by id in the prototype repository, and every text comes through the language manager.
 * GetPercRequirementText joins the others: the description, then the bonus listing from
 * GetPercBonusText, then the unmet requirements from GetPercInfoText. GetPercInfoText reuses
 * GetStatModifierText for the stats and skills below the perk's needs, and GetPercRank for the
 * required perks.
 */
#include "game/model/units/PercTexts.h"

#include "engine/core/MathUtils.h"
#include "engine/core/StringConversions.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/PrototypeRepository.h"
#include "game/model/units/UnitSkills.h"
#include "game/model/units/UnitStats.h"

#include <cmath>
#include <set>

namespace {

constexpr int kWholeStatCount = 8;

// Adds one listing line: positive values in front of the text, negative ones after it.
void AddModifierLine(std::string& text, const std::string& key, int value, const std::string& valueText, bool coloured)
{
    std::string shown = valueText;
    // The value sits between a colour tag from GameNames and "#{!}". A negative value already
    // carries its minus sign in its text, so only positive values get a sign added.
    if (coloured)
        shown = value > 0 ? GameNames::kGoodColor + std::string("+") + valueText + "#{!}"
                          : GameNames::kBadColor + valueText + "#{!}";
    const std::string line = " - " + LanguageManager::Instance().GetText(key) + ": " + shown + "\n";
    // Each positive line is put in front, so positive lines end up in reverse call order: +2 then
    // +3 shows the +3 line first. Negative lines keep their call order at the end.
    if (value > 0)
        text = line + text;
    else
        text += line;
}

} // namespace

int GetPercRank(uint16_t id)
{
    PrototypeRepository& repository = PrototypeRepository::Instance();
    IntrusivePtr<Perc> perc = repository.FindPerc(id);
    // An unknown id gives 0, which tells it apart from the rank 1 of a known perk that builds on
    // nothing.
    if (!perc)
        return 0;
    int rank = 1;
    // A perk that requires itself, or two that require each other under one name, would make the
    // chain endless: each perk is counted once.
    std::set<uint16_t> seen{id};
    // Each pass steps one rank down the chain, to a required perk with the same name key.
    for (;;)
    {
        IntrusivePtr<Perc> below;
        uint16_t belowId = 0;
        // Only the first required perk that shares the name key is followed. Example: A requires
        // B, B requires C, all with one name key, and C requires none of that key; the rank goes
        // 1, 2, 3 and stops at C.
        for (uint16_t required : perc->GetRequiredPercs())
        {
            IntrusivePtr<Perc> candidate = repository.FindPerc(required);
            if (candidate && candidate->GetNameKey() == perc->GetNameKey())
            {
                below = candidate;
                belowId = required;
                break;
            }
        }
        // The walk stops when there is no predecessor or its id was already counted, so a loop
        // ends with the ranks counted so far.
        if (!below || !seen.insert(belowId).second)
            return rank;
        perc = below;
        ++rank;
    }
}

std::string GetStatModifierText(const UnitStats& stats, bool coloured)
{
    std::string text;
    for (size_t i = 0; i < stats.stats.size(); ++i)
    {
        const float value = stats.stats[i];
        // Zero values are skipped, so a UnitStats filled only in a few entries lists just those
        // entries.
        if (value == 0.0f)
            continue;
        const bool whole = static_cast<int>(i) < kWholeStatCount;
        // Example: a fraction stat of 0.125 becomes floor(12.5 + 0.5) = 13 and reads "13%". A
        // value of 0.004 becomes floor(0.4 + 0.5) = 0 and gets no line from the check below.
        const int shown = whole ? ClampedCast<int>(value) : ClampedCast<int>(std::floor(value * 100.0f + 0.5f));
        if (shown == 0)
            continue;
        const std::string valueText = IntToString(shown) + (whole ? "" : "%");
        AddModifierLine(text, std::string("Stat.") + GameNames::kStats[i], shown, valueText, coloured);
    }
    // Skill lines are added after the stat lines, but positive ones still go in front of
    // everything built so far.
    for (size_t i = 0; i < stats.skills.size(); ++i)
    {
        const int value = stats.skills[i];
        if (value == 0)
            continue;
        AddModifierLine(text, std::string("Stat.skill_") + GameNames::kSkills[i], value, IntToString(value), coloured);
    }
    return text;
}

std::string GetPercBonusText(uint16_t id)
{
    IntrusivePtr<Perc> perc = PrototypeRepository::Instance().FindPerc(id);
    if (!perc)
        return {};
    // The bonuses are copied into an otherwise empty UnitStats, so the shared listing shows only
    // them, coloured.
    UnitStats bonus;
    bonus.stats = perc->GetStatBonuses();
    bonus.skills = perc->GetSkillBonuses();
    return GetStatModifierText(bonus, true);
}

std::string GetPercInfoText(const UnitSkills& skills, uint16_t id, int16_t level, bool hideCost)
{
    PrototypeRepository& repository = PrototypeRepository::Instance();
    IntrusivePtr<Perc> perc = repository.FindPerc(id);
    if (!perc)
        return {};
    const LanguageManager& language = LanguageManager::Instance();
    std::string text;
    // The cost line carries no number. It is left out for implant perks and whenever the caller
    // asks to hide it.
    if (!perc->IsImplantant() && !hideCost)
        text += " - " + language.GetText("Stat.freefeaturescore") + "\n";
    if (level < perc->GetRequiredLevel())
        text += " - " + language.GetText("Stat.level") + " " + IntToString(perc->GetRequiredLevel()) + "\n";
    // Each required perk the unit lacks gets a line, with its rank added when above 1 (for example
    // " x 3"). Required ids the repository does not know are skipped.
    for (uint16_t required : perc->GetRequiredPercs())
    {
        if (skills.HasPerc(required))
            continue;
        IntrusivePtr<Perc> requiredPerc = repository.FindPerc(required);
        if (!requiredPerc)
            continue;
        text += " - " + language.GetText("Stat.feature") + " " + requiredPerc->GetName();
        const int rank = GetPercRank(required);
        if (rank > 1)
            text += " x " + IntToString(rank);
        text += "\n";
    }
    UnitStats have;
    // The unit's stats with its skills applied are the baseline that the perk's requirements are
    // compared with.
    skills.ComputeStatsWithSkills(&have);
    UnitStats missing;
    // Only unmet entries are filled, and with the required value rather than the shortfall. The
    // rest stay 0, and the listing skips them.
    for (size_t i = 0; i < have.stats.size(); ++i)
        if (have.stats[i] < perc->GetRequiredStats()[i])
            missing.stats[i] = perc->GetRequiredStats()[i];
    for (size_t i = 0; i < have.skills.size(); ++i)
    {
        const int16_t required = perc->GetRequiredSkills()[i];
        // -1 marks a skill the perk does not require.
        if (required != -1 && have.skills[i] < required)
            missing.skills[i] = required;
    }
    // The listing is uncoloured here. Its positive required values go in front of its own lines,
    // but still after the perk and level lines.
    return text + GetStatModifierText(missing, false);
}

std::string GetPercRequirementText(const UnitSkills& skills, uint16_t id, int16_t level, bool hideCost, bool withName)
{
    IntrusivePtr<Perc> perc = PrototypeRepository::Instance().FindPerc(id);
    if (!perc)
        return {};
    const LanguageManager& language = LanguageManager::Instance();
    std::string bonus = GetPercBonusText(id);
    // Each section is added only when it has content: a newline, a colour tag, its heading text, a
    // second tag, then the lines.
    if (!bonus.empty())
        bonus = "\n#{!0xFF3388FF}" + language.GetText("Stat.action") + "\n#{!0xFFFFFFFF}" + bonus;
    std::string info = GetPercInfoText(skills, id, level, hideCost);
    if (!info.empty())
        info = "\n#{!0xFFFF4422}" + language.GetText("Stat.required") + "\n#{!0xFFFFFFFF}" + info;
    // The name header appears only with withName; the description always follows.
    const std::string head = withName ? "#{!0xFFFFFF22}" + perc->GetName() + "\n#{!0xFFFFFFFF}" : std::string();
    return head + perc->GetDescription() + bonus + info;
}
