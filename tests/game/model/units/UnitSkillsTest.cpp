/*
 * Exercises UnitSkills against perk files written by the fixture. The tests cover summing perk
 * bonuses into UnitStats, ranking perks along chains of one name, deciding whether a perk can be
 * taken, building the offer of takable perks, and the binary record. SetUp writes the perks every
 * test relies on. Owning builds a skills object that holds a given list, so most tests first
 * choose the owned perks and then query. The record tests build the expected bytes with Bytes and
 * compare them with what Write produces or what the stream constructor consumes.
 */
#include "game/model/units/UnitSkills.h"

#include "engine/core/MemoryFile.h"
#include "game/model/units/PercTexts.h"
#include "game/model/units/UnitStats.h"
#include "tests/game/model/units/UnitFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using testsupport::Bytes;
using testsupport::Contents;
using testsupport::FileOf;

class UnitSkillsTest : public testsupport::UnitFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs before any perk is written, so the fixture's own preparation is in
        // place when WritePerc is called.
        UnitFixture::SetUp();
        // Perks 1 and 2: plain bonuses. 10, 11, 12: three ranks of "Perc.aim". 20: a rank that
        // requires itself; 30 and 31: two ranks that require each other. 40: an implant perk. 50: level 5.
        WritePerc("p1", "<id>1</id><name>Perc.a</name><hp>10</hp><accuracy>0.05</accuracy><skill_pistol>2</skill_pistol>");
        // Perk 2 carries negative pistol and apcommon values, which the negative-stat and summing
        // tests rely on.
        WritePerc("p2", "<id>2</id><name>Perc.b</name><accuracy>0.05</accuracy><skill_pistol>-1</skill_pistol>"
                        "<apcommon>-1</apcommon>");
        WritePerc("p10", "<id>10</id><name>Perc.aim</name><required_level>1</required_level>");
        WritePerc("p11", "<id>11</id><name>Perc.aim</name><required_perc>10</required_perc>");
        // Perk 12 requires both rank 11 and perk 1, which has another name; the rank test shows
        // only the same-name requirement extends the chain.
        WritePerc("p12", "<id>12</id><name>Perc.aim</name><required_perc>11</required_perc><required_perc>1</required_perc>");
        WritePerc("p20", "<id>20</id><name>Perc.self</name><required_perc>20</required_perc>");
        WritePerc("p30", "<id>30</id><name>Perc.pair</name><required_perc>31</required_perc>");
        WritePerc("p31", "<id>31</id><name>Perc.pair</name><required_perc>30</required_perc>");
        WritePerc("p40", "<id>40</id><name>Perc.chip</name><implantant>1</implantant>");
        WritePerc("p50", "<id>50</id><name>Perc.late</name><required_level>5</required_level>");
    }

    // Adds each id in the given order. Ids with no perk file, such as 999, are accepted here, and
    // the stats test shows they add nothing.
    static IntrusivePtr<UnitSkills> Owning(std::initializer_list<uint16_t> percs)
    {
        IntrusivePtr<UnitSkills> skills = MakeIntrusive<UnitSkills>();
        for (uint16_t id : percs)
            skills->AddPerc(id);
        return skills;
    }
};

TEST_F(UnitSkillsTest, StatsAreTheSumsOfTheOwnedPerksPlusTheUnitsOwnSkills)
{
    struct Case
    {
        std::initializer_list<uint16_t> percs;
        float hp;
        float accuracy;
        float apcommon;
        int pistol;
    };
    // Worked case {1, 2}: hp 10 + 0 = 10, accuracy 0.05 + 0.05 = 0.1, apcommon 0 + -1 = -1, pistol
    // 2 + -1 = 1.
    const Case cases[] = {
        {{}, 0.0f, 0.0f, 0.0f, 0},
        {{1}, 10.0f, 0.05f, 0.0f, 2},
        {{2}, 0.0f, 0.05f, -1.0f, -1},
        {{1, 2}, 10.0f, 0.1f, -1.0f, 1},
        {{1, 999}, 10.0f, 0.05f, 0.0f, 2}, // an unknown id adds nothing
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<UnitSkills> skills = Owning(c.percs);
        UnitStats stats;
        // Setting a slot that no perk touches to 99 shows that ComputeStats clears the stats
        // before it sums.
        stats.stats[3] = 99.0f; // zeroed first
        skills->ComputeStats(&stats);
        EXPECT_FLOAT_EQ(stats.stats[2], c.hp);
        EXPECT_FLOAT_EQ(stats.stats[8], c.accuracy);
        EXPECT_FLOAT_EQ(stats.stats[4], c.apcommon);
        EXPECT_FLOAT_EQ(stats.stats[3], 0.0f);
        EXPECT_EQ(stats.skills[1], c.pistol);
        // Own skills are added on top of the perk sums. For {1, 2} pistol becomes 1 + 5 = 6. Skill
        // 11 has no perk bonus, so it is exactly 3. Each case starts from a fresh object built by
        // Owning.
        skills->SetSkill(1, 5);
        skills->SetSkill(11, 3);
        skills->ComputeStatsWithSkills(&stats);
        EXPECT_EQ(stats.skills[1], c.pistol + 5);
        EXPECT_EQ(stats.skills[11], 3);
    }
}

// A default-constructed set holds perk 0, and no perk file is written for 0, so every stat and
// skill still comes out zero.
TEST_F(UnitSkillsTest, AUnitWithNothingHasAllZeroStats)
{
    UnitSkills skills;
    UnitStats stats;
    skills.ComputeStatsWithSkills(&stats);
    for (float value : stats.stats)
        EXPECT_EQ(value, 0.0f);
    for (int16_t value : stats.skills)
        EXPECT_EQ(value, 0);
}

// Rank of 12: 12 requires 11 of the same name, which requires 10 of the same name, giving 3. A
// perk with no same-name requirement is rank 1, and an unknown id is rank 0.
TEST_F(UnitSkillsTest, RanksCountTheChainOfOneName)
{
    EXPECT_EQ(GetPercRank(10), 1);
    EXPECT_EQ(GetPercRank(11), 2);
    EXPECT_EQ(GetPercRank(12), 3); // perk 1 has another name and does not count
    EXPECT_EQ(GetPercRank(1), 1);
    EXPECT_EQ(GetPercRank(999), 0);
}

// Perk 20 requires itself and is counted once, giving 1. For 30 the chain 30 -> 31 -> 30 stops on
// reaching 30 again, giving 2, and the same holds from 31.
TEST_F(UnitSkillsTest, RanksEndWhereTheChainComesBackToAPerkAlreadyCounted)
{
    EXPECT_EQ(GetPercRank(20), 1);
    EXPECT_EQ(GetPercRank(30), 2);
    EXPECT_EQ(GetPercRank(31), 2);
}

// The cases show that with the last argument true only the required level is checked, and with it
// false the required perks are checked as well. An unknown id fails even at level 10.
TEST_F(UnitSkillsTest, TakingAPerkChecksLevelThenPercsThenStats)
{
    UnitSkills none;
    EXPECT_FALSE(none.CanTakePerc(50, 4, true));
    EXPECT_FALSE(none.CanTakePerc(50, 4, false));
    EXPECT_TRUE(none.CanTakePerc(50, 5, false));
    EXPECT_TRUE(none.CanTakePerc(11, 1, true)) << "the level alone is met";
    EXPECT_FALSE(none.CanTakePerc(11, 1, false)) << "perk 10 is missing";
    EXPECT_TRUE(Owning({10})->CanTakePerc(11, 1, false));
    EXPECT_FALSE(none.CanTakePerc(999, 10, true));
}

// Perk 60 requires apcommon 0. Owning perk 2 puts apcommon at -1, which fails; owning nothing
// leaves 0, which passes. Perk 61 requires pistol -1, and with pistol at -3 it still passes, so -1
// imposes nothing.
TEST_F(UnitSkillsTest, ANegativeStatFailsARequirementOfZero)
{
    WritePerc("p60", "<id>60</id><name>Perc.n</name><required_apcommon>0</required_apcommon>");
    WritePerc("p61", "<id>61</id><name>Perc.m</name><required_skill_pistol>-1</required_skill_pistol>");
    WritePerc("p62", "<id>62</id><name>Perc.w</name><skill_pistol>-3</skill_pistol>");
    IntrusivePtr<UnitSkills> weakened = Owning({2}); // apcommon -1
    EXPECT_FALSE(weakened->CanTakePerc(60, 1, false));
    EXPECT_TRUE(Owning({})->CanTakePerc(60, 1, false));
    EXPECT_TRUE(Owning({62})->CanTakePerc(61, 1, false)) << "a required skill of -1 is no requirement";
}

// In every case perk 40 is never offered and owned perks are left out. Perk 50 appears only at
// level 5. With 1, 10 and 11 owned, both requirements of 12 are met, so 12 is offered in place of
// 11.
TEST_F(UnitSkillsTest, TheOfferHoldsEveryRankTakableNowOrTheLowestOfAName)
{
    struct Case
    {
        std::initializer_list<uint16_t> owned;
        int16_t level;
        std::set<uint16_t> offered;
    };
    const Case cases[] = {
        // Ranks 11 and 12 fail their required perk; of the pair neither can be taken and each
        // requires the other, so both go. 20 requires itself but none of the other failed ones.
        {{}, 1, {1, 2, 10, 20}},
        {{10}, 1, {1, 2, 11, 20}},
        {{1, 10, 11}, 1, {2, 12, 20}},
        {{}, 5, {1, 2, 10, 20, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Owning(c.owned)->GetAvailablePercs(c.level), c.offered) << "level " << c.level;
}

// Layout: twelve u16 skills, a u16 count, then the ids in ascending order. The count is 3 because
// the default set already holds perk 0, and 0x0305 sorts after 7 although it was added first.
TEST_F(UnitSkillsTest, TheRecordIsWrittenAndReadByteForByte)
{
    UnitSkills skills;
    for (int i = 0; i < 12; ++i)
        skills.SetSkill(i, static_cast<uint16_t>(i + 1));
    skills.AddPerc(0x0305);
    skills.AddPerc(7);
    Bytes expected;
    for (int i = 0; i < 12; ++i)
        expected.U16(static_cast<uint16_t>(i + 1));
    expected.U16(3).U16(0).U16(7).U16(0x0305); // count, ascending ids (0 from construction)
    MemoryFile file;
    skills.Write(file);
    EXPECT_EQ(Contents(file), expected.Get());

    // Reads the expected bytes back through the stream constructor; skill 11 was set to 11 + 1 =
    // 12.
    IntrusivePtr<UnitSkills> read = MakeIntrusive<UnitSkills>(*FileOf(expected.Get()));
    EXPECT_EQ(read->GetPercs(), (std::set<uint16_t>{0, 7, 0x0305}));
    EXPECT_EQ(read->GetSkill(11), 12);
    // CopyFrom carries over both the perk set and the skills; skill 4 was set to 5.
    UnitSkills copy;
    copy.CopyFrom(skills);
    EXPECT_EQ(copy.GetPercs(), skills.GetPercs());
    EXPECT_EQ(copy.GetSkill(4), 5);
}

TEST_F(UnitSkillsTest, ACountOfZeroOrBelowReadsNoIds)
{
    // As u16, the count -1 is 0xFFFF. Neither count reads an id, so the position is 24 skill bytes
    // + 2 count bytes = 26 and the trailing 9 stays unread. A set read from a stream does not keep
    // perk 0.
    for (int16_t count : {int16_t(0), int16_t(-1)})
    {
        Bytes record;
        record.Zeros(24).U16(static_cast<uint16_t>(count)).U16(9);
        IntrusivePtr<MemoryFile> file = FileOf(record.Get());
        UnitSkills skills(*file);
        EXPECT_TRUE(skills.GetPercs().empty());
        EXPECT_EQ(file->GetPosition(), 26);
    }
    EXPECT_EQ(UnitSkills().GetPercs(), (std::set<uint16_t>{0})) << "only a default set holds perk 0";
}

// The count claims 30000 ids but only 4 and 5 follow. Reading keeps those two and stops at the end
// of the stream.
TEST_F(UnitSkillsTest, ACutRecordStopsAtTheEndOfTheStream)
{
    Bytes record;
    record.Zeros(24).U16(30000).U16(4).U16(5);
    IntrusivePtr<MemoryFile> file = FileOf(record.Get());
    UnitSkills skills(*file);
    EXPECT_EQ(skills.GetPercs(), (std::set<uint16_t>{4, 5}));
    EXPECT_EQ(file->GetPosition(), file->GetSize());
}

} // namespace
