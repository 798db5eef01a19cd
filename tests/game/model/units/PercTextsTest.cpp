/*
 * Checks the perk and stat-modifier text builders against the small language file and five perk
 * files that SetUp writes. GetStatModifierText lists nonzero modifiers, either plain or in colour
 * tags with a sign. GetPercInfoText lists only what a unit still lacks for a perk.
 * GetPercRequirementText joins a perk's name, description, bonuses and those missing requirements
 * under headers.
 */
#include "game/model/units/PercTexts.h"

#include "game/model/units/UnitSkills.h"
#include "game/model/units/UnitStats.h"
#include "tests/game/model/units/UnitFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class PercTextsTest : public testsupport::UnitFixture
{
protected:
    void SetUp() override
    {
        UnitFixture::SetUp();
        WriteLanguage("<Stat><hp>HP</hp><apcommon>AP</apcommon><accuracy>Acc</accuracy><viewradius>View</viewradius>"
                      "<critical_chance>Crit</critical_chance><skill_pistol>Pistol</skill_pistol>"
                      "<skill_trap>Traps</skill_trap><freefeaturescore>a point</freefeaturescore><level>Level</level>"
                      "<feature>Perk</feature><action>Gives</action><required>Needs</required></Stat>"
                      "<Perc><aim>Aim</aim><aim_d>Aims.</aim_d><tough>Tough</tough></Perc>");
        WritePerc("p10", "<id>10</id><name>Perc.aim</name><description>Perc.aim_d</description>");
        WritePerc("p11", "<id>11</id><name>Perc.aim</name><description>Perc.aim_d</description>"
                         "<required_perc>10</required_perc><accuracy>0.05</accuracy>");
        // Perk 12 needs perk 11, perk 20, level 4, 30 HP and pistol 3, so each requirement can be
        // shown or dropped on its own.
        WritePerc("p12", "<id>12</id><name>Perc.aim</name><description>Perc.aim_d</description>"
                         "<required_perc>11</required_perc><required_perc>20</required_perc>"
                         "<required_level>4</required_level><required_hp>30</required_hp>"
                         "<required_skill_pistol>3</required_skill_pistol><hp>5</hp><apcommon>-1</apcommon>");
        WritePerc("p20", "<id>20</id><name>Perc.tough</name>");
        // The implant flag is what makes perk 40's info text empty even without a free point.
        WritePerc("p40", "<id>40</id><name>Perc.aim</name><implantant>1</implantant>");
    }
};

TEST_F(PercTextsTest, PositiveModifiersGoFirstInReverseOrderNegativeOnesAfterInOrder)
{
    UnitStats stats;
    stats.stats[2] = 10.0f;     // hp, positive
    stats.stats[4] = -1.0f;     // apcommon, negative
    stats.stats[6] = 0.5f;      // viewradius: a whole quantity truncated to 0, skipped
    stats.stats[8] = -0.05f;    // accuracy: floor(-5 + 0.5) = -5
    stats.stats[9] = 0.004f;    // critical chance rounds to 0, skipped
    stats.skills[1] = 2;        // pistol, positive
    // Positive entries come out with the skill first and then HP, which reverses their index
    // order. Negative AP and accuracy keep their index order. Accuracy is scaled by 100 and gets a
    // percent sign.
    EXPECT_EQ(GetStatModifierText(stats, false), " - Pistol: 2\n - HP: 10\n - AP: -1\n - Acc: -5%\n");
    EXPECT_EQ(GetStatModifierText(stats, true),
              " - Pistol: #{!0xFF22FF22}+2#{!}\n - HP: #{!0xFF22FF22}+10#{!}\n"
              " - AP: #{!0xFFFF2200}-1#{!}\n - Acc: #{!0xFFFF2200}-5%#{!}\n");
    EXPECT_EQ(GetStatModifierText(UnitStats{}, true), "");
}

TEST_F(PercTextsTest, TheInfoTextListsOnlyWhatIsMissing)
{
    UnitSkills skills; // owns perk 0 only
    skills.AddPerc(11);
    // With perk 11 owned and level 3, every other requirement of perk 12 is missing, so all of
    // them are listed, starting with the free point.
    EXPECT_EQ(GetPercInfoText(skills, 12, 3, false),
              " - a point\n - Level 4\n - Perk Tough\n - Pistol: 3\n - HP: 30\n")
        << "perk 11 is owned and not listed";
    skills.SetSkill(1, 3);
    // Pistol 3, level 4 and the true flag drop the point, level and pistol lines, but HP 30 is
    // still listed.
    EXPECT_EQ(GetPercInfoText(skills, 12, 4, true), " - Perk Tough\n - HP: 30\n");
    EXPECT_EQ(GetPercInfoText(skills, 40, 4, false), "") << "an implant perk costs no point";
    EXPECT_EQ(GetPercInfoText(skills, 999, 4, false), "");
}

TEST_F(PercTextsTest, ARequiredRankShowsItsRank)
{
    UnitSkills skills;
    // Perk 11 is unowned here. It is the Aim perk that needs perk 10, so it appears as "Aim x 2".
    EXPECT_EQ(GetPercInfoText(skills, 12, 4, true), " - Perk Aim x 2\n - Perk Tough\n - Pistol: 3\n - HP: 30\n");
}

TEST_F(PercTextsTest, TheRequirementTextJoinsNameDescriptionBonusesAndRequirements)
{
    UnitSkills skills;
    skills.AddPerc(10);
    EXPECT_EQ(GetPercRequirementText(skills, 11, 1, true, true),
              "#{!0xFFFFFF22}Aim\n#{!0xFFFFFFFF}Aims.\n#{!0xFF3388FF}Gives\n#{!0xFFFFFFFF} - Acc: #{!0xFF22FF22}+5%#{!}\n");
    // With both flags false the name is left out and the description has no tag. The missing free
    // point fills the Needs section.
    EXPECT_EQ(GetPercRequirementText(skills, 10, 1, false, false),
              "Aims.\n#{!0xFFFF4422}Needs\n#{!0xFFFFFFFF} - a point\n");
    EXPECT_EQ(GetPercBonusText(12), " - HP: #{!0xFF22FF22}+5#{!}\n - AP: #{!0xFFFF2200}-1#{!}\n");
}

TEST_F(PercTextsTest, StatsBeyondIntegersShowClamped)
{
    // Sums of many perks at the file limit, or a NaN that reached the stats some other way.
    UnitStats stats;
    stats.stats[2] = 3e9f;                                      // hp
    stats.stats[4] = -std::numeric_limits<float>::infinity();  // apcommon
    stats.stats[8] = 1e30f;                                     // accuracy, shown x 100
    stats.stats[9] = std::numeric_limits<float>::quiet_NaN();   // critical chance: shown as 0, skipped
    // 3e9 and the accuracy of 1e30 times 100 saturate at the int maximum, and minus infinity at
    // the minimum. The order rule still puts accuracy before HP.
    EXPECT_EQ(GetStatModifierText(stats, false),
              " - Acc: 2147483647%\n - HP: 2147483647\n - AP: -2147483648\n");
}

} // namespace
