/*
 * Checks how BattleUnitList reads unit records from a binary stream and how it then finds units by
 * id, by cell, by team and by owner. The record tests open a fixture file through Records, read
 * its leading int16 count and hand that count to ReadUnits, and they check warnings through
 * Logged. The lookup tests build lists from MakeUnit units and steer time with Advance,
 * SetRemovalTime and ShowDeath, because the removal time decides whether a unit counts as alive or
 * as recently removed.
 */
#include "game/battle/BattleUnitList.h"

#include "game/model/units/UnitSkills.h"
#include "tests/game/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BattleUnitListTest = testsupport::BattleFixture;

// Keeps the list's order, so each comparison below checks both which units a query returns and in
// what order.
std::vector<uint64_t> IdsOf(const BattleUnitList::Units& units)
{
    std::vector<uint64_t> ids;
    for (const IntrusivePtr<BattleUnit>& unit : units)
        ids.push_back(unit->GetId());
    return ids;
}

// The records come from the test game server's coders (tests/game/battle/battle_records.py).
TEST_F(BattleUnitListTest, BattleUnitRecordsReadAsTheServerWritesThem)
{
    IntrusivePtr<MemoryFile> stream = Records("two_units.bin");
    int16_t count = 0;
    *stream >> count;
    ASSERT_EQ(count, 2);
    const BattleUnitList::Units units = BattleUnitList::ReadUnits(*stream, count);
    ASSERT_EQ(units.size(), 2u);
    // The stream ends exactly after the second record without reading past it, so ReadUnits
    // consumes each record's full length and no more.
    EXPECT_TRUE(stream->IsEOF());
    EXPECT_FALSE(stream->IsOverrun());

    const BattleUnit& first = *units[0];
    EXPECT_FLOAT_EQ(first.GetStats().stats[0], 30.5f);
    EXPECT_FLOAT_EQ(first.GetStats().stats[2], 120.0f);
    EXPECT_FLOAT_EQ(first.GetStats().stats[4], 6.5f);
    EXPECT_FLOAT_EQ(first.GetStats().stats[5], 4.0f);
    EXPECT_EQ(first.GetStats().skills[0], 1);
    EXPECT_EQ(first.GetStats().skills[2], 3);
    EXPECT_EQ(first.GetStats().skills[3], 0);
    const BattleUnitCondition& condition = first.GetCondition();
    EXPECT_EQ(condition.hitPoints, 100);
    EXPECT_EQ(condition.kept, (std::array<uint8_t, 4>{0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(condition.movePoints, 1);
    EXPECT_EQ(condition.commonPoints, 2);
    EXPECT_FLOAT_EQ(condition.shock, 0.25f);
    EXPECT_EQ(condition.poison, 3);
    EXPECT_FLOAT_EQ(condition.blindness, 0.5f);
    EXPECT_EQ(first.GetTeam(), 1);
    ASSERT_TRUE(first.GetUnit());
    EXPECT_EQ(first.GetId(), 11u);
    EXPECT_EQ(first.GetOwnerId(), 100u);
    EXPECT_EQ(first.GetUnit()->GetName(), "Ana");
    EXPECT_EQ(first.GetUnit()->GetEquippedId(0), 21u);
    EXPECT_EQ(first.GetUnit()->GetEquippedId(1), 22u);
    EXPECT_EQ(first.GetUnit()->GetFace().permanent[2], 15u);
    EXPECT_EQ(first.GetUnit()->GetFace().temporary[3], 19u);
    EXPECT_EQ(first.GetUnit()->GetFace().expiry[3], 12345u);
    EXPECT_EQ(first.GetUnit()->GetFreeFeaturePoints(), 4);
    EXPECT_EQ(first.GetUnit()->GetFreeSkillPoints(), 5);
    EXPECT_TRUE(first.GetUnit()->GetSkills().HasPerc(1));
    EXPECT_TRUE(first.GetUnit()->GetSkills().HasPerc(2));
    // What reading leaves alone.
    EXPECT_FALSE(first.GetContainer());
    EXPECT_FALSE(first.GetView());
    EXPECT_EQ(first.GetRelation(), BattleUnit::RelationEnemy);
    EXPECT_EQ(first.GetCell(), CellPoint(-1, -1));
    EXPECT_EQ(first.GetLook(), UnitLook());

    const BattleUnit& second = *units[1];
    // An id with eight different bytes makes any mix-up of byte order in the 64-bit field visible,
    // and hit points of -3 check that the signed field keeps its sign.
    EXPECT_EQ(second.GetId(), 0x0102030405060708u);
    EXPECT_EQ(second.GetCondition().hitPoints, -3);
    EXPECT_EQ(second.GetCondition().commonPoints, 7);
    EXPECT_EQ(second.GetTeam(), 2);
    EXPECT_EQ(second.GetUnit()->GetEquippedId(2), 32u);
    EXPECT_EQ(second.GetUnit()->GetName(), "Bo");
}

TEST_F(BattleUnitListTest, TheConditionBlockKeepsItsBytes)
{
    IntrusivePtr<MemoryFile> stream = Records("two_units.bin");
    (void)stream->Seek(2 + 92, BaseFile::Begin);
    BattleUnitCondition::Bytes bytes{};
    ASSERT_EQ(stream->Read(bytes.data(), BattleUnitCondition::kSize), BattleUnitCondition::kSize);
    const BattleUnitCondition condition = BattleUnitCondition::FromBytes(bytes);
    EXPECT_EQ(condition.hitPoints, 100);
    EXPECT_FLOAT_EQ(condition.blindness, 0.5f);
    // ToBytes must give back every byte FromBytes took, the kept bytes included, so a condition
    // can be written back unchanged.
    EXPECT_EQ(condition.ToBytes(), bytes);
}

TEST_F(BattleUnitListTest, ARecordCutShortStopsTheReadingWithAWarning)
{
    IntrusivePtr<MemoryFile> stream = Records("cut_short.bin");
    int16_t count = 0;
    *stream >> count;
    // The file announces two records but holds only the first one whole; ReadUnits returns that
    // one and logs both the stream's bounds warning and its own count of read against expected
    // records.
    const BattleUnitList::Units units = BattleUnitList::ReadUnits(*stream, count);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0]->GetId(), 11u);
    EXPECT_TRUE(Logged("Warning: Trying to read data out file bounds."));
    EXPECT_TRUE(Logged("Warning: Battle unit records cut short: 1 of 2 read"));
}

TEST_F(BattleUnitListTest, ACountBeyondTheRecordsStopsAtTheirEnd)
{
    IntrusivePtr<MemoryFile> stream = Records("two_units.bin");
    int16_t count = 0;
    *stream >> count;
    // Running out of records before the count is reached does not fail the read: the two whole
    // records come back and the shortfall is logged as 2 of 30000.
    EXPECT_EQ(BattleUnitList::ReadUnits(*stream, 30000).size(), 2u);
    EXPECT_TRUE(Logged("Battle unit records cut short: 2 of 30000 read"));
    // A count of zero or below reads nothing, even from a stream that holds records.
    EXPECT_TRUE(BattleUnitList::ReadUnits(*Records("two_units.bin"), 0).empty());
    EXPECT_TRUE(BattleUnitList::ReadUnits(*Records("two_units.bin"), -1).empty());
}

TEST_F(BattleUnitListTest, ALongNameIsKeptWholeAndShownWhole)
{
    IntrusivePtr<MemoryFile> stream = Records("long_name.bin");
    int16_t count = 0;
    *stream >> count;
    const BattleUnitList::Units units = BattleUnitList::ReadUnits(*stream, count);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_TRUE(stream->IsEOF());
    // The 300 characters, more than one byte's range can count, come back whole from the record
    // and appear whole in the hint text.
    const std::string name(300, 'N');
    EXPECT_EQ(units[0]->GetUnit()->GetName(), name);
    units[0]->SetRelation(BattleUnit::RelationOwn);
    EXPECT_NE(units[0]->GetHintLines("").find(name), std::string::npos);
}

TEST_F(BattleUnitListTest, FindsUnitsByIdOnTheMapOrNot)
{
    BattleUnitList list({MakeUnit(1), MakeUnit(2), MakeUnit(1), MakeUnit(3)});
    const BattleUnitList::Units& all = list.GetAll();
    // Marks the first unit with id 1 as removed now, so FindAliveUnit must pass over it to the
    // third entry, which shares its id.
    all[0]->SetRemovalTime(SystemNow());
    EXPECT_EQ(list.FindUnit(1).Get(), all[0].Get()) << "the first with the id, dead or alive";
    EXPECT_EQ(list.FindAliveUnit(1).Get(), all[2].Get());
    EXPECT_EQ(list.FindAliveUnit(3).Get(), all[3].Get());
    EXPECT_FALSE(list.FindUnit(4));
    EXPECT_FALSE(list.FindAliveUnit(4));
    all[3]->SetRemovalTime(-5);
    EXPECT_TRUE(list.FindAliveUnit(3)) << "a removal time of 0 or below is on the map";
}

TEST_F(BattleUnitListTest, ABodyKeepsItsCellForFiveSeconds)
{
    // sinceDeath is the time advanced after ShowDeath; recent says whether
    // FindRecentlyRemovedUnitAt should still find the body at its cell.
    struct Case
    {
        int64_t sinceDeath;
        bool recent;
    };
    // The window includes its end: at exactly 5000 the body is still recent, and at 5001 it is
    // not.
    const Case cases[] = {{0, true}, {4000, true}, {5000, true}, {5001, false}};
    for (const Case& c : cases)
    {
        // The system timer stands far beyond 5 s, so that a unit still on the map (removal time 0)
        // is not found as recently removed either.
        Advance(10000);
        IntrusivePtr<BattleUnit> dead = MakeUnit(1);
        dead->SetCell(CellPoint(5, 6));
        IntrusivePtr<BattleUnit> other = MakeUnit(2);
        other->SetCell(CellPoint(5, 7));
        BattleUnitList list({dead, other});
        dead->ShowDeath();
        Advance(c.sinceDeath);
        EXPECT_FALSE(list.FindAliveUnitAt(CellPoint(5, 6))) << c.sinceDeath;
        EXPECT_EQ(static_cast<bool>(list.FindRecentlyRemovedUnitAt(CellPoint(5, 6))), c.recent) << c.sinceDeath;
        EXPECT_EQ(list.FindAliveUnitAt(CellPoint(5, 7)).Get(), other.Get());
        EXPECT_FALSE(list.FindRecentlyRemovedUnitAt(CellPoint(5, 7))) << "on the map long enough";
        EXPECT_FALSE(list.FindAliveUnitAt(CellPoint(9, 9)));
    }
}

TEST_F(BattleUnitListTest, LivingUnitsByTeamAndByPlayerSkipZeroHitPoints)
{
    // MakeUnit takes the id, the owner and the hit points here; b and d, at 0 and -2 hit points,
    // are the units the queries must skip.
    IntrusivePtr<BattleUnit> a = MakeUnit(1, 100, 10);
    a->SetTeam(1);
    IntrusivePtr<BattleUnit> b = MakeUnit(2, 200, 0);
    b->SetTeam(1);
    IntrusivePtr<BattleUnit> c = MakeUnit(3, 200, 5);
    c->SetTeam(2);
    IntrusivePtr<BattleUnit> d = MakeUnit(4, 100, -2);
    d->SetTeam(2);
    IntrusivePtr<BattleUnit> e = MakeUnit(5, 100, 1);
    e->SetTeam(2);
    // e is marked removed now yet still counts below, so these queries go by hit points alone, not
    // by removal time.
    e->SetRemovalTime(SystemNow());
    BattleUnitList list({a, b, c, d, e});
    // Team 0 matches every team: the living units 1, 3 and 5 come back in list order.
    EXPECT_EQ(IdsOf(list.GetUnits(0)), (std::vector<uint64_t>{1, 3, 5}));
    EXPECT_EQ(IdsOf(list.GetUnits(1)), (std::vector<uint64_t>{1}));
    EXPECT_EQ(IdsOf(list.GetUnits(2)), (std::vector<uint64_t>{3, 5}));
    EXPECT_TRUE(list.GetUnits(3).empty());
    // Owner 100 has a, d and e, and d is left out for its -2 hit points; owner 200 has b and c,
    // and b is left out for its 0.
    EXPECT_EQ(IdsOf(list.GetUnitsOfPlayer(100)), (std::vector<uint64_t>{1, 5}));
    EXPECT_EQ(IdsOf(list.GetUnitsOfPlayer(200)), (std::vector<uint64_t>{3}));
    EXPECT_TRUE(list.GetUnitsOfPlayer(300).empty());
}

} // namespace
