/*
 * Tests the values Stuff derives from its prototype, its three modification codes and its fitted
 * upgrades. These cover start values, wear limits, weight, requirements and action points, who may
 * use the item, upgrade slots and kits, rarity colours, texts, and Compare. Parameterised suites
 * keep one row per rule, so each rule and its interplay with others can be read side by side.
 * Prototypes come from ItemFixture's data unless a test writes its own.
 */
#include "game/model/items/Stuff.h"

#include "game/model/units/UnitStats.h"
#include "tests/game/model/items/ItemFixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using testsupport::ItemFixture;

// Positions not given default to 0, which has weight 0 and no name.
StuffModifications Codes(uint8_t a, uint8_t b = 0, uint8_t c = 0)
{
    return StuffModifications{{a, b, c}};
}

class StuffTest : public ItemFixture
{
};

TEST_F(StuffTest, ANewItemTakesItsPrototypesCountAndWear)
{
    // A default Stuff has no prototype, so it keeps the class's own start values.
    IntrusivePtr<Stuff> plain = MakeIntrusive<Stuff>();
    EXPECT_EQ(plain->GetCount(), 1);
    EXPECT_EQ(plain->GetAttrition(), 32000);
    EXPECT_EQ(plain->GetKind(), -1);

    // Prototype 600 starts as a stack of 30; durable multiplies the pistol's start wear of 100 by
    // ten.
    EXPECT_EQ(Make(600)->GetCount(), 30);
    EXPECT_EQ(Make(100)->GetAttrition(), 100);
    EXPECT_EQ(Make(100, Codes(1))->GetAttrition(), 1000);
    EXPECT_EQ(Make(100)->GetKind(), StuffKindWeapon);
    EXPECT_EQ(Make(100)->GetWeaponType(), 1);
    EXPECT_EQ(Make(400)->GetWeaponType(), -1) << "armour is no weapon";
}

// One row per modification effect on the item's own values.
struct ValueCase
{
    const char* name;
    uint16_t prototype;
    StuffModifications codes;
    int maxAttrition;
    int weight;
    int requiredLevel;
    int requiredSkill;
    int actionPoints;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModificationEffects : public ItemFixture, public testing::WithParamInterface<ValueCase>
{
};

// Requirement rows: accessible lowers level by 2 and skill by 4, forgiving by 3 and 6, casual by 4
// and 8. All three together give 5 - 9, held at 0, and 20 - 18 = 2.
TEST_P(ModificationEffects, OnWearWeightRequirementsAndActionPoints)
{
    const ValueCase& c = GetParam();
    IntrusivePtr<Stuff> item = Make(c.prototype, c.codes);
    EXPECT_EQ(item->GetMaxAttrition(), c.maxAttrition);
    EXPECT_EQ(item->GetWeight(), c.weight);
    EXPECT_EQ(item->GetRequiredLevel(), c.requiredLevel);
    EXPECT_EQ(item->GetRequiredSkillValue(), c.requiredSkill);
    EXPECT_EQ(item->GetActionPointCost(), c.actionPoints);
}

// Durable multiplies the maximum by ten (100 to 1000), and ageless sets it to 0 and wins over
// durable. Lightened turns the pistol's weight 4 into 3, and weightless sets 0 and wins over
// lightened. Godly lowers the pistol's cost from 3 to 2. Codes above 42 change nothing, and an
// unknown prototype gives zeros throughout.
INSTANTIATE_TEST_SUITE_P(Rows, ModificationEffects, testing::Values(
    ValueCase{"none", 100, Codes(0), 100, 4, 5, 20, 3},
    ValueCase{"durable", 100, Codes(1), 1000, 4, 5, 20, 3},
    ValueCase{"ageless", 100, Codes(2), 0, 4, 5, 20, 3},
    ValueCase{"ageless_beats_durable", 100, Codes(1, 2), 0, 4, 5, 20, 3},
    ValueCase{"durable_without_wear", 102, Codes(1), 0, 1, 0, 0, 1},
    ValueCase{"lightened", 100, Codes(7), 100, 3, 5, 20, 3},
    ValueCase{"weightless", 100, Codes(8), 100, 0, 5, 20, 3},
    ValueCase{"weightless_before_lightened", 100, Codes(7, 8), 100, 0, 5, 20, 3},
    ValueCase{"godly", 100, Codes(16), 100, 4, 5, 20, 2},
    ValueCase{"godly_at_two", 103, Codes(16), 0, 1, 0, 0, 1},
    ValueCase{"godly_below_two", 102, Codes(16), 0, 1, 0, 0, 1},
    ValueCase{"accessible", 100, Codes(20), 100, 4, 3, 16, 3},
    ValueCase{"forgiving", 100, Codes(21), 100, 4, 2, 14, 3},
    ValueCase{"casual", 100, Codes(22), 100, 4, 1, 12, 3},
    ValueCase{"all_three_requirements", 100, Codes(20, 21, 22), 100, 4, 0, 2, 3},
    ValueCase{"legendary", 100, Codes(23, 20), 100, 4, 0, 0, 3},
    ValueCase{"sword_built_in_weighs_too", 101, Codes(0), 0, 2, 0, 0, 0},
    ValueCase{"armour", 400, Codes(1, 7), 1000, 4, 0, 0, 0},
    ValueCase{"unknown_code_is_none", 100, Codes(43, 255), 100, 4, 5, 20, 3},
    ValueCase{"unknown_prototype", 999, Codes(7), 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST_F(StuffTest, FittedUpgradesAddTheirWeightAndUnknownOnesAddNothing)
{
    IntrusivePtr<Stuff> pistol = Make(100);
    pistol->SetInstalledUpgrade(0, 300);
    pistol->SetInstalledUpgrade(1, 301);
    pistol->SetInstalledUpgrade(4, 304);
    // The pistol's 4, plus 2 for 300, 1 for 301 and 0 for 304.
    EXPECT_EQ(pistol->GetWeight(), 4 + 2 + 1 + 0);
    pistol->SetInstalledUpgrade(2, 999);
    EXPECT_EQ(pistol->GetWeight(), 7);
    pistol->SetModifications(Codes(7));
    // Lightened applies to the total including upgrades: 7 / 2 + 1 = 4.
    EXPECT_EQ(pistol->GetWeight(), 7 / 2 + 1);
}

TEST_F(StuffTest, DurableWearStopsAtTheLargestAttrition)
{
    // Ten times 5000 does not fit the 16-bit attrition: it must not wrap to a negative maximum,
    // which would make the item wear-free.
    WriteStuff("armor", "heavy.xml", "<id>410</id><attrition>5000</attrition>");
    // 10 × 5000 = 50000 is held at 32767 instead of overflowing.
    IntrusivePtr<Stuff> heavy = Make(410, Codes(1));
    EXPECT_EQ(heavy->GetMaxAttrition(), 32767);
    EXPECT_TRUE(heavy->HasAttrition());
    heavy->SetAttrition(-32760);
    // -32760 - 100 would pass the smallest int16 value, so Wear stops at -32768.
    heavy->Wear(100);
    EXPECT_EQ(heavy->GetAttrition(), -32768) << "wear stops at the smallest value instead of wrapping";
    EXPECT_TRUE(heavy->IsUsedUp());
}

TEST_F(StuffTest, WearAndUsedUp)
{
    IntrusivePtr<Stuff> pistol = Make(100);
    // 100 - 30 = 70; a further 70 leaves 0, which counts as used up.
    pistol->Wear(30);
    EXPECT_EQ(pistol->GetAttrition(), 70);
    EXPECT_FALSE(pistol->IsUsedUp());
    pistol->Wear(70);
    EXPECT_TRUE(pistol->IsUsedUp());

    // An item without wear (prototype attrition 0, even when "durable") never wears out.
    IntrusivePtr<Stuff> club = Make(102, Codes(1));
    EXPECT_FALSE(club->HasAttrition());
    const int16_t before = club->GetAttrition();
    club->Wear(5);
    EXPECT_EQ(club->GetAttrition(), before);
    EXPECT_FALSE(club->IsUsedUp());
    // A count of 0 makes the item used up even when it has no wear.
    club->SetCount(0);
    EXPECT_TRUE(club->IsUsedUp());
}

TEST_F(StuffTest, WhoMayUseTheItem)
{
    IntrusivePtr<Stuff> pistol = Make(100);
    UnitStats stats;
    // Skill index 1 is the one the pistol checks; it needs 20 there and level 5.
    stats.skills[1] = 20;
    EXPECT_TRUE(pistol->CanBeUsedBy(&stats, 5));
    EXPECT_FALSE(pistol->CanBeUsedBy(&stats, 4));
    EXPECT_TRUE(pistol->CanBeUsedBy(&stats, 0)) << "level 0 is not checked";
    stats.skills[1] = 19;
    EXPECT_FALSE(pistol->CanBeUsedBy(&stats, 5));
    // Null stats skip both checks.
    EXPECT_TRUE(pistol->CanBeUsedBy(nullptr, 5));
    EXPECT_TRUE(Make(400)->CanBeUsedBy(&stats, 1)) << "armour has no governing skill";
    EXPECT_TRUE(Make(999)->CanBeUsedBy(&stats, 1));
}

TEST_F(StuffTest, ABuiltInUpgradeHidesTheFittedOne)
{
    IntrusivePtr<Stuff> swordGun = Make(101);
    // Prototype 101's built-in upgrade 303 in slot 3 wins over the fitted 999; slot indexes
    // outside 0..4 give 0.
    swordGun->SetInstalledUpgrade(3, 999);
    swordGun->SetInstalledUpgrade(1, 301);
    EXPECT_EQ(swordGun->GetUpgrade(3), 303);
    EXPECT_EQ(swordGun->GetUpgrade(1), 301);
    EXPECT_EQ(swordGun->GetUpgrade(0), 0);
    EXPECT_EQ(swordGun->GetUpgrade(5), 0);
    EXPECT_EQ(swordGun->GetUpgrade(-1), 0);
}

TEST_F(StuffTest, UpgradeRules)
{
    IntrusivePtr<Stuff> swordGun = Make(101);
    EXPECT_FALSE(swordGun->CanInstallUpgrade(Make(200))) << "silencer on a weapon with a built-in sword";
    EXPECT_FALSE(swordGun->CanInstallUpgrade(Make(202))) << "grenade launcher beside a sword";
    EXPECT_FALSE(swordGun->CanInstallUpgrade(Make(203))) << "the sword slot is taken";
    EXPECT_TRUE(swordGun->CanInstallUpgrade(Make(201))) << "the optic lists the weapon";

    IntrusivePtr<Stuff> pistol = Make(100);
    pistol->SetInstalledUpgrade(0, 300);
    EXPECT_FALSE(pistol->CanInstallUpgrade(Make(203))) << "sword on a weapon with a silencer fitted";
    EXPECT_FALSE(pistol->CanInstallUpgrade(Make(200))) << "the silencer slot is taken";
    EXPECT_TRUE(pistol->CanInstallUpgrade(Make(202)));

    // A null kit is refused, and so is an item that is not an upgrade kit.
    EXPECT_FALSE(Make(100)->CanInstallUpgrade(nullptr));
    EXPECT_FALSE(Make(100)->CanInstallUpgrade(Make(300))) << "a silencer item is no upgrade kit";
    EXPECT_FALSE(Make(103)->CanInstallUpgrade(Make(201))) << "the optic does not list this weapon";
    // The kit of an unknown type has no slot: it must not be looked up in slot -1.
    EXPECT_FALSE(Make(100)->CanInstallUpgrade(Make(204)));
}

// Rarity sums the weights of the codes; its colour names the band.
struct RarityCase
{
    StuffModifications codes;
    int rarity;
    uint32_t colour;
};

// Codes are printed as ints, because a uint8_t would otherwise print as a character.
void PrintTo(const RarityCase& c, std::ostream* os)
{
    *os << int(c.codes.codes[0]) << "," << int(c.codes.codes[1]) << "," << int(c.codes.codes[2]);
}

class RarityColours : public ItemFixture, public testing::WithParamInterface<RarityCase>
{
};

TEST_P(RarityColours, SumAndColour)
{
    IntrusivePtr<Stuff> item = Make(100, GetParam().codes);
    EXPECT_EQ(item->GetRarity(), GetParam().rarity);
    EXPECT_EQ(item->GetNameColour(), GetParam().colour);
}

// Weights add up: codes 1 and 2 give 3, whose colour is 0xFFFF00FF. 15, 16 and 42 weigh 5 each,
// giving 15, and codes above 42 add 0.
INSTANTIATE_TEST_SUITE_P(Rows, RarityColours, testing::Values(
    RarityCase{Codes(0), 0, 0xFF777777u}, RarityCase{Codes(1), 1, 0xFF3366FFu},
    RarityCase{Codes(2), 2, 0xFF00FFFFu}, RarityCase{Codes(1, 2), 3, 0xFFFF00FFu},
    RarityCase{Codes(14), 4, 0xFFFF9900u}, RarityCase{Codes(42), 5, 0xFFFFFF00u},
    RarityCase{Codes(1, 42), 6, 0xFFFFFFFFu}, RarityCase{Codes(15, 16, 42), 15, 0xFFFFFFFFu},
    RarityCase{Codes(43, 200, 255), 0, 0xFF777777u}, RarityCase{Codes(43, 1), 1, 0xFF3366FFu}));

TEST_F(StuffTest, ASpecialItemIsGreenWhateverItsRarity)
{
    // Prototype 500's 0xFF00FF00 overrides the band, even at rarity 5 + 5 = 10.
    EXPECT_EQ(Make(500)->GetNameColour(), 0xFF00FF00u);
    EXPECT_EQ(Make(500, Codes(42, 42))->GetNameColour(), 0xFF00FF00u);
}

TEST_F(StuffTest, NamesAndModificationTexts)
{
    EXPECT_EQ(Make(100)->GetDisplayName(), "Pistol");
    // Names follow code order, each capitalised and followed by a space; code 0 adds nothing.
    EXPECT_EQ(Make(100, Codes(42, 0, 1))->GetModificationText(), "Fated Durable ");
    EXPECT_EQ(Make(100, Codes(43, 99, 0))->GetModificationText(), "") << "unknown codes have no name";
    EXPECT_EQ(Make(999)->GetDisplayName(), "");
}

// Compare answers 0 unless the plain values agree; then the fitted upgrades decide.
struct CompareCase
{
    const char* name;
    std::array<uint16_t, 5> mine;
    std::array<uint16_t, 5> theirs;
    // 4 when the fitted upgrades match, 1 when only mine has extra ones, 2 when only theirs do,
    // and 3 when both do or one slot holds different ids.
    int result;
};

void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << c.name;
}

class CompareUpgrades : public ItemFixture, public testing::WithParamInterface<CompareCase>
{
};

TEST_P(CompareUpgrades, Result)
{
    IntrusivePtr<Stuff> a = Make(100);
    IntrusivePtr<Stuff> b = Make(100);
    for (int slot = 0; slot < 5; ++slot)
    {
        a->SetInstalledUpgrade(slot, GetParam().mine[static_cast<size_t>(slot)]);
        b->SetInstalledUpgrade(slot, GetParam().theirs[static_cast<size_t>(slot)]);
    }
    EXPECT_EQ(a->Compare(b), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Rows, CompareUpgrades, testing::Values(
    CompareCase{"equal", {300, 0, 0, 0, 0}, {300, 0, 0, 0, 0}, 4},
    CompareCase{"none", {}, {}, 4},
    CompareCase{"mine_more", {300, 301, 0, 0, 0}, {300, 0, 0, 0, 0}, 1},
    CompareCase{"theirs_more", {0, 0, 0, 0, 0}, {0, 0, 0, 0, 304}, 2},
    CompareCase{"both_more", {300, 0, 0, 0, 0}, {0, 301, 0, 0, 0}, 3},
    CompareCase{"slot_differs", {300, 0, 0, 0, 0}, {999, 0, 0, 0, 0}, 3}),
    [](const testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

TEST_F(StuffTest, CompareIsZeroWhenAPlainValueDiffers)
{
    IntrusivePtr<Stuff> base = Make(100, Codes(1));
    base->SetId(7);
    // Each variant matches base in id 7 and codes, then changes one field before being compared.
    auto variant = [&](auto change) {
        IntrusivePtr<Stuff> other = Make(100, Codes(1));
        other->SetId(7);
        change(*other);
        return base->Compare(other);
    };
    EXPECT_EQ(variant([](Stuff&) {}), 4);
    EXPECT_EQ(variant([](Stuff& s) { s.SetId(8); }), 0);
    EXPECT_EQ(variant([](Stuff& s) { s.SetPrototype(103); }), 0);
    EXPECT_EQ(variant([](Stuff& s) { s.SetCount(2); }), 0);
    EXPECT_EQ(variant([](Stuff& s) { s.SetAttrition(5); }), 0);
    EXPECT_EQ(variant([](Stuff& s) { s.SetModifications(Codes(0, 1)); }), 0) << "codes compare by position";
    EXPECT_EQ(variant([](Stuff& s) { s.SetSpareId(99); }), 4) << "the spare id is not compared";
    // A null item compares as 0.
    EXPECT_EQ(base->Compare(nullptr), 0);
}

} // namespace
