/*
 * Exercises one BattleUnit at a time: how it spends and counts action points, how hit point
 * changes are held in range, and what a change of cell costs. It also covers which weapon and
 * armour the unit takes from its container, when it is overloaded, and how its health appears as a
 * damage stage, a number line and a hint bar. Further tests cover what its hint text shows for
 * each relation and what ShowDeath leaves on the map. Each test builds units with the fixture's
 * MakeUnit, sets stats and condition fields directly, and moves the clocks with Advance where
 * timing matters; the map root and the sound manager are read through their singletons to see the
 * effects.
 */
#include "game/battle/BattleUnit.h"

#include "engine/presentation/scene/SpriteInfo.h"
#include "engine/presentation/sound/Sound.h"
#include "tests/game/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using BattleUnitTest = testsupport::BattleFixture;

TEST_F(BattleUnitTest, SpendingTakesMovePointsFirstOnlyWhenAskedAndNeverGoesBelowZero)
{
    struct Case
    {
        // move and common are the counters before paying, n is the cost and moveFirst says whether
        // move points pay before common points; moveAfter and commonAfter are the counters
        // expected afterwards.
        uint8_t move;
        uint8_t common;
        int32_t n;
        bool moveFirst;
        uint8_t moveAfter;
        uint8_t commonAfter;
    };
    // Traced: 1 move and 5 common paying 3 with move first gives 0 and 3, while without it common
    // pays everything and gives 1 and 2; paying 10 from common alone stops common at 0 and leaves
    // move untouched; 255 and 255 paying 300 with move first empties move and takes the other 45
    // from common, leaving 210.
    const Case cases[] = {
        {1, 5, 3, true, 0, 3},      {1, 5, 3, false, 1, 2},       {2, 4, 10, false, 2, 0},
        {3, 2, 10, true, 0, 0},     {3, 2, 0, true, 3, 2},        {255, 255, 300, true, 0, 210},
        // A negative cost pays nothing rather than adding points.
        {3, 2, -4, true, 3, 2},
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(1);
        unit->GetCondition().movePoints = c.move;
        unit->GetCondition().commonPoints = c.common;
        unit->SpendActionPoints(c.n, c.moveFirst);
        EXPECT_EQ(unit->GetCondition().movePoints, c.moveAfter) << int(c.move) << "/" << int(c.common) << " pay " << c.n;
        EXPECT_EQ(unit->GetCondition().commonPoints, c.commonAfter) << int(c.move) << "/" << int(c.common) << " pay " << c.n;
    }
}

TEST_F(BattleUnitTest, HitPointsStopAtTheWholeMaximumAndAtMinusTenThousandButGoNegative)
{
    struct Case
    {
        int16_t hitPoints;
        float maximum;
        int16_t delta;
        int16_t after;
    };
    // MakeUnit here also takes the current and maximum hit points. 90 plus 20 stops at 100 whether
    // the maximum is 100 or 100.9, since only its whole part counts; 5 minus 10 gives -5, and
    // -9990 minus 20 stops at -10000; with a maximum of 0, even a change of 0 brings 10 down to 0.
    const Case cases[] = {
        {50, 100.0f, 30, 80},     {90, 100.0f, 20, 100},     {90, 100.9f, 20, 100},  {5, 100.0f, -10, -5},
        {-9990, 100.0f, -20, -10000}, {-10000, 100.0f, -32768, -10000}, {10, 0.0f, 0, 0},
        // A maximum beyond the record's range must not wrap the stored points.
        {32000, 1e9f, 32000, 32767},
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(1, 100, c.hitPoints, c.maximum);
        unit->ChangeHitPoints(c.delta);
        EXPECT_EQ(unit->GetCondition().hitPoints, c.after) << c.hitPoints << " + " << c.delta << " of " << c.maximum;
    }
}

TEST_F(BattleUnitTest, ActionPointKindsAndThePointsSpentThisTurn)
{
    struct Case
    {
        // move and common are the unit's point stats, stats[5] and stats[4]; moveLeft and
        // commonLeft are the counters still unspent, and spent is the expected ActionPointsSpent.
        float move;
        float common;
        uint8_t moveLeft;
        uint8_t commonLeft;
        int32_t spent;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The two stats together count as a whole number held in 0..510, and spent is that total minus
    // the points left: 4 plus 6.5 counts as 10, and with 1 and 2 left that gives 7. A sum that is
    // no number counts as 0, so 1 and 1 left give -2; twice 1e30 and infinity plus 0 both count as
    // 510; -5 plus 1 counts as 0.
    const Case cases[] = {
        {4.0f, 6.5f, 1, 2, 7},
        {4.0f, 6.5f, 4, 6, 0},
        // Server stats that are no number or beyond the two byte counters stay inside 0..510.
        {nan, 6.0f, 1, 1, -2},
        {1e30f, 1e30f, 1, 2, 507},
        {inf, 0.0f, 0, 0, 510},
        {-5.0f, 1.0f, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(1);
        unit->GetStats().stats[5] = c.move;
        unit->GetStats().stats[4] = c.common;
        unit->GetCondition().movePoints = c.moveLeft;
        unit->GetCondition().commonPoints = c.commonLeft;
        EXPECT_EQ(unit->GetActionPoints(BattleUnit::ActionPointsSpent), c.spent) << c.move << " + " << c.common;
        EXPECT_EQ(unit->GetActionPoints(BattleUnit::ActionPointsCommon), c.commonLeft);
        EXPECT_EQ(unit->GetActionPoints(BattleUnit::ActionPointsMove), c.moveLeft);
        EXPECT_EQ(unit->GetActionPoints(BattleUnit::ActionPointsLeft), c.moveLeft + c.commonLeft);
        // Unknown kinds such as 4 and -1 yield 0 rather than any counter.
        EXPECT_EQ(unit->GetActionPoints(4), 0);
        EXPECT_EQ(unit->GetActionPoints(-1), 0);
    }
}

TEST_F(BattleUnitTest, AnOwnUnitPaysOneStepPerChangeOfCellOnceItHasAView)
{
    struct Case
    {
        int32_t relation;
        uint8_t moveAfter;
        uint8_t commonAfter;
    };
    // Move points 2, common points 5; placed once (free), then three new cells and one repeat.
    const Case cases[] = {{BattleUnit::RelationOwn, 0, 4},
                          {BattleUnit::RelationAlly, 2, 5},
                          {BattleUnit::RelationEnemy, 2, 5}};
    for (const Case& c : cases)
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(1);
        unit->SetRelation(c.relation);
        unit->GetCondition().movePoints = 2;
        unit->GetCondition().commonPoints = 5;
        unit->SetCell(CellPoint(3, 3));
        // SetCell creates the view on the first placement, and the view then follows every later
        // cell just as the unit's own cell does.
        ASSERT_TRUE(unit->GetView());
        EXPECT_EQ(unit->GetCondition().movePoints, 2) << "the first placement is free";
        // Traced for an own unit: (3, 4) costs a move point, the repeat of (3, 4) costs nothing,
        // (4, 4) takes the last move point and (5, 4) falls through to a common point, leaving 0
        // and 4; allies and enemies keep 2 and 5.
        unit->SetCell(CellPoint(3, 4));
        unit->SetCell(CellPoint(3, 4));
        unit->SetCell(CellPoint(4, 4));
        unit->SetCell(CellPoint(5, 4));
        EXPECT_EQ(unit->GetCell(), CellPoint(5, 4));
        EXPECT_EQ(unit->GetView()->GetCell(), CellPoint(5, 4));
        EXPECT_EQ(unit->GetCondition().movePoints, c.moveAfter) << c.relation;
        EXPECT_EQ(unit->GetCondition().commonPoints, c.commonAfter) << c.relation;
    }
}

// The battle start puts every unit off the map at (-1000, -1000) until the server reports its cell:
// that first cell places the unit and costs nothing, nor does a return from out of sight; each
// step on the map afterwards costs one point.
TEST_F(BattleUnitTest, AnOwnUnitComingOnTheMapFromOffItPaysNothing)
{
    struct Case
    {
        const char* name;
        std::vector<CellPoint> cells;
        uint8_t moveAfter;
        uint8_t commonAfter;
    };
    const CellPoint start{-1000, -1000};
    // A return from (-1, -1) is free like the first placement after the start; in the third case
    // the two new cells after (3, 3) each cost a move point and the repeat costs none, leaving 0
    // and 5.
    const Case cases[] = {
        {"the first cell after the start", {start, CellPoint(3, 3)}, 2, 5},
        {"one step after it", {start, CellPoint(3, 3), CellPoint(3, 4)}, 1, 5},
        {"steps and a repeat", {start, CellPoint(3, 3), CellPoint(3, 4), CellPoint(3, 4), CellPoint(4, 4)}, 0, 5},
        {"a return from out of sight", {CellPoint(-1, -1), CellPoint(6, 6)}, 2, 5},
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(1);
        unit->SetRelation(BattleUnit::RelationOwn);
        unit->GetCondition().movePoints = 2;
        unit->GetCondition().commonPoints = 5;
        for (const CellPoint cell : c.cells)
            unit->SetCell(cell);
        ASSERT_TRUE(unit->GetView()) << c.name;
        EXPECT_EQ(unit->GetView()->GetCell(), c.cells.back()) << c.name;
        EXPECT_EQ(unit->GetCondition().movePoints, c.moveAfter) << c.name;
        EXPECT_EQ(unit->GetCondition().commonPoints, c.commonAfter) << c.name;
    }
}

// Equipment: 21 the Kestrel carbine (a weapon), 22 the bayonet kit (a sword upgrade that fights as
// the bayonet knife 1106), 23 the scope kit (an optic upgrade: it names an item of its own, but only
// a blade fights), 24 the padded jacket (armour).
TEST_F(BattleUnitTest, TheWeaponOfASlotIsTheWeaponTheBladeItNamesOrBareHands)
{
    struct Case
    {
        // equipped is the id put in every slot, slot is the one asked for, and prototype is the
        // weapon expected, 58999 being what an empty hand fights as.
        uint64_t equipped;
        int slot;
        int prototype; // -1: no item at all
    };
    // Only slots 1 and 2 hold weapons, so slots 0 and 3 give no item at all. An id missing from
    // the container (99), an id of 0, the optic upgrade and the armour all give bare hands.
    const Case cases[] = {
        {21, 1, 1101}, {21, 2, 1101}, {22, 1, 1106},  {23, 1, 58999}, {24, 2, 58999},
        {0, 1, 58999}, {99, 2, 58999}, {21, 0, -1},   {21, 3, -1},
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(1);
        IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(100, 10);
        container->AddStuff(MakeStuff(21, 1101), -1);
        container->AddStuff(MakeStuff(22, 1704), -1);
        container->AddStuff(MakeStuff(23, 1701), -1);
        container->AddStuff(MakeStuff(24, 1001), -1);
        unit->SetContainer(container);
        // Every slot gets the same id, so the outcome depends on the slot asked for alone.
        for (int slot = 0; slot < Unit::kEquipmentSlotCount; ++slot)
            unit->GetUnit()->SetEquippedId(slot, c.equipped);
        const IntrusivePtr<Stuff> weapon = unit->GetWeapon(c.slot);
        if (c.prototype < 0)
        {
            EXPECT_FALSE(weapon) << "slot " << c.slot;
            continue;
        }
        ASSERT_TRUE(weapon) << c.equipped << " in slot " << c.slot;
        EXPECT_EQ(weapon->GetPrototypeId(), c.prototype) << c.equipped << " in slot " << c.slot;
        if (c.equipped == 21)
        {
            // For a plain weapon the unit hands back the very item in its container, not a copy.
            EXPECT_EQ(weapon.Get(), container->FindStuff(21).Get()) << "the weapon itself";
        }
    }
}

TEST_F(BattleUnitTest, AUnitWithoutContainerHasNoWeaponNoArmourAndNoOverloadOwnOrNot)
{
    // Without a container the unit has no item to look up, own or enemy, even with an id equipped
    // in slot 1.
    for (const int32_t relation : {BattleUnit::RelationOwn, BattleUnit::RelationEnemy})
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(1);
        unit->SetRelation(relation);
        unit->GetUnit()->SetEquippedId(1, 21);
        EXPECT_FALSE(unit->GetWeapon(1));
        EXPECT_FALSE(unit->GetWeapon(2));
        EXPECT_FALSE(unit->GetArmor());
        EXPECT_FALSE(unit->IsOverloaded());
    }
}

TEST_F(BattleUnitTest, ArmourAndOverloadFollowTheContainer)
{
    IntrusivePtr<BattleUnit> unit = MakeUnit(1);
    IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(100, 10);
    container->AddStuff(MakeStuff(24, 1001), -1); // weight 3
    container->AddStuff(MakeStuff(21, 1101), -1); // weight 4
    unit->SetContainer(container);
    unit->GetUnit()->SetEquippedId(0, 24);
    ASSERT_TRUE(unit->GetArmor());
    EXPECT_EQ(unit->GetArmor()->GetId(), 24u);
    ASSERT_EQ(container->GetWeight(), 7);
    // The carrying limit is stats[0], and its whole part is compared against the load of 7: 7.9
    // counts as 7 and carries it, while 6.99 counts as 6 and does not.
    unit->GetStats().stats[0] = 7.9f;
    EXPECT_FALSE(unit->IsOverloaded());
    unit->GetStats().stats[0] = 6.99f;
    EXPECT_TRUE(unit->IsOverloaded()) << "the integer part of the carrying limit counts";
    unit->GetStats().stats[0] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(unit->IsOverloaded()) << "a limit that is no number carries nothing";
}

TEST_F(BattleUnitTest, DamageStagesOfAnEnemyAndNumbersOfOwnUnits)
{
    struct Case
    {
        int16_t hitPoints;
        float maximum;
        int stage;
        const char* words;
    };
    // Stages follow the share of health: 20 of 100 is still the last stage and 21 is already stage
    // 4; 1999 of 2000 (0.9995) is unhurt, while 1998 (0.999) is scratched.
    const Case cases[] = {
        {15, 100.0f, 5, "Nearly dead"},   {20, 100.0f, 5, "Nearly dead"}, {21, 100.0f, 4, "Critically wounded"},
        {60, 100.0f, 3, "Badly wounded"}, {80, 100.0f, 2, "Wounded"},     {1999, 2000.0f, 0, "Unhurt"},
        {1998, 2000.0f, 1, "Scratched"},  {100, 100.0f, 0, "Unhurt"},
        // The share is taken of the maximum itself, not of its whole part: 100 of 100.9 is 0.991,
        // 81 of 101.9 is 0.795.
        {100, 100.9f, 1, "Scratched"},    {81, 101.9f, 2, "Wounded"},
        // No health to show: the last stage and an empty bar, never a division by zero.
        {10, 0.0f, 5, "Nearly dead"},     {10, -5.0f, 5, "Nearly dead"},  {-7, 100.0f, 5, "Nearly dead"},
    };
    for (const Case& c : cases)
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(1, 100, c.hitPoints, c.maximum);
        EXPECT_EQ(BattleUnit::GetDamageStage(unit->GetHealthShare()), c.stage) << c.hitPoints << " of " << c.maximum;
        EXPECT_EQ(unit->GetHitPointLine(), c.words) << c.hitPoints << " of " << c.maximum;
        unit->SetRelation(BattleUnit::RelationOwn);
        // An own unit shows numbers instead, using the maximum's whole part with hit points held
        // in 0..that maximum: 100 of 100.9 shows 100 / 100, -7 of 100 shows 0 / 100, and 10 of -5
        // shows 0 / -5.
        const int32_t max = static_cast<int32_t>(c.maximum);
        const int32_t shown = std::clamp<int32_t>(c.hitPoints, 0, std::max(max, 0));
        EXPECT_EQ(unit->GetHitPointLine(), std::to_string(shown) + " / " + std::to_string(max));
    }
}

TEST_F(BattleUnitTest, TheHintBarShowsTheShareOfHealthLeft)
{
    struct Case
    {
        int16_t hitPoints;
        float maximum;
        float width;
    };
    // The bar is 122 wide at full health and scales with the share left: 50 of 100 gives 61, 150
    // of 100 stops at 122, and no maximum or negative hit points give 0.
    const Case cases[] = {{50, 100.0f, 61.0f}, {100, 100.0f, 122.0f}, {150, 100.0f, 122.0f}, {10, 0.0f, 0.0f},
                          {-4, 100.0f, 0.0f},
                          // 122 x 100 / 100.9 and 122 x 81 / 101.9: the maximum itself, not its whole part.
                          {100, 100.9f, 120.911797f}, {81, 101.9f, 96.977432f}};
    for (const Case& c : cases)
    {
        IntrusivePtr<BattleUnit> unit = MakeUnit(1, 100, c.hitPoints, c.maximum);
        IntrusivePtr<Node> hint;
        // GetHintText fills the node passed by reference; the loop then looks among that node's
        // children for the bar.
        unit->GetHintText(hint, "");
        ASSERT_TRUE(hint);
        bool found = false;
        for (const IntrusivePtr<HierarchyNode>& child : *hint->GetChildren())
        {
            const SpriteNode* sprite = child->AsSpriteNode();
            // The indicator is the one child anchored at its left edge.
            if (sprite && sprite->GetSpriteInfo().anchorX == 0.0f && sprite->GetSpriteInfo().height == 22.0f)
            {
                found = true;
                EXPECT_FLOAT_EQ(sprite->GetSpriteInfo().width, c.width) << c.hitPoints << " of " << c.maximum;
            }
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(BattleUnitTest, HintLinesFollowTheRelationAndTheUnitsState)
{
    IntrusivePtr<BattleUnit> unit = MakeUnit(1);
    unit->GetUnit()->SetName("Ana");
    UnitLook look;
    look.weapon = 1101;
    look.armor = 1001;
    unit->SetLook(look);
    unit->GetCondition().shock = 0.25f;
    unit->GetCondition().blindness = 0.005f; // 0 % once truncated: no line
    unit->GetCondition().poison = 3;

    unit->SetRelation(BattleUnit::RelationEnemy);
    // The extra text passed in lands right after the relation tag.
    const std::string enemy = unit->GetHintLines("[extra]");
    EXPECT_NE(enemy.find("#{!0xFFFFFFFF}#{!}"), std::string::npos) << "no view: white, no player name";
    EXPECT_NE(enemy.find("Ana#{!} #{!0xFFFF4422}(enemy)#{!}[extra]"), std::string::npos) << enemy;
    EXPECT_EQ(enemy.find("Kestrel"), std::string::npos) << "an enemy's equipment stays hidden";
    // For an enemy the state lines use the colour 0xFF888888, and the poison line shows its count
    // rather than a percentage.
    EXPECT_NE(enemy.find("#{!0xFF888888}Shocked: 25%"), std::string::npos) << enemy;
    EXPECT_EQ(enemy.find("Blinded"), std::string::npos);
    EXPECT_NE(enemy.find("#{!0xFF888888}Poisoned: 3"), std::string::npos);
    // The enemy hint ends with a line holding the hp bar tag, its last 14 characters.
    EXPECT_EQ(enemy.substr(enemy.size() - 14), "\n#[*0]#{hpbar}");

    unit->SetRelation(BattleUnit::RelationAlly);
    const std::string ally = unit->GetHintLines("");
    EXPECT_NE(ally.find("(ally)"), std::string::npos);
    // An ally, unlike an enemy, gets weapon and armour lines named from the look's prototypes 1101
    // and 1001, and its shock line turns 0xFFFF2200.
    EXPECT_NE(ally.find("Weapon: #{s_assaultrifle} Kestrel carbine"), std::string::npos) << ally;
    EXPECT_NE(ally.find("Armour: #{s_armor} Padded jacket"), std::string::npos) << ally;
    EXPECT_NE(ally.find("#{!0xFFFF2200}Shocked"), std::string::npos);

    unit->SetRelation(BattleUnit::RelationOwn);
    // An own unit carries neither relation tag.
    EXPECT_EQ(unit->GetHintLines("").find("(ally)"), std::string::npos);
    EXPECT_EQ(unit->GetHintLines("").find("(enemy)"), std::string::npos);
}

TEST_F(BattleUnitTest, LooksNamingNoPrototypeOrBareHandsLeaveTheirLinesOut)
{
    IntrusivePtr<BattleUnit> unit = MakeUnit(1);
    unit->SetRelation(BattleUnit::RelationOwn);
    UnitLook look;
    // 58999 is the bare-hands weapon, while 4242 and later 4343 name no prototype; none of them
    // yields a line.
    look.weapon = 58999;
    look.armor = 4242;
    unit->SetLook(look);
    std::string text = unit->GetHintLines("");
    EXPECT_EQ(text.find("Weapon:"), std::string::npos) << text;
    EXPECT_EQ(text.find("Armour:"), std::string::npos) << text;
    look.weapon = 4343;
    unit->SetLook(look);
    text = unit->GetHintLines("");
    EXPECT_EQ(text.find("Weapon:"), std::string::npos) << text;
}

TEST_F(BattleUnitTest, PlayersNamesAreTextsNeverFormats)
{
    IntrusivePtr<BattleUnit> unit = MakeUnit(1);
    const std::string longName(300, 'N');
    unit->GetUnit()->SetName(longName);
    unit->SetCell(CellPoint(2, 2));
    ASSERT_TRUE(unit->GetView());
    // The view's player name, in its team colour, and the extra %s must appear character for
    // character.
    unit->GetView()->SetName("%s%n%d%%x");
    unit->GetView()->SetTeamColor(0xFF2C95FE);
    const std::string text = unit->GetHintLines("%s");
    EXPECT_NE(text.find("#{!0xFF2C95FE}%s%n%d%%x#{!}"), std::string::npos) << text;
    // The 300-character unit name also comes through whole.
    EXPECT_NE(text.find(longName + "#{!}"), std::string::npos);
    EXPECT_NE(text.find("(enemy)#{!}%s"), std::string::npos);
    IntrusivePtr<Node> hint;
    unit->GetHintText(hint, "");
    EXPECT_TRUE(hint);
}

TEST_F(BattleUnitTest, DeathEffectsRunOnceAndTheViewGoes)
{
    IntrusivePtr<BattleUnit> unit = MakeUnit(1);
    unit->SetCell(CellPoint(4, 4));
    ASSERT_TRUE(unit->GetView());
    const IntrusivePtr<Node> figureRoot = unit->GetView()->GetRoot();
    // Counts the map root's children before the death to measure what ShowDeath adds.
    const size_t before = MapView::Instance().GetRoot()->GetChildren()->size();
    unit->ShowDeath();
    const int64_t removed = unit->GetRemovalTime();
    // ShowDeath stamps the removal time with the system clock, drops the view and takes the unit
    // off the map.
    EXPECT_EQ(removed, SystemNow());
    EXPECT_FALSE(unit->GetView());
    EXPECT_FALSE(unit->IsOnMap());
    // The soul and the grave join the map; the figure's root stays until it has faded.
    const size_t after = MapView::Instance().GetRoot()->GetChildren()->size();
    EXPECT_EQ(after, before + 2);
    // The figure's root is given 1000 beyond its own timer's time to fade before it dies.
    EXPECT_EQ(figureRoot->GetDeathTime(), figureRoot->GetTimerTime() + 1000);

    // The death cry, and the view's elimination sound as it goes.
    for (const char* sound : {"/sound/arfa.ogg", "/sound/unit_eliminated.ogg"})
    {
        const IntrusivePtr<Sound> played = SoundManager::Instance().LoadSound(sound);
        ASSERT_TRUE(played) << sound;
        EXPECT_TRUE(played->IsPlaying()) << sound;
    }

    // Even after time has passed, a second ShowDeath neither restamps the removal time nor adds
    // map nodes.
    Advance(100);
    unit->ShowDeath();
    EXPECT_EQ(unit->GetRemovalTime(), removed) << "a second call changes nothing";
    EXPECT_EQ(MapView::Instance().GetRoot()->GetChildren()->size(), after);
}

TEST_F(BattleUnitTest, TheGraveStaysFiveSecondsAndFadesInItsLastTenth)
{
    IntrusivePtr<BattleUnit> unit = MakeUnit(1);
    unit->SetCell(CellPoint(4, 4));
    const int64_t start = GameNow();
    unit->ShowDeath();
    IntrusivePtr<Node> grave;
    // The grave is the map child on layer 3, driven by the game timer, whose texture name contains
    // grave.
    for (const IntrusivePtr<HierarchyNode>& child : *MapView::Instance().GetRoot()->GetChildren())
    {
        const Node& node = static_cast<const Node&>(*child);
        if (node.GetLayer() == 3 && node.GetTimer().Get() == Core::Instance().GetGameTimer().Get() &&
            node.GetTextureName().find("grave") != std::string::npos)
            grave = StaticPointerCast<Node>(child);
    }
    ASSERT_TRUE(grave);
    // Both grave times count from the game time at death: the grave dies at +5000, and its
    // keyframes run from colour 0xFFFFFFFF at +4900 to 0x00FFFFFF at +5000, changing only the top
    // byte.
    EXPECT_EQ(grave->GetDeathTime(), start + 5000);
    ASSERT_EQ(grave->GetKeyframes().size(), 2u);
    EXPECT_EQ(grave->GetKeyframes()[0]->GetTime(), start + 4900);
    EXPECT_EQ(grave->GetKeyframes()[0]->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(grave->GetKeyframes()[1]->GetTime(), start + 5000);
    EXPECT_EQ(grave->GetKeyframes()[1]->GetColor(), 0x00FFFFFFu);
}

} // namespace
