/*
 * Checks how SkillPreset reads data/preset/skillactions.xml, which holds a bonus value for each
 * skill and action plus the level from which a skill is enabled. A unit's bonus is the stored
 * value times its skill points. The highest skill value grows by two per level above the enabled
 * level, and GetSkillHintText renders these values through the language file. Tests rewrite the
 * file and call DestroyInstance so that the next Instance call reloads it.
 */
#include "game/model/units/SkillPreset.h"

#include "game/model/units/UnitStats.h"
#include "tests/game/model/units/UnitFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class SkillPresetTest : public testsupport::UnitFixture
{
protected:
    // ASSERT_TRUE inside a void helper ends only this helper, not the test that called it.
    void WritePreset(const std::string& contents)
    {
        ASSERT_TRUE(testsupport::WriteTextFile(m_folder + "/data/preset/skillactions.xml", contents));
    }

    static UnitStats WithSkill(int skill, int16_t value)
    {
        UnitStats stats;
        stats.skills[static_cast<size_t>(skill)] = value;
        return stats;
    }
};

TEST_F(SkillPresetTest, AFileGivesItsBonusesAndLevelsAndNothingElse)
{
    WritePreset("<skills><skill_trap><accuracy>0.02</accuracy><bogus>5</bogus></skill_trap>"
                "<skill_energy><enabledfromlevel>3</enabledfromlevel><power>0.5</power></skill_energy>"
                "<skill_unknown><accuracy>1</accuracy></skill_unknown></skills>");
    const SkillPreset& preset = SkillPreset::Instance();
    // Skill 10 is read from skill_trap. The bogus field and the skill_unknown element leave every
    // other value at zero.
    EXPECT_FLOAT_EQ(preset.GetValue(10, SkillActionAccuracy), 0.02f);
    for (int action = 1; action < SkillPreset::kActionCount; ++action)
        EXPECT_EQ(preset.GetValue(10, action), 0.0f) << action;
    // Without enabledfromlevel a skill is enabled from level 1.
    EXPECT_EQ(preset.GetEnabledFromLevel(10), 1);
    EXPECT_FLOAT_EQ(preset.GetValue(9, SkillActionPower), 0.5f);

    const UnitStats stats = WithSkill(10, 3);
    // The bonus is the stored value times the unit's points: 0.02 × 3 = 0.06.
    EXPECT_FLOAT_EQ(preset.GetActionBonus(SkillActionAccuracy, 10, &stats), 0.06f);
    // Missing stats or a negative skill index give 0.
    EXPECT_EQ(preset.GetActionBonus(SkillActionAccuracy, 10, nullptr), 0.0f);
    EXPECT_EQ(preset.GetActionBonus(SkillActionAccuracy, -1, &stats), 0.0f);

    struct Case
    {
        int level;
        int max;
    };
    for (const Case c : {Case{2, 0}, Case{3, 0}, Case{7, 8}})
        EXPECT_EQ(preset.GetMaxSkillValue(9, c.level), c.max) << c.level;
    EXPECT_EQ(preset.GetMaxSkillValue(0, 1), 0);
    // Skill 0 keeps the default level 1, so level 4 gives 2 × 3 = 6.
    EXPECT_EQ(preset.GetMaxSkillValue(0, 4), 6);
}

TEST_F(SkillPresetTest, ANegativeSkillValueGivesNoBonus)
{
    WritePreset("<skills><skill_pistol><accuracy>0.02</accuracy></skill_pistol></skills>");
    const UnitStats stats = WithSkill(1, -2);
    // Negative points count as 0, so they cannot turn a bonus into a penalty.
    EXPECT_EQ(SkillPreset::GetUnitSkillValue(1, &stats), 0);
    EXPECT_EQ(SkillPreset::Instance().GetActionBonus(SkillActionAccuracy, 1, &stats), 0.0f);
}

TEST_F(SkillPresetTest, AMissingOrWrongFileLeavesZerosAndLogsOnce)
{
    // An empty entry writes no file, and the second entry has the wrong root element.
    // DestroyInstance makes each pass load again.
    for (const char* contents : {"", "<preset><skill_trap><accuracy>1</accuracy></skill_trap></preset>"})
    {
        SkillPreset::DestroyInstance();
        if (*contents)
            WritePreset(contents);
        const SkillPreset& preset = SkillPreset::Instance();
        EXPECT_EQ(preset.GetValue(10, SkillActionAccuracy), 0.0f);
        EXPECT_EQ(preset.GetEnabledFromLevel(10), 1);
    }
    // Each failed load logs once, so the two passes give exactly two lines.
    EXPECT_EQ(CountLines("Skill preset is corrupt."), 2u);
}

TEST_F(SkillPresetTest, TheHintShowsWhatTheUnitsPointsGive)
{
    WritePreset("<skills><skill_shotgun><accuracy>0.015</accuracy><distance_max>0.5</distance_max>"
                "</skill_shotgun></skills>");
    WriteLanguage("<skill><accuracy>+%g%% accuracy</accuracy><distance_max>+%g range</distance_max></skill>"
                  "<emptyskill><improves>Improves:</improves><accuracy>accuracy</accuracy>"
                  "<distance_max>range</distance_max></emptyskill>");
    const UnitStats four = WithSkill(2, 4);
    const UnitStats none = WithSkill(2, 0);
    // Four points give 0.015 × 4, shown as 6%, and 0.5 × 4 = 2 of range.
    EXPECT_EQ(GetSkillHintText(2, &four, false), "+6% accuracy\n+2 range");
    // Without stats the hint shows the per-point values under the Improves header.
    EXPECT_EQ(GetSkillHintText(2, nullptr, false), "Improves:\n+1.5% accuracy\n+0.5 range");
    EXPECT_EQ(GetSkillHintText(2, &four, true), "Improves:\naccuracy\nrange");
    // Zero points, like the true flag, fall back to the plain names of what the skill improves.
    EXPECT_EQ(GetSkillHintText(2, &none, false), "Improves:\naccuracy\nrange");
}

TEST_F(SkillPresetTest, AHintTextWithForeignConversionsIsShownLiterally)
{
    WritePreset("<skills><skill_melee><accuracy>0.1</accuracy></skill_melee></skills>");
    WriteLanguage("<skill><accuracy>%n%s %d %.0f</accuracy></skill>");
    const UnitStats two = WithSkill(0, 2);
    // A format whose conversions do not fit the single number is returned verbatim.
    EXPECT_EQ(GetSkillHintText(0, &two, false), "%n%s %d %.0f") << "the single real argument goes to %s and is used up";
}

// The data set's preset loads cleanly and every skill has at least one bonus.
TEST_F(SkillPresetTest, TheDataSetPresetLoads)
{
    ASSERT_TRUE(testsupport::EnterProgramFolder());
    const SkillPreset& preset = SkillPreset::Instance();
    EXPECT_FALSE(Logged("Skill preset is corrupt."));
    for (int skill = 0; skill < SkillPreset::kSkillCount; ++skill)
    {
        bool any = false;
        for (int action = 0; action < SkillPreset::kActionCount; ++action)
            any = any || preset.GetValue(skill, action) != 0.0f;
        EXPECT_TRUE(any) << skill;
    }
    // Going back to the test folder keeps later tests writing their files below it.
    std::filesystem::current_path(m_folder);
}

} // namespace

namespace {

class SkillPresetLimitsTest : public SkillPresetTest
{
};

TEST_F(SkillPresetLimitsTest, HostileValuesAreLimitedWhereTheyAreReadWithOneWarning)
{
    struct Row
    {
        const char* field;
        const char* value;
        const char* warning;
        int level;    // enabledfromlevel used
        float bonus;  // accuracy used
    };
    // Each row holds one out-of-range field and the value SkillPreset keeps. Levels are limited to
    // 0..1000, bonuses to ±1000000, and NaN becomes 0.
    const Row rows[] = {
        {"enabledfromlevel", "-2147483648", "invalid skill_trap/enabledfromlevel: -2147483648", 0, 0.0f},
        {"enabledfromlevel", "2147483647", "invalid skill_trap/enabledfromlevel: 2147483647", 1000, 0.0f},
        {"accuracy", "nan", "invalid skill_trap/accuracy: nan", 1, 0.0f},
        {"accuracy", "-inf", "invalid skill_trap/accuracy: -inf", 1, -1000000.0f},
        {"accuracy", "1e30", "invalid skill_trap/accuracy: 1e+30", 1, 1000000.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        WritePreset(std::string("<skills><skill_trap><") + row.field + ">" + row.value + "</" + row.field +
                    "></skill_trap></skills>");
        SkillPreset::DestroyInstance();
        // Clearing the captured lines first makes the counts cover only this load.
        m_log.m_target->m_lines.clear();
        const SkillPreset& preset = SkillPreset::Instance();
        EXPECT_EQ(preset.GetEnabledFromLevel(10), row.level) << row.field;
        EXPECT_EQ(preset.GetValue(10, SkillActionAccuracy), row.bonus) << row.field;
        EXPECT_EQ(m_log.Count("data/preset/skillactions.xml: " + std::string(row.warning)), 1u) << row.field;
        // This second count checks that no other field produced a warning.
        EXPECT_EQ(m_log.Count("invalid"), 1u) << row.field;
    }
}

TEST_F(SkillPresetLimitsTest, TheHighestSkillValueNeverOverflows)
{
    WritePreset("<skills><skill_trap><enabledfromlevel>0</enabledfromlevel></skill_trap></skills>");
    const SkillPreset& preset = SkillPreset::Instance();
    // A huge level saturates at the int maximum instead of wrapping, and a level far below the
    // enabled one gives 0.
    EXPECT_EQ(preset.GetMaxSkillValue(10, 2147483647), 2147483647);
    EXPECT_EQ(preset.GetMaxSkillValue(10, 40), 80);
    EXPECT_EQ(preset.GetMaxSkillValue(10, -2147483647 - 1), 0);
}

} // namespace
