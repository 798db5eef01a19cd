/*
 * Tests check the combat values that weapon, armour, medkit and trap items compute from their
 * prototype files, modification codes, installed upgrades and a unit's stats and skills. SetUp
 * adds more prototypes to the ItemFixture set. Each test then builds items with Make and queries
 * ranges, hit chances, damage values and resistances, and filters shot candidates on a Map. Tests
 * that need skill bonuses first write a skill preset file with WritePreset. The SkillPreset
 * instance is destroyed in both SetUp and TearDown, so an instance made in one test never carries
 * into the next.
 */
#include "game/model/items/Stuff.h"

#include "game/model/map/Map.h"
#include "game/model/map/MapItem.h"
#include "game/model/map/MapObject.h"
#include "game/model/units/SkillPreset.h"
#include "game/model/units/UnitStats.h"
#include "tests/game/model/items/ItemFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Used for float results that are derived through interpolation or sums, where exact equality
// would fail on rounding.
constexpr float kTolerance = 1e-5f;

class StuffCombatTest : public testsupport::ItemFixture
{
protected:
    void SetUp() override
    {
        ItemFixture::SetUp();
        // This runs after the base SetUp so that no preset instance is left from an earlier test.
        // The tests that write their own preset do so before their first query.
        SkillPreset::DestroyInstance();
        // 120: pistol, accuracy 0.8 to 0.4 over distances 1 to 5, damage 10-20 near, 4-8 far.
        WriteWeapon("w120", "<id>120</id><weapontype>pistol</weapontype><accuracy1>0.8</accuracy1>"
                            "<accuracy2>0.4</accuracy2><distance_min>1</distance_min><distance_max>5</distance_max>"
                            "<damage1_min>10</damage1_min><damage1_max>20</damage1_max>"
                            "<damage2_min>4</damage2_min><damage2_max>8</damage2_max><dispersion>0.6</dispersion>");
        // Weapon 121 has only a range of 2 to 5, and weapon 122 has a range of exactly 1.5 at both
        // ends. Together they show which ranges the distance codes move.
        WriteWeapon("w121", "<id>121</id><weapontype>pistol</weapontype><distance_min>2</distance_min>"
                            "<distance_max>5</distance_max>");
        WriteWeapon("w122", "<id>122</id><weapontype>pistol</weapontype><distance_min>1.5</distance_min>"
                            "<distance_max>1.5</distance_max>");
        // 123: shotgun with a cone of 0.5; 124: grenade with a splash radius of 2.
        WriteWeapon("w123", "<id>123</id><weapontype>shotgun</weapontype><angle>0.5</angle><accuracy1>0.5</accuracy1>"
                            "<accuracy2>0.5</accuracy2><distance_min>2</distance_min><distance_max>6</distance_max>"
                            "<damage1_min>10</damage1_min><damage1_max>20</damage1_max>"
                            "<damage2_min>4</damage2_min><damage2_max>8</damage2_max>");
        // A splash radius of 2 and accuracy from 0.9 at distance 2 to 0.5 at distance 8. Its angle
        // of 0.5 is read back as 0 in WeaponGroups.
        WriteWeapon("w124", "<id>124</id><weapontype>grenade</weapontype><splashradius>2</splashradius>"
                            "<accuracy1>0.9</accuracy1><accuracy2>0.5</accuracy2><distance_min>2</distance_min>"
                            "<distance_max>8</distance_max><angle>0.5</angle>"
                            "<damage1_min>10</damage1_min><damage1_max>30</damage1_max>");
        // 125: near and far ranges apart by less than 0.1; 126: an energy weapon.
        WriteWeapon("w125", "<id>125</id><weapontype>pistol</weapontype><distance_min>1</distance_min>"
                            "<distance_max>1.05</distance_max><damage1_min>10</damage1_min><damage1_max>13</damage1_max>"
                            "<damage2_min>1</damage2_min><damage2_max>2</damage2_max>");
        WriteWeapon("w126", "<id>126</id><weapontype>energy</weapontype><angle>0.02</angle>");
        // 128: a rifle without a cone; 129: an energy weapon with a narrow cone, both reaching 10.
        WriteWeapon("w128", "<id>128</id><weapontype>sniperrifle</weapontype><distance_min>1</distance_min>"
                            "<distance_max>10</distance_max>");
        WriteWeapon("w129", "<id>129</id><weapontype>energy</weapontype><angle>0.02</angle>"
                            "<distance_min>1</distance_min><distance_max>10</distance_max>");
        // Weapon 127 has one value for each damage kind. It is read back through GetDamageValues
        // and the near damage range.
        WriteWeapon("w127", "<id>127</id><weapontype>pistol</weapontype><damagenormal>2.7</damagenormal>"
                            "<damagecriticalchance>0.1</damagecriticalchance><damagecriticalpower>0.2</damagecriticalpower>"
                            "<damageshock>0.05</damageshock><damagepoison>1</damagepoison>"
                            "<damage1_min>10</damage1_min><damage1_max>20</damage1_max>");
        // A silencer with a negative normal damage, installed in slot 0 on weapon 127 in
        // DamageValuesTakeCodesSilencerAndUnit.
        WriteStuff("silencer", "s2.xml", "<id>310</id><damagenormal>-1</damagenormal><damageblind>0.2</damageblind>");
        // Armour 410 gives resistances of 0.1 to 0.2, plus shock and blind values that the armour
        // codes raise.
        WriteStuff("armor", "a2.xml", "<id>410</id><mindamageresistance>0.1</mindamageresistance>"
                                      "<maxdamageresistance>0.2</maxdamageresistance><damageshock>0.1</damageshock>"
                                      "<damageblind>0.3</damageblind>");
        WriteStuff("medkit", "m2.xml", "<id>510</id><hp>20</hp>");
        // A trap whose view radius and detect level each gain a per-point bonus from the trap
        // skill, which sits in skill slot 10 in MedkitAndTrapValuesUseTheirSkills.
        WriteStuff("trap", "t2.xml", "<id>710</id><viewradius>1.5</viewradius><skillviewradius>0.3</skillviewradius>"
                                     "<detectlevel>2</detectlevel><skilldetectlevel>0.5</skilldetectlevel>");
    }

    void TearDown() override
    {
        SkillPreset::DestroyInstance();
        ItemFixture::TearDown();
    }

    void WriteWeapon(const std::string& name, const std::string& body) { WriteStuff("weapon", name + ".xml", body); }

    // Writes data/preset/skillactions.xml with the body wrapped in a skills root. It asserts that
    // the write succeeded, so a failed write stops the test.
    void WritePreset(const std::string& body)
    {
        ASSERT_TRUE(testsupport::WriteTextFile(m_folder + "/data/preset/skillactions.xml", "<skills>" + body + "</skills>"));
    }

    // Returns default stats with one skill slot set. These tests use slot 1 with the skill_pistol
    // preset, slot 10 for traps and slot 11 with the skill_medikit preset.
    static UnitStats WithSkill(int skill, int16_t value)
    {
        UnitStats stats;
        stats.skills[static_cast<size_t>(skill)] = value;
        return stats;
    }
};

TEST_F(StuffCombatTest, HitChanceFallsWithDistanceAndIsClamped)
{
    struct Case
    {
        float distance;
        float chance;
    };
    IntrusivePtr<Stuff> pistol = Make(120);
    for (const Case c : {Case{1, 0.8f}, Case{3, 0.6f}, Case{5, 0.4f}, Case{7, 0.2f}, Case{10, 0.0f}})
        EXPECT_NEAR(pistol->GetHitChance(c.distance, nullptr), c.chance, kTolerance) << c.distance;
    EXPECT_NEAR(Make(120, {{3, 0, 0}})->GetHitChance(1, nullptr), 0.9f, kTolerance) << "accurate";
    EXPECT_EQ(Make(120, {{4, 0, 0}})->GetHitChance(10, nullptr), 1.0f) << "sure-shot";
    UnitStats steady;
    steady.stats[8] = 0.1f;
    EXPECT_NEAR(pistol->GetHitChance(3, &steady), 0.7f, kTolerance);

    IntrusivePtr<Stuff> laser = Make(120);
    // The laser pointer 304 in slot 4 adds 1. Within range, 0.8 + 1 is clamped to 1, and at
    // distance 7, 0.2 + 1 is clamped as well.
    laser->SetInstalledUpgrade(4, 304);
    for (float distance : {1.0f, 5.0f, 7.0f})
        EXPECT_EQ(laser->GetHitChance(distance, nullptr), 1.0f) << distance;
    // Far beyond the range the unclamped -0.1 plus the laser's 1 stays below 1.
    EXPECT_NEAR(laser->GetHitChance(10.0f, nullptr), 0.9f, kTolerance);
}

// Code 13 lowers a minimum of 2 to 1. Code 14 raises a maximum of 5 to 6, and code 15 adds 2 more,
// giving 8. A range of 1.5 at either end stays unchanged under codes 13 and 15.
TEST_F(StuffCombatTest, DistanceCodesApplyOnlyAboveTwo)
{
    EXPECT_FLOAT_EQ(Make(121, {{13, 0, 0}})->GetMinDistance(nullptr), 1.0f);
    EXPECT_FLOAT_EQ(Make(122, {{13, 0, 0}})->GetMinDistance(nullptr), 1.5f);
    EXPECT_FLOAT_EQ(Make(121, {{14, 0, 0}})->GetMaxDistance(nullptr), 6.0f);
    EXPECT_FLOAT_EQ(Make(121, {{14, 15, 0}})->GetMaxDistance(nullptr), 8.0f);
    EXPECT_FLOAT_EQ(Make(122, {{15, 0, 0}})->GetMaxDistance(nullptr), 1.5f);
    // The minimum distance itself counts as in range, while 5.5 lies past the maximum of 5.
    EXPECT_TRUE(Make(121)->IsInRange(2.0f, nullptr));
    EXPECT_FALSE(Make(121)->IsInRange(5.5f, nullptr));
}

// The preset values are per skill point. With skill 2, the minimum is 1 + 2 × 0.5 = 2, the maximum
// is 5 + 1 = 6, and the dispersion is 0.6 - 0.2 = 0.4. Code 3 takes the dispersion from 0.6 to
// 0.3, and code 4 makes it 0 even with the skill bonus.
TEST_F(StuffCombatTest, SkillPointsAddThePresetBonuses)
{
    WritePreset("<skill_pistol><accuracy>0.05</accuracy><dispersion>-0.1</dispersion><distance_min>0.5</distance_min>"
                "<distance_max>0.5</distance_max></skill_pistol>");
    const UnitStats two = WithSkill(1, 2);
    IntrusivePtr<Stuff> pistol = Make(120);
    EXPECT_FLOAT_EQ(pistol->GetMinDistance(&two), 2.0f);
    EXPECT_FLOAT_EQ(pistol->GetMaxDistance(&two), 6.0f);
    EXPECT_NEAR(pistol->GetDispersion(&two), 0.4f, kTolerance);
    EXPECT_NEAR(Make(120, {{3, 0, 0}})->GetDispersion(nullptr), 0.3f, kTolerance);
    EXPECT_EQ(Make(120, {{4, 0, 0}})->GetDispersion(&two), 0.0f);
    // 0.8 + 0.1 from the skill at the new minimum distance.
    EXPECT_NEAR(pistol->GetHitChance(2.0f, &two), 0.9f, kTolerance);
}

TEST_F(StuffCombatTest, DamageRangesFollowDistanceSplashAndCone)
{
    struct Case
    {
        uint16_t weapon;
        float distance;
        float splash;
        bool result;
        int16_t min;
        int16_t max;
    };
    // Weapon 120 interpolates both ends by t, so at distance 3 (t = 0.5) the minimum is 10 + (4 -
    // 10) × 0.5 = 7 and the maximum is 20 + (8 - 20) × 0.5 = 14. Out of range, the call returns
    // false and writes -1 and 0 below the minimum, or 0 and -1 past the maximum. The grenade gives
    // damage1_max at the blast, damage1_min at the splash radius and 0 beyond it.
    const Case cases[] = {
        {120, 1, -1, true, 10, 20},
        {120, 3, -1, true, 7, 14},   // t = (3 - 1) / (5 - 1)
        {120, 5, -1, true, 4, 8},
        {120, 0.5f, -1, false, -1, 0}, // below the minimum without a cone
        {120, 6, -1, false, 0, -1},
        {123, 1, -1, true, 10, 20},  // a cone weapon below its minimum gets the near range
        {124, 3, 0, true, 30, 30},   // at the blast
        {124, 3, 2, true, 10, 10},   // at the splash radius
        {124, 3, 3, true, 0, 0},     // beyond it
        {125, 1, -1, true, 10, 13},  // span below 0.1: the near range
        {125, 1.05f, -1, true, 10, 13},
    };
    for (const Case& c : cases)
    {
        // Both outputs start at 99, so each case shows that the call writes min and max even when
        // it returns false.
        int16_t min = 99;
        int16_t max = 99;
        EXPECT_EQ(Make(c.weapon)->GetDamageRange(c.distance, c.splash, &min, &max, nullptr), c.result)
            << c.weapon << " at " << c.distance;
        EXPECT_EQ(min, c.min) << c.weapon << " at " << c.distance;
        EXPECT_EQ(max, c.max) << c.weapon << " at " << c.distance;
    }
}

// Skill 5 × 0.05 is a 25 % raise. Weapon 125 at its near range goes from 10-13 to 12.5-16.25, and
// the expected 12 and 16 show that the fractions are dropped.
TEST_F(StuffCombatTest, DamagePercentRaisesBothEnds)
{
    WritePreset("<skill_pistol><damagepercent>0.05</damagepercent></skill_pistol>");
    const UnitStats five = WithSkill(1, 5);
    int16_t min = 0;
    int16_t max = 0;
    EXPECT_TRUE(Make(125)->GetDamageRange(1, -1, &min, &max, &five));
    EXPECT_EQ(min, 12);
    EXPECT_EQ(max, 16);
}

TEST_F(StuffCombatTest, DamageCodesChangeTheBaseDamages)
{
    struct Case
    {
        StuffModifications codes;
        int16_t nearMin, nearMax, farMin, farMax;
    };
    // Code 12 doubles each maximum, code 6 lifts each minimum to its maximum, and code 5 moves
    // each minimum halfway to its maximum (10 to 15 and 4 to 6). With codes 5 and 12 together, the
    // halfway step uses the doubled maximum: 10 + (40 - 10) / 2 = 25 near and 4 + (16 - 4) / 2 =
    // 10 far.
    const Case cases[] = {
        {{}, 10, 20, 4, 8},
        {{{12, 0, 0}}, 10, 40, 4, 16}, // sinister
        {{{6, 0, 0}}, 20, 20, 8, 8},   // deadly
        {{{5, 0, 0}}, 15, 20, 6, 8},   // dangerous
        {{{5, 12, 0}}, 25, 40, 10, 16},
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<Stuff> pistol = Make(120, c.codes);
        EXPECT_EQ(pistol->GetNearMinDamage(), c.nearMin);
        EXPECT_EQ(pistol->GetNearMaxDamage(), c.nearMax);
        EXPECT_EQ(pistol->GetFarMinDamage(), c.farMin);
        EXPECT_EQ(pistol->GetFarMaxDamage(), c.farMax);
    }
    // Normal damage of 2.7 adds its integer part.
    EXPECT_EQ(Make(127)->GetNearMinDamage(), 12);
    EXPECT_EQ(Make(127)->GetNearMaxDamage(), 22);
}

TEST_F(StuffCombatTest, DamageValuesTakeCodesSilencerAndUnit)
{
    // DamageValues is indexed as normal, critical chance, critical power, shock, blind and poison,
    // matching the w127 fields. Normal damage is the file's 2.7 plus the silencer's -1, giving
    // 1.7.
    IntrusivePtr<Stuff> pistol = Make(127, {{9, 18, 27}});
    pistol->SetInstalledUpgrade(0, 310);
    UnitStats stats;
    stats.stats[9] = 0.05f;
    stats.stats[10] = 0.1f;
    DamageValues values;
    pistol->GetDamageValues(values, &stats);
    EXPECT_NEAR(values[0], 1.7f, kTolerance);
    EXPECT_NEAR(values[1], 0.25f, kTolerance);
    EXPECT_NEAR(values[2], 0.8f, kTolerance) << "0.2 + the silencer's critical power of 0.5 + the unit's 0.1";
    EXPECT_NEAR(values[3], 0.05f, kTolerance);
    EXPECT_NEAR(values[4], 0.3f, kTolerance);
    EXPECT_NEAR(values[5], 7.0f, kTolerance);
}

// The grenade counts as a splash weapon and reports no cone. Its weapon parameter is the splash
// radius of 2. The shotgun keeps its 0.5 angle. Pistol 120 has no supply entry, so it needs no
// ammunition.
TEST_F(StuffCombatTest, WeaponGroups)
{
    EXPECT_TRUE(Make(124)->IsSplashWeapon());
    EXPECT_FALSE(Make(123)->IsSplashWeapon());
    EXPECT_FLOAT_EQ(Make(123)->GetAngle(), 0.5f);
    EXPECT_EQ(Make(124)->GetAngle(), 0.0f) << "a grenade has no cone";
    EXPECT_FLOAT_EQ(Make(124)->GetWeaponParameter(), 2.0f);
    EXPECT_EQ(Make(400)->GetAngle(), 0.0f);
    EXPECT_FALSE(Make(120)->NeedsAmmo());
}

// Candidates are filtered in place, and each kept one gets its distance and hit chance filled in.
// The splash keeps units and traps within 2 cells of the target, (5, 1) and (4, 0), and drops (8,
// 0) and (1, 0) at 3 and 4 cells. The stored distance is measured from the shooter, so (5, 1)
// gives sqrt(26).
TEST_F(StuffCombatTest, ASplashHitsEverythingWithinItsRadiusOfTheTarget)
{
    IntrusivePtr<Map> map = MakeIntrusive<Map>(20, 20);
    CellPoint target(5, 0);
    std::vector<ShotCandidate> candidates = {
        {ShotCandidate::kUnit, 1, CellPoint(5, 1)}, {ShotCandidate::kUnit, 2, CellPoint(8, 0)},
        {ShotCandidate::kUnit, 3, CellPoint(1, 0)}, {ShotCandidate::kTrap, 4, CellPoint(4, 0)}};
    EXPECT_TRUE(Make(124)->GetAffectedCells(CellPoint(0, 0), &target, candidates, map, nullptr));
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].id, 1u);
    EXPECT_NEAR(candidates[0].distance, 5.0990195f, kTolerance);
    EXPECT_EQ(candidates[1].id, 4u);
    EXPECT_FLOAT_EQ(candidates[1].distance, 4.0f);
    // Chance at 4: 0.9 + (4 - 2) / 6 x (0.5 - 0.9).
    EXPECT_NEAR(candidates[1].hitChance, 0.9f - 0.4f / 3.0f, kTolerance);
}

// Half of the 0.5 cone is 0.25 rad. The unit at (4, 1) lies at atan(1/4) ≈ 0.245 and is kept,
// while the one at (4, 2) lies at atan(2/4) ≈ 0.46 and is dropped. The trap at the target gets the
// shotgun's constant accuracy of 0.5.
TEST_F(StuffCombatTest, AConeHitsUnitsWithinHalfItsAngleAndTrapsOnlyAtTheTarget)
{
    IntrusivePtr<Map> map = MakeIntrusive<Map>(30, 30);
    CellPoint target(5, 0);
    std::vector<ShotCandidate> candidates = {
        {ShotCandidate::kUnit, 1, CellPoint(4, 1)},  // 0.245 rad off the aim
        {ShotCandidate::kUnit, 2, CellPoint(4, 2)},  // 0.46 rad: outside
        {ShotCandidate::kUnit, 3, CellPoint(0, 0)},  // the shooter's own cell
        {ShotCandidate::kUnit, 4, CellPoint(20, 0)}, // beyond the maximum distance
        {ShotCandidate::kTrap, 5, CellPoint(3, 0)},  // a trap in the cone but not the target
        {ShotCandidate::kTrap, 6, CellPoint(5, 0)},
    };
    EXPECT_TRUE(Make(123)->GetAffectedCells(CellPoint(0, 0), &target, candidates, map, nullptr));
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].id, 1u);
    EXPECT_EQ(candidates[1].id, 6u);
    EXPECT_FLOAT_EQ(candidates[1].hitChance, 0.5f);

    // Aiming across the -pi/pi seam: from (10, 10) to (5, 10) the aim is pi; (5, 9) lies at
    // -pi + 0.197, which is 0.197 off the aim once brought back into -pi..pi.
    CellPoint west(5, 10);
    std::vector<ShotCandidate> across = {{ShotCandidate::kUnit, 7, CellPoint(5, 9)},
                                         {ShotCandidate::kUnit, 8, CellPoint(5, 11)}};
    // Both units are 0.197 rad off the aim on either side of pi, so both stay.
    EXPECT_TRUE(Make(123)->GetAffectedCells(CellPoint(10, 10), &west, across, map, nullptr));
    EXPECT_EQ(across.size(), 2u);
}

// Without a cone, only a candidate at the target cell remains. The trap at distance 3 gets pistol
// 120's chance of 0.6. A target past the maximum of 5 still returns true but leaves no candidates.
TEST_F(StuffCombatTest, AWeaponWithoutAConeHitsOnlyTheTargetInRange)
{
    IntrusivePtr<Map> map = MakeIntrusive<Map>(20, 20);
    CellPoint target(3, 0);
    std::vector<ShotCandidate> candidates = {{ShotCandidate::kUnit, 1, CellPoint(3, 1)},
                                             {ShotCandidate::kTrap, 2, CellPoint(3, 0)}};
    EXPECT_TRUE(Make(120)->GetAffectedCells(CellPoint(0, 0), &target, candidates, map, nullptr));
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].id, 2u);
    EXPECT_NEAR(candidates[0].hitChance, 0.6f, kTolerance);

    CellPoint far(9, 0);
    std::vector<ShotCandidate> outOfRange = {{ShotCandidate::kUnit, 1, CellPoint(9, 0)}};
    EXPECT_TRUE(Make(120)->GetAffectedCells(CellPoint(0, 0), &far, outOfRange, map, nullptr));
    EXPECT_TRUE(outOfRange.empty());
}

// A wall between the shooter at (0, 0) and the target at (6, 0), at (3, 0). A splash weapon's line
// stops at any wall above 1, a direct shot's at one above 2, an energy weapon's only above 4; where
// the line stops the target moves to the wall. A cone then keeps only the units it has a line of
// fire to: the unit at the old target stands behind the wall, the one at (5, 1) is seen past it.
TEST_F(StuffCombatTest, TheLineOfFireStopsAtWallsByWeapon)
{
    struct Case
    {
        const char* weapon;
        uint16_t prototype;
        int wall;
        bool lineOfFire; // to (6, 0), as the battle asks before it shows a shot
        CellPoint target;
        std::vector<uint64_t> kept;
    };
    // The grenade's line stops at both wall heights, yet HasLineOfFire still reports true. Its
    // splash of 2 around (3, 0) then keeps only the unit at (3, 1), since (5, 1) is sqrt(5) away.
    // For the shotgun aimed at (3, 0), the unit at (5, 1) lies atan(1/5) ≈ 0.197 off the aim,
    // inside 0.25, while the one at (3, 1) lies atan(1/3) ≈ 0.32 off the aim and is dropped.
    const Case cases[] = {
        {"grenade", 124, 2, true, CellPoint(3, 0), {2}}, {"grenade", 124, 3, true, CellPoint(3, 0), {2}},
        {"rifle", 128, 2, true, CellPoint(6, 0), {1}},   {"rifle", 128, 3, false, CellPoint(3, 0), {}},
        {"energy", 129, 2, true, CellPoint(6, 0), {1}},  {"energy", 129, 3, true, CellPoint(6, 0), {1}},
        {"shotgun", 123, 3, false, CellPoint(3, 0), {3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.weapon) + " against a wall of " + std::to_string(c.wall));
        // A new map for each case, so a wall from one case never stands in the next.
        IntrusivePtr<Map> map = MakeIntrusive<Map>(12, 12);
        IntrusivePtr<MapObject> wall = MakeIntrusive<MapObject>();
        IntrusivePtr<MapElement> element = MakeIntrusive<MapElement>();
        MapElementState state;
        state.obstacleType = c.wall;
        element->AddState(state);
        ASSERT_TRUE(wall->AddElement(element));
        map->PlaceItem(MakeIntrusive<MapItem>(CellPoint(3, 0), wall), 0);
        // Confirms that placing the object gave the cell the wall's obstacle value, so each case
        // really tests the height it names.
        ASSERT_EQ(map->GetCellValue(CellPoint(3, 0)), c.wall);

        CellPoint target(6, 0);
        std::vector<ShotCandidate> candidates = {{ShotCandidate::kUnit, 1, CellPoint(6, 0)},
                                                 {ShotCandidate::kUnit, 2, CellPoint(3, 1)},
                                                 {ShotCandidate::kUnit, 3, CellPoint(5, 1)}};
        const IntrusivePtr<Stuff> weapon = Make(c.prototype);
        EXPECT_EQ(weapon->HasLineOfFire(CellPoint(0, 0), CellPoint(6, 0), map), c.lineOfFire);
        EXPECT_TRUE(weapon->GetAffectedCells(CellPoint(0, 0), &target, candidates, map, nullptr));
        EXPECT_EQ(target, c.target);
        std::vector<uint64_t> kept;
        for (const ShotCandidate& candidate : candidates)
            kept.push_back(candidate.id);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(StuffCombatTest, ArmourCodesRaiseResistances)
{
    struct Case
    {
        StuffModifications codes;
        float min, max, shock, blind, poison, criticalPower;
    };
    // Each row gives the values that its three codes produce. Columns that the codes do not touch
    // keep the file's values of 0.1, 0.2, 0.1 and 0.3, and 0 for poison and critical power.
    const Case cases[] = {
        {{}, 0.1f, 0.2f, 0.1f, 0.3f, 0.0f, 0.0f},
        {{{30, 28, 29}}, 0.15f, 0.9f, 0.1f, 0.3f, 0.0f, 0.0f}, // 0.2 x 1.5 x 1.5 x 2
        {{{31, 32, 0}}, 0.1f, 0.2f, 0.1f, 0.9f, 0.0f, 0.0f},
        {{{33, 34, 35}}, 0.1f, 0.2f, 0.1f, 1.0f, 0.7f, 0.0f},
        {{{36, 37, 38}}, 0.1f, 0.2f, 0.8f, 0.3f, 1.0f, 0.0f},
        {{{39, 40, 41}}, 0.1f, 0.2f, 1.0f, 0.3f, 0.0f, 0.7f},
        {{{42, 40, 0}}, 0.1f, 0.2f, 0.1f, 0.3f, 0.0f, 1.0f}, // "= 1" comes last
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<Stuff> armor = Make(410, c.codes);
        EXPECT_NEAR(armor->GetMinDamageResistance(), c.min, kTolerance);
        EXPECT_NEAR(armor->GetMaxDamageResistance(), c.max, kTolerance);
        DamageValues values;
        armor->GetDamageKindResistances(values);
        EXPECT_NEAR(values[3], c.shock, kTolerance);
        EXPECT_NEAR(values[4], c.blind, kTolerance);
        EXPECT_NEAR(values[5], c.poison, kTolerance);
        EXPECT_NEAR(values[2], c.criticalPower, kTolerance);
    }
}

// Healing is 20 raised by skill 3 × 0.1, giving 20 × 1.3 = 26. For traps, skill 4 adds int(1.2) =
// 1 to the radius and int(2.0) = 2 to the level, giving 2.5 and 4. Skill -4 adds int(-1.2) = -1
// and int(-2.0) = -2, giving 0.5 and 0.
TEST_F(StuffCombatTest, MedkitAndTrapValuesUseTheirSkills)
{
    WritePreset("<skill_medikit><power>0.1</power></skill_medikit>");
    const UnitStats medic = WithSkill(11, 3);
    EXPECT_FLOAT_EQ(Make(510)->GetMedkitHealing(nullptr), 20.0f);
    EXPECT_NEAR(Make(510)->GetMedkitHealing(&medic), 26.0f, 1e-4f);

    struct Case
    {
        int16_t trapSkill;
        float radius;
        int level;
    };
    // The trap skill is used as it is, negative values included: int(s x 0.3) and int(s x 0.5).
    for (const Case c : {Case{0, 1.5f, 2}, Case{3, 1.5f, 3}, Case{4, 2.5f, 4}, Case{-4, 0.5f, 0}})
    {
        const UnitStats stats = WithSkill(10, c.trapSkill);
        EXPECT_FLOAT_EQ(Make(710)->GetTrapViewRadius(&stats), c.radius) << c.trapSkill;
        EXPECT_EQ(Make(710)->GetTrapDetectLevel(&stats), c.level) << c.trapSkill;
    }
    EXPECT_FLOAT_EQ(Make(710)->GetTrapViewRadius(nullptr), 1.5f);
}

} // namespace

namespace {

// The largest values item files may hold (after their readers' limits) and the largest skill of a
// unit: every integer the combat values form from them is clamped, never overflowing.
TEST_F(StuffCombatTest, ExtremeFileValuesGiveClampedIntegers)
{
    // Near damage of 65535 plus a normal damage of 1000000, and far damage of 0 plus the same
    // 1000000, both exceed int16, so each end is clamped to 32767. Weapon 191's -1000000 is
    // clamped to -32768.
    WriteWeapon("w190", "<id>190</id><weapontype>pistol</weapontype><damage1_min>65535</damage1_min>"
                        "<damage1_max>65535</damage1_max><damage2_min>0</damage2_min><damage2_max>0</damage2_max>"
                        "<damagenormal>1000000</damagenormal><distance_min>0</distance_min>"
                        "<distance_max>1000000</distance_max>");
    WriteWeapon("w191", "<id>191</id><weapontype>pistol</weapontype><damagenormal>-1000000</damagenormal>");
    WriteStuff("trap", "t9.xml", "<id>790</id><viewradius>1000000</viewradius><skillviewradius>1000000</skillviewradius>"
                                 "<detectlevel>2147483647</detectlevel><skilldetectlevel>1000000</skilldetectlevel>");
    WritePreset("<skill_pistol><damagepercent>1000000</damagepercent></skill_pistol>");

    EXPECT_EQ(Make(190)->GetNearMaxDamage(), 32767);
    EXPECT_EQ(Make(190)->GetNearMinDamage(), 32767);
    EXPECT_EQ(Make(190)->GetFarMaxDamage(), 32767);
    EXPECT_EQ(Make(191)->GetNearMaxDamage(), -32768);
    EXPECT_EQ(Make(190, {{12, 0, 0}})->GetNearMaxDamage(), 32767) << "doubled";

    const UnitStats gunner = WithSkill(1, 32767);
    int16_t min = 0;
    int16_t max = 0;
    // Distance 500000 lies inside the range of 0 to 1000000. Skill 32767 × damagepercent 1000000
    // would overflow, so both ends are clamped to 32767.
    EXPECT_TRUE(Make(190)->GetDamageRange(500000.0f, -1.0f, &min, &max, &gunner));
    EXPECT_EQ(min, 32767);
    EXPECT_EQ(max, 32767);

    const UnitStats trapper = WithSkill(10, 32767);
    EXPECT_EQ(Make(790)->GetTrapDetectLevel(&trapper), 2147483647);
    EXPECT_FLOAT_EQ(Make(790)->GetTrapViewRadius(&trapper), 1000000.0f + 2147483647.0f);
    // The skill bonus -32768 × 1000000 is clamped to -2147483648, and adding it to 2147483647
    // gives the expected -1.
    const UnitStats clumsy = WithSkill(10, -32768);
    EXPECT_EQ(Make(790)->GetTrapDetectLevel(&clumsy), 2147483647 - 2147483647 - 1);
}

} // namespace
