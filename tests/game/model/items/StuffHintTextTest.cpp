/*
 * Tests check the texts built for item hints: the requirement list, the full hint that frames a
 * per-kind text with a name line, and each kind's own text. StuffHintTextTest overwrites the
 * fixture's language file with entries that are short bracketed markers around their format
 * fields, so each expected string shows which entry was used and with which numbers.
 * WriteKindFixtures adds prototypes that only the kind tests need. StuffHintTextDataSetTest
 * instead switches to the program folder and checks texts built from the game's own data and
 * language files.
 */
#include "game/model/items/StuffHintText.h"

#include "game/model/items/GameContainer.h"
#include "game/model/units/SkillPreset.h"
#include "game/model/units/UnitStats.h"
#include "tests/game/model/items/ItemFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class StuffHintTextTest : public testsupport::ItemFixture
{
protected:
    void SetUp() override
    {
        ItemFixture::SetUp();
        SkillPreset::DestroyInstance();
        // This is written after the base SetUp and overwrites the file that SetUp wrote at the
        // same path.
        WriteData("language/English_1252.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy>"
                  "<Screen><Inventory><ErrorRequired>[req]</ErrorRequired><ErrorRequiredLevel>(level %d)</ErrorRequiredLevel>"
                  "<ErrorRequiredSkill>(%s %s)</ErrorRequiredSkill><ErrorRequiredAmmo>(ammo)</ErrorRequiredAmmo>"
                  "</Inventory></Screen><Stat><skill_pistol>Pistol</skill_pistol></Stat>"
                  "<hint><usingcost>(cost %d %s)</usingcost><medikit>(heals %d)</medikit><counter>(x%d)</counter>"
                  "<weight>(w%d)</weight><attrition>(wear %d/%d)</attrition><weapon_hint_title>(%s at %s)</weapon_hint_title>"
                  "<weapon_hint_damagelong>(long %d-%d %d%% %d-%d %d%%%s)</weapon_hint_damagelong>"
                  "<weapon_hint_damageshort>(short %d%%%s)</weapon_hint_damageshort>"
                  "<damagenormal>(n%d)</damagenormal><damageshock>(s%d)</damageshock><damageblind>(b%d)</damageblind>"
                  "<armor>(armor %s: %s)</armor><resist_damageshock>(rs%d)</resist_damageshock>"
                  "<viewradius>(sees %d)</viewradius><viewlevel>(level %d)</viewlevel><forstuff>(fits </forstuff>"
                  "<rocketlauncher>(rocket %s %d-%d r%d d%d%s)</rocketlauncher><buildin>(built in:</buildin>"
                  "<buildin_sword>sword)</buildin_sword><optic>(view %d)</optic><ammorequire>(needs)</ammorequire>"
                  "</hint><stuff><pistol>Pistol</pistol><kit>Kit</kit><modification_durable>Durable</modification_durable>"
                  "</stuff></hierarchy>\n");
        // Weapon 110 names supply 600 as its ammunition, which drives the ammunition requirement.
        // It shares the pistol's description.
        WriteStuff("weapon", "rifle.xml", "<id>110</id><weapontype>pistol</weapontype><supply>600</supply>"
                                          "<description>stuff.pistol</description>");
        WriteStuff("medkit", "kit2.xml", "<id>501</id><isspecial>1</isspecial><hp>10</hp><description>stuff.kit</description>");
    }

    void TearDown() override
    {
        SkillPreset::DestroyInstance();
        ItemFixture::TearDown();
    }

    // Prototypes used only by the kind-text and upgrade tests, so other tests keep the smaller
    // set.
    void WriteKindFixtures()
    {
        // The expected "(s5)" shows a shock of 0.05 printed as the whole percent 5.
        WriteStuff("supply", "s5.xml", "<id>610</id><damagenormal>5</damagenormal><damageshock>0.05</damageshock>");
        // Weapons 130 and 131 differ mainly in a maximum of 1.9 versus 2. In the expectations, 130
        // gets the short damage entry and 131 the long one.
        WriteStuff("weapon", "short.xml", "<id>130</id><weapontype>pistol</weapontype><distance_min>1</distance_min>"
                                          "<distance_max>1.9</distance_max><damageblind>0.2</damageblind>");
        WriteStuff("weapon", "long.xml", "<id>131</id><weapontype>pistol</weapontype><distance_min>1</distance_min>"
                                         "<distance_max>2</distance_max><accuracy2>0.5</accuracy2>"
                                         "<damage2_min>3</damage2_min><damage2_max>4</damage2_max>");
        WriteStuff("weapon", "rocket.xml", "<id>132</id><weapontype>rocketlauncher</weapontype><splashradius>2.5</splashradius>"
                                           "<distance_min>2</distance_min><distance_max>9</distance_max>"
                                           "<dispersion>1.5</dispersion><damage1_min>20</damage1_min>"
                                           "<damage1_max>40</damage1_max><damage2_min>20</damage2_min>"
                                           "<damage2_max>40</damage2_max><damageshock>0.1</damageshock>");
        WriteStuff("weapon", "twin.xml", "<id>133</id><weapontype>pistol</weapontype><description>stuff.pistol</description>");
        WriteStuff("armor", "even.xml", "<id>420</id><mindamageresistance>0.1</mindamageresistance>"
                                        "<maxdamageresistance>0.1</maxdamageresistance><damageshock>0.3</damageshock>");
        WriteStuff("trap", "t.xml", "<id>720</id><viewradius>1.9</viewradius><detectlevel>2</detectlevel>");
        // Upgrade 220 fits weapons 100, 133 and 134. The first two share the pistol description,
        // so the fits list names Pistol once and then Kit for melee weapon 134.
        WriteStuff("upgrade", "twin.xml", "<id>220</id><type>grenadelauncher</type>"
                                          "<forstuff><stuffid>100</stuffid><installedprotoid>302</installedprotoid></forstuff>"
                                          "<forstuff><stuffid>133</stuffid><installedprotoid>302</installedprotoid></forstuff>"
                                          "<forstuff><stuffid>134</stuffid><installedprotoid>302</installedprotoid></forstuff>");
        WriteStuff("weapon", "club2.xml", "<id>134</id><weapontype>melee</weapontype><description>stuff.kit</description>");
        // An upgrade with no forstuff entries, which the hint shows as an invalid upgrade in red.
        WriteStuff("upgrade", "none.xml", "<id>221</id><type>optic</type>");
        WriteStuff("optic", "o2.xml", "<id>320</id><viewradius>7</viewradius>");
    }

    // Gives the item an id. The container tests add two items of one prototype with ids 1 and 2.
    static IntrusivePtr<Stuff> Item(uint16_t prototype, uint64_t id)
    {
        IntrusivePtr<Stuff> item = Make(prototype);
        item->SetId(id);
        return item;
    }
};

// At level 4 with skill 19, both the level 5 and the skill 20 requirements are listed. A level of
// 0 skips the level check, and code 23 with no stats gives an empty text. Ammunition is checked
// only when a container is passed: an empty one lists it, and one holding supply 600 does not.
TEST_F(StuffHintTextTest, RequirementsListLevelSkillAndAmmunition)
{
    UnitStats stats;
    stats.skills[1] = 19;
    IntrusivePtr<Stuff> pistol = Make(100); // level 5, pistol skill 20
    EXPECT_EQ(GetStuffRequirementText(pistol, &stats, 4, nullptr), "[req](level 5)(Pistol 20)\n");
    EXPECT_EQ(GetStuffRequirementText(pistol, &stats, 0, nullptr), "[req](Pistol 20)\n") << "level 0 is not tested";
    stats.skills[1] = 20;
    EXPECT_EQ(GetStuffRequirementText(pistol, &stats, 5, nullptr), "") << "all met: no heading";
    EXPECT_EQ(GetStuffRequirementText(Make(100, {{23, 0, 0}}), nullptr, 1, nullptr), "");

    IntrusivePtr<Stuff> rifle = Make(110);
    GameContainer empty(1, 5);
    EXPECT_EQ(GetStuffRequirementText(rifle, &stats, 0, nullptr), "") << "no list: not tested";
    EXPECT_EQ(GetStuffRequirementText(rifle, &stats, 0, &empty), "[req](ammo)\n");
    GameContainer loaded(1, 5);
    loaded.AddStuff(Item(600, 1), -1);
    EXPECT_EQ(GetStuffRequirementText(rifle, &stats, 0, &loaded), "");
}

TEST_F(StuffHintTextTest, ASkillOfZeroOrBelowIsShownEmpty)
{
    UnitStats stats;
    stats.skills[1] = -20;
    EXPECT_EQ(GetStuffRequirementText(Make(100, {{23, 0, 0}}), &stats, 0, nullptr), "[req](Pistol )\n")
        << "legendary: no requirement, but a skill below 0 is still below it";
    // Codes 20, 21 and 22 take 18 from the pistol's 20.
    EXPECT_EQ(GetStuffRequirementText(Make(100, {{20, 21, 22}}), &stats, 0, nullptr), "[req](Pistol 2)\n");
}

TEST_F(StuffHintTextTest, TheFullHintFramesTheKindText)
{
    UnitStats stats;
    // With the last argument false, the hint omits the requirements, the use cost, the weight and
    // the wear. With true, the use cost of 3 shows one ap icon per point.
    IntrusivePtr<Stuff> pistol = Make(100, {{1, 0, 0}}); // durable: wear 1000
    const std::string name = "#{s_pistol}#{!0xFF000000}#[@1]#[!-13408513]Durable Pistol\n";
    EXPECT_EQ(GetStuffHintText(pistol, &stats, 5, nullptr, false), name + "(1 at 0-8)(long 1-1 100% 1-1 100%)");
    EXPECT_EQ(GetStuffHintText(pistol, &stats, 5, nullptr, true),
              name + "[req](Pistol 20)\n(cost 3 #{ap}#{ap}#{ap})(1 at 0-8)(long 1-1 100% 1-1 100%)(w4)(wear 1000/1000)");
}

TEST_F(StuffHintTextTest, ASpecialItemShowsNoModificationWords)
{
    // A special medkit gets no Durable word despite code 1, and a null item gives an empty text.
    EXPECT_EQ(GetStuffHintText(Make(501, {{1, 0, 0}}), nullptr, 0, nullptr, true),
              "#{s_medikit}#{!0xFF000000}#[@1]#[!-16711936]Kit\n(heals 10)(w1)");
    EXPECT_EQ(GetStuffHintText(nullptr, nullptr, 0, nullptr, true), "");
}

TEST_F(StuffHintTextTest, KindTextsShowOnlyTheirNonZeroValues)
{
    WriteKindFixtures();
    EXPECT_EQ(Make(610)->GetSupplyHintText(nullptr, nullptr), "(n5)(s5)");
    EXPECT_EQ(Make(130)->GetWeaponHintText(nullptr, nullptr), "(1 at 1)(short 100%(b20))") << "1.9 shows as 1";
    EXPECT_EQ(Make(131)->GetWeaponHintText(nullptr, nullptr), "(1-4 at 1-2)(long 1-1 100% 3-4 50%)");
    EXPECT_EQ(Make(132)->GetWeaponHintText(nullptr, nullptr), "(rocket 20-40 2-9 r2 d2(s10))");
    EXPECT_EQ(Make(101)->GetWeaponHintText(nullptr, nullptr), "(1 at 0-8)(long 1-1 100% 1-1 100%)(built in:sword)");
    EXPECT_EQ(Make(420)->GetArmorHintText(nullptr), "(armor 10%: (rs30))") << "one range text when both ends agree";
    EXPECT_EQ(Make(720)->GetTrapHintText(nullptr, nullptr), "(level 2)") << "a view radius of 1.9 is not shown";
    EXPECT_EQ(Make(320)->GetOpticHintText(nullptr), "(view 7)");
}

// Weapons 100 and 133 share the pistol description, so Pistol is listed once.
TEST_F(StuffHintTextTest, AnUpgradeNamesEachItemNameOnce)
{
    WriteKindFixtures();
    EXPECT_EQ(Make(220)->GetUpgradeHintText(nullptr, nullptr), "(fits #{s_pistol}Pistol, #{s_melee}Kit\n");
    EXPECT_EQ(Make(221)->GetUpgradeHintText(nullptr, nullptr), "#{!0xFFFF0000}Invalid Weapon Upgrade");
}

// The texts of the game's own data set (bin/data): its language file and prototypes.
class StuffHintTextDataSetTest : public StuffHintTextTest
{
protected:
    void SetUp() override
    {
        StuffHintTextTest::SetUp();
        // EnterProgramFolder changes the working folder, which TearDown undoes.
        ASSERT_TRUE(testsupport::EnterProgramFolder());
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_folder);
        for (const std::string& line : m_log.Messages())
            EXPECT_EQ(line.find("Local resources not found"), std::string::npos) << line;
        StuffHintTextTest::TearDown();
    }
};

TEST_F(StuffHintTextDataSetTest, MedicalKit)
{
    EXPECT_EQ(GetStuffHintText(Make(1201), nullptr, 0, nullptr, true),
              "#{s_medikit}#{!0xFF000000}#[@1]#[!-8947849]Field kit\n"
              "Use costs 2: #{ap}#{ap}\nHeals 20 hit points\nCount: 3\nWeight: 1\n");
}

TEST_F(StuffHintTextDataSetTest, Armour)
{
    EXPECT_EQ(GetStuffHintText(Make(1001), nullptr, 0, nullptr, false),
              "#{s_armor}#{!0xFF000000}#[@1]#[!-8947849]Padded jacket\n"
              "Protection 5%-25%\nShock resistance: 10%\nBlinding resistance: 5%\n");
}

TEST_F(StuffHintTextDataSetTest, WeaponWithItsRequirementsAndAmmunition)
{
    UnitStats stats;
    IntrusivePtr<Stuff> rifle = Make(1101);
    const std::string kind = "Damage 5-12 at 1-10 cells\nNear: 8-12, hit 85%\nFar: 5-8, hit 35%\n";
    // Without a container, the hint only names the ammunition icon. With a container holding
    // supply 1301, it names that item as well.
    EXPECT_EQ(rifle->GetWeaponHintText(nullptr, nullptr), kind + "Needs ammunition: #{s_ammo}\n");
    GameContainer items(1, 5);
    items.AddStuff(Item(1301, 2), -1);
    EXPECT_EQ(rifle->GetWeaponHintText(nullptr, &items), kind + "Ammunition: #{s_ammo}7 mm rounds\n");
    GameContainer empty(1, 5);
    // At player level 1 with an empty container, the list shows level 2, the rifle skill and the
    // missing ammunition.
    EXPECT_EQ(GetStuffRequirementText(rifle, &stats, 1, &empty),
              "#{!0xFFFF4422}Cannot be used yet:#{!}\n - player level 2\n - Assault rifles 5\n"
              " - no ammunition for it\n\n");
}

TEST_F(StuffHintTextDataSetTest, TrapWithItsCharge)
{
    EXPECT_EQ(Make(1401)->GetTrapHintText(nullptr, nullptr),
              "Sees 2 cells\nDetection level: 3\nDamage 10-18 in a radius of 1\n");
}

TEST_F(StuffHintTextDataSetTest, AmmunitionNamesTheWeaponsThatTakeIt)
{
    GameContainer items(1, 5);
    items.AddStuff(Item(1101, 1), -1);
    items.AddStuff(Item(1101, 2), -1);
    // The container holds two items of prototype 1101, yet the fits list names the carbine once.
    // Without a container, the fits part is left out.
    EXPECT_EQ(Make(1301)->GetSupplyHintText(nullptr, &items),
              "Extra damage: 1\nFits:\n#{s_assaultrifle}Kestrel carbine\n");
    EXPECT_EQ(Make(1301)->GetSupplyHintText(nullptr, nullptr), "Extra damage: 1\n");
}

// Trap skill 32767 × 1000000 and medkit power 1000000 × 32767 overflow int, so the shown sight
// radius, detect level and healing are clamped to 2147483647. With the medikit skill set back to
// 0, an hp of -2147483648 is shown unchanged.
TEST_F(StuffHintTextTest, ValuesBeyondIntegersShowClamped)
{
    WriteStuff("trap", "t9.xml", "<id>790</id><viewradius>1000000</viewradius><skillviewradius>1000000</skillviewradius>"
                                 "<detectlevel>2147483647</detectlevel><skilldetectlevel>1000000</skilldetectlevel>");
    WriteStuff("medkit", "k9.xml", "<id>590</id><hp>2147483647</hp>");
    WriteStuff("medkit", "k8.xml", "<id>591</id><hp>-2147483648</hp>");
    WriteData("preset/skillactions.xml", "<skills><skill_medikit><power>1000000</power></skill_medikit></skills>");
    UnitStats stats;
    stats.skills[10] = 32767;
    stats.skills[11] = 32767;
    EXPECT_EQ(Make(790)->GetTrapHintText(&stats, nullptr), "(sees 2147483647)(level 2147483647)");
    EXPECT_EQ(Make(590)->GetMedkitHintText(&stats), "(heals 2147483647)");
    stats.skills[11] = 0;
    EXPECT_EQ(Make(591)->GetMedkitHintText(&stats), "(heals -2147483648)");
}

} // namespace
