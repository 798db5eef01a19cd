/*
 * Checks how a Perc prototype is read from an XML file whose root must be <perc>. The tests cover
 * the defaults of an empty path, keys, bonuses and requirements named after GameNames tables, and
 * the implantant flag. They also cover a wrong root, names and descriptions resolved as language
 * texts, and the limiting of unusable floats with one warning. Each test writes its body into
 * perc/p.xml, and TearDown destroys the language and configuration singletons before the base
 * fixture cleans up.
 */
#include "game/model/prototypes/Perc.h"

#include "engine/core/EngineConfig.h"
#include "engine/presentation/text/LanguageManager.h"

#include "tests/game/model/PrototypeFixture.h"

#include <gtest/gtest.h>

namespace {

class PercTest : public testsupport::PrototypeFixture
{
protected:
    void TearDown() override
    {
        LanguageManager::DestroyInstance();
        EngineConfig::DestroyInstance();
        PrototypeFixture::TearDown();
    }

    // Wraps the body in the <perc> root so each test writes only the children it needs.
    IntrusivePtr<Perc> Read(const std::string& body)
    {
        return MakeIntrusive<Perc>(WritePrototype("perc/p.xml", "<perc>" + body + "</perc>"));
    }
};

TEST_F(PercTest, DefaultsOfAnEmptyName)
{
    // An empty path reads no file: the id stays -1, every required skill is -1 and every required
    // stat is 0.
    IntrusivePtr<Perc> perc = MakeIntrusive<Perc>(std::string());
    EXPECT_EQ(perc->GetId(), -1);
    EXPECT_FALSE(perc->IsImplantant());
    EXPECT_EQ(perc->GetRequiredLevel(), 0);
    EXPECT_TRUE(perc->GetRequiredPercs().empty());
    for (int16_t skill : perc->GetRequiredSkills())
        EXPECT_EQ(skill, -1);
    for (float stat : perc->GetRequiredStats())
        EXPECT_EQ(stat, 0.0f);
    EXPECT_EQ(perc->GetName(), "");
    EXPECT_EQ(perc->GetDescription(), "");
}

TEST_F(PercTest, ARequiredSkillChangesOnlyItsOwnSkill)
{
    // Melee is skill 0, so only slot 0 changes and every other slot keeps -1.
    IntrusivePtr<Perc> perc = Read("<id>3</id><required_skill_melee>5</required_skill_melee><icon>i</icon>");
    EXPECT_EQ(perc->GetRequiredSkills()[0], 5);
    for (size_t i = 1; i < perc->GetRequiredSkills().size(); ++i)
        EXPECT_EQ(perc->GetRequiredSkills()[i], -1) << i;
}

TEST_F(PercTest, ReadsKeysBonusesAndRequirementsByTableNames)
{
    // Worked values: the perk ids 11, 2, 11 collapse into the ordered set {2, 11}. apmove is stat
    // 5, resistance_blind stat 16, hp stat 2, medikit skill 11, pistol skill 1 and trap skill 10.
    // "Skill_melee", with a capital S, matches no field.
    IntrusivePtr<Perc> perc = Read(
        "<id>12</id><name>Perc.sprinter</name><description>Perc.sprinter_d</description><icon>run</icon>"
        "<implantant>0</implantant><required_level>4</required_level>"
        "<required_perc>11</required_perc><required_perc>2</required_perc><required_perc>11</required_perc>"
        "<apmove>2</apmove><resistance_blind>0.15</resistance_blind><required_hp>30</required_hp>"
        "<skill_medikit>3</skill_medikit><skill_pistol>-2</skill_pistol><required_skill_trap>7</required_skill_trap>"
        "<Skill_melee>9</Skill_melee>");
    EXPECT_EQ(perc->GetId(), 12);
    EXPECT_EQ(perc->GetNameKey(), "Perc.sprinter");
    EXPECT_EQ(perc->GetDescriptionKey(), "Perc.sprinter_d");
    EXPECT_EQ(perc->GetIcon(), "run");
    EXPECT_FALSE(perc->IsImplantant());
    EXPECT_EQ(perc->GetRequiredLevel(), 4);
    EXPECT_EQ(perc->GetRequiredPercs(), (std::set<uint16_t>{2, 11}));
    EXPECT_EQ(perc->GetStatBonuses()[5], 2.0f);
    EXPECT_EQ(perc->GetStatBonuses()[16], 0.15f);
    // required_hp fills only the requirement array, so the hp bonus stays 0; bonuses and
    // requirements are kept apart.
    EXPECT_EQ(perc->GetStatBonuses()[2], 0.0f);
    EXPECT_EQ(perc->GetRequiredStats()[2], 30.0f);
    EXPECT_EQ(perc->GetSkillBonuses()[11], 3);
    EXPECT_EQ(perc->GetSkillBonuses()[1], -2);
    EXPECT_EQ(perc->GetSkillBonuses()[0], 0) << "names compare exactly";
    EXPECT_EQ(perc->GetRequiredSkills()[10], 7);
}

TEST_F(PercTest, ImplantantIsAPositiveNumber)
{
    EXPECT_TRUE(Read("<implantant>1</implantant>")->IsImplantant());
    EXPECT_FALSE(Read("<implantant>0</implantant>")->IsImplantant());
    // "yes" is not a positive number, so the flag stays false.
    EXPECT_FALSE(Read("<implantant>yes</implantant>")->IsImplantant());
}

TEST_F(PercTest, AFileWithAnotherFirstElementIsLoggedAndKeepsTheDefaults)
{
    // The root <perk> is not <perc>: one warning naming the file, and the id keeps its default of
    // -1.
    const std::string file = WritePrototype("perc/x.xml", "<perk><id>3</id></perk>");
    EXPECT_EQ(MakeIntrusive<Perc>(file)->GetId(), -1);
    EXPECT_EQ(CountLines("Warning: Invalid perc prototype: " + file), 1u);
}

TEST_F(PercTest, NameAndDescriptionAreTextsOfTheirKeys)
{
    // The key "Perc.tough" resolves through the Perc element and then its tough child of the
    // language hierarchy.
    ASSERT_TRUE(testsupport::WriteTextFile(m_folder + "/data/language/English_1252.xml",
                                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy><Perc><tough>Tough"
                                           "</tough><tough_d>More hit points</tough_d></Perc></hierarchy>\n"));
    IntrusivePtr<Perc> perc = Read("<name>Perc.tough</name><description>Perc.tough_d</description>");
    EXPECT_EQ(perc->GetName(), "Tough");
    EXPECT_EQ(perc->GetDescription(), "More hit points");
}

} // namespace

namespace {

TEST_F(PercTest, HostileStatFloatsAreLimitedWhereTheyAreReadWithOneWarning)
{
    struct Row
    {
        const char* field;
        const char* value;
        const char* warning;
        // The value stored after limiting: NaN becomes 0, and infinities or values beyond 1e6 in
        // size become plus or minus 1e6.
        float used;
        // Selects the requirement array for required_ fields and the bonus array otherwise.
        bool required;
        size_t stat;
    };
    const Row rows[] = {
        {"maxstuffcount", "1e30", "invalid maxstuffcount: 1e+30", 1000000.0f, false, 1},
        {"hp", "nan", "invalid hp: nan", 0.0f, false, 2},
        {"viewradius", "-inf", "invalid viewradius: -inf", -1000000.0f, false, 6},
        {"required_accuracy", "inf", "invalid required_accuracy: inf", 1000000.0f, true, 8},
        // Found by the perk file fuzzer: a number of 66 digits is an infinity as a float.
        {"required_hp", "306666666666666666666666666666666666666666666666666666666666666666", "invalid required_hp: inf",
         1000000.0f, true, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.field);
        testsupport::LogCapture log;
        const IntrusivePtr<Perc> perc =
            Read(std::string("<id>4</id><") + row.field + ">" + row.value + "</" + row.field + ">");
        // A required_ field and its plain counterpart share one stat index, here 2 for hp.
        const auto& values = row.required ? perc->GetRequiredStats() : perc->GetStatBonuses();
        EXPECT_EQ(values[row.stat], row.used);
        // The warning is prefixed with the file's data path and prints the float as parsed, so 66
        // digits appear as "inf".
        EXPECT_EQ(log.Count("data/prototype/perc/p.xml: " + std::string(row.warning)), 1u);
        // Exactly one line mentions "invalid", so the bad value is reported once and nowhere else.
        EXPECT_EQ(log.Count("invalid"), 1u);
    }
}

} // namespace
