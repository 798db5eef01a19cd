/*
 * Holds, for each skill, what one skill point adds to each action stat and the unit level from
 * which the skill can be raised. The values are read from an XML file when the singleton is first
 * made. Load resets the tables first, so a failed or partial read leaves the defaults for whatever
 * the file does not set. Every accessor checks its indexes and answers 0 (or level 1) outside the
 * tables, so callers may pass -1 for no skill. GetSkillHintText turns the per-point values into
 * hover lines, scaled by a unit's points when those are given.
 */
#include "game/model/units/SkillPreset.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtils.h"
#include "engine/core/StringConversions.h"
#include "engine/core/TextFormat.h"
#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"
#include "engine/presentation/text/LanguageManager.h"
#include "game/model/names/GameNames.h"
#include "game/model/prototypes/PrototypeFile.h"
#include "game/model/units/UnitStats.h"

#include <cmath>

namespace {

bool IsSkill(int skill)
{
    return skill >= 0 && skill < SkillPreset::kSkillCount;
}

bool IsAction(int action)
{
    return action >= 0 && action < SkillPreset::kActionCount;
}

} // namespace

SkillPreset::SkillPreset()
{
    Load(GameNames::kSkillActionFile);
}

void SkillPreset::Reset()
{
    for (auto& values : m_values)
        values.fill(0.0f);
    // Level 1 is the default, so a skill the file leaves out can be raised from the first level.
    m_enabledFromLevel.fill(1);
}

void SkillPreset::Load(const std::string& fileName)
{
    Reset();
    IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fileName);
    IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    const std::vector<XMLElement::Child>* top = root ? &root->GetChildren() : nullptr;
    // Only the root's first child is read, and it must be named "skills"; anything after it is
    // ignored.
    if (!top || top->empty() || top->front().name != "skills")
    {
        *GetLog() << LogLevel::Error << "Skill preset is corrupt." << LogEnd();
        return;
    }
    for (const XMLElement::Child& child : top->front().element->GetChildren())
    {
        // Each child is matched against every skill name. A child that matches none is skipped,
        // and a skill listed twice keeps the values read last.
        for (int skill = 0; skill < kSkillCount; ++skill)
        {
            if (child.name != std::string("skill_") + GameNames::kSkills[static_cast<size_t>(skill)])
                continue;
            for (const XMLElement::Child& value : child.element->GetChildren())
            {
                // The field, such as "skill_<name>/<value name>", names the value for
                // LimitFileValue and FileFloat.
                const std::string field = child.name + "/" + value.name;
                if (value.name == "enabledfromlevel")
                    m_enabledFromLevel[static_cast<size_t>(skill)] = LimitFileValue(
                        fileName, field, StringToInt(value.element->GetText()), kMinEnabledLevel, kMaxEnabledLevel);
                // Child names found in the action stat table set that action's per-point value for
                // the skill; other names are ignored.
                const int action = GameNames::Find(GameNames::kSkillActionStats, value.name);
                if (action >= 0)
                    m_values[static_cast<size_t>(skill)][static_cast<size_t>(action)] =
                        FileFloat(fileName, field, value.element->GetText());
            }
        }
    }
}

int SkillPreset::GetUnitSkillValue(int skill, const UnitStats* stats)
{
    if (!IsSkill(skill) || !stats)
        return 0;
    const int value = stats->skills[static_cast<size_t>(skill)];
    // A negative skill value counts as 0, so it never enters a bonus.
    return value < 0 ? 0 : value;
}

float SkillPreset::GetActionBonus(int action, int skill, const UnitStats* stats) const
{
    if (!IsAction(action) || !IsSkill(skill))
        return 0.0f;
    // Example: a skill value of 4 with a per-point bonus of 0.5 gives 2.0.
    return static_cast<float>(GetUnitSkillValue(skill, stats)) * GetValue(skill, action);
}

int SkillPreset::GetMaxSkillValue(int skill, int level) const
{
    const int enabled = GetEnabledFromLevel(skill);
    // Example: a skill raised from level 3 at unit level 7 gives (7 - 3) * 2 = 8, and at level 3
    // itself gives 0. The 64-bit product and ClampedCast keep large levels from overflowing int.
    return level < enabled ? 0 : ClampedCast<int>((static_cast<int64_t>(level) - enabled) * 2);
}

float SkillPreset::GetValue(int skill, int action) const
{
    if (!IsSkill(skill) || !IsAction(action))
        return 0.0f;
    return m_values[static_cast<size_t>(skill)][static_cast<size_t>(action)];
}

int SkillPreset::GetEnabledFromLevel(int skill) const
{
    return IsSkill(skill) ? m_enabledFromLevel[static_cast<size_t>(skill)] : 1;
}

bool SkillPreset::IsFractionAction(int action)
{
    return action == SkillActionAccuracy || action == SkillActionDamagePercent ||
           action == SkillActionCriticalChance || action == SkillActionCriticalPower || action == SkillActionPower;
}

std::string GetSkillHintText(int skill, const UnitStats* stats, bool locked)
{
    const SkillPreset& preset = SkillPreset::Instance();
    const LanguageManager& language = LanguageManager::Instance();
    const int points = stats ? SkillPreset::GetUnitSkillValue(skill, stats) : 0;
    std::string text;
    // The lead line appears when no unit is given, the unit has no points, or the skill is locked.
    if (!stats || points == 0 || locked)
        text = language.GetText("emptyskill.improves");
    for (int action = 0; action < SkillPreset::kActionCount; ++action)
    {
        const float value = preset.GetValue(skill, action);
        // A per-point value within 0.00001 of zero counts as an action this skill does not
        // improve, and it gets no line.
        if (std::fabs(value) <= 0.00001f)
            continue;
        const std::string name = GameNames::kSkillActionStats[static_cast<size_t>(action)];
        // Example: a fraction action with a per-point 0.02 becomes 2, and with 5 points becomes
        // 10, which is filled into the "skill.<name>" text.
        float shown = SkillPreset::IsFractionAction(action) ? value * 100.0f : value;
        if (stats)
            shown = static_cast<float>(points) * shown;
        std::string line;
        // Locked skills and units without points get the fixed "emptyskill." text with no number.
        // Otherwise the magnitude is shown and the sign of the value is dropped.
        if (locked || (stats && points == 0))
            line = language.GetText("emptyskill." + name);
        else
            line = FormatText(language.GetText("skill." + name), {static_cast<double>(std::fabs(shown))});
        // Lines are joined with newlines, with no newline at the end.
        if (!text.empty())
            text += "\n";
        text += line;
    }
    return text;
}
