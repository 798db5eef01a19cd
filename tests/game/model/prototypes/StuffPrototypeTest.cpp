/*
 * Checks StuffPrototype and its ten kind classes read from files whose root must be <stuff>. The
 * tests cover what each kind answers with no file, the common values, each kind's own fields, and
 * upgrade fittings. They also cover a trap's weapon and an implant's perk, both resolved through
 * the prototype repository, as well as sounds and play lists and the kind-checked cast. Hostile
 * floats are limited where they are read. Files go through WriteStuff into a kind folder, and each
 * prototype is built straight from the returned path.
 */
#include "game/model/prototypes/StuffPrototype.h"

#include "engine/presentation/scene/Node.h"
#include "game/model/prototypes/ArmorPrototype.h"
#include "game/model/prototypes/ImplantantPrototype.h"
#include "game/model/prototypes/LaserPointerPrototype.h"
#include "game/model/prototypes/MedkitPrototype.h"
#include "game/model/prototypes/OpticPrototype.h"
#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/SilencerPrototype.h"
#include "game/model/prototypes/StuffUpgrade.h"
#include "game/model/prototypes/SupplyPrototype.h"
#include "game/model/prototypes/TrapPrototype.h"
#include "game/model/prototypes/WeaponPrototype.h"
#include "tests/game/model/PrototypeFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

namespace {

using testsupport::PrototypeFixture;

class StuffPrototypeTest : public PrototypeFixture
{
};

// What each kind answers without a file: its code, its skill and its category icon.
struct KindCase
{
    // A readable name for the test output.
    const char* name;
    // Builds the kind from an empty path, so only its defaults remain.
    std::function<IntrusivePtr<StuffPrototype>()> build;
    // The kind code, 0 to 9 in the order of the cases below.
    int kind;
    // The skill the kind trains, or -1 when it has none.
    int skillIndex;
    // The category text, or "" when the kind gives none.
    const char* category;
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class StuffKinds : public StuffPrototypeTest, public testing::WithParamInterface<KindCase>
{
};

TEST_P(StuffKinds, KindSkillAndCategoryOfAnEmptyPrototype)
{
    const KindCase& c = GetParam();
    IntrusivePtr<StuffPrototype> prototype = c.build();
    EXPECT_EQ(prototype->GetKind(), c.kind);
    EXPECT_EQ(prototype->GetSkillIndex(), c.skillIndex);
    EXPECT_EQ(prototype->GetCategoryText(), c.category);
    EXPECT_EQ(prototype->GetId(), 0);
    EXPECT_EQ(prototype->GetWeight(), 1);
    EXPECT_EQ(prototype->GetCount(), 1);
    EXPECT_FALSE(prototype->GetVisual());
    // A prototype built from an empty path logs nothing at all.
    EXPECT_TRUE(m_log.Messages().empty()) << "an empty file name is not read";
}

// Returns a factory rather than an object, so each test run builds a fresh prototype upcast to
// StuffPrototype.
template <class T>
std::function<IntrusivePtr<StuffPrototype>()> Empty()
{
    return [] { return IntrusivePtr<StuffPrototype>(MakeIntrusive<T>(std::string())); };
}

// A weapon's skill and category follow its weapon type, which is -1 without a file, so it has
// skill -1 and category "". Medkit skill 11 and trap skill 10 are the kSkills indices of "medikit"
// and "trap".
INSTANTIATE_TEST_SUITE_P(AllKinds, StuffKinds, testing::Values(
    KindCase{"armor", Empty<ArmorPrototype>(), 0, -1, "#{s_armor}"},
    KindCase{"weapon", Empty<WeaponPrototype>(), 1, -1, ""},
    KindCase{"medkit", Empty<MedkitPrototype>(), 2, 11, "#{s_medikit}"},
    KindCase{"trap", Empty<TrapPrototype>(), 3, 10, "#{s_trap}"},
    KindCase{"supply", Empty<SupplyPrototype>(), 4, -1, "#{s_ammo}"},
    KindCase{"optic", Empty<OpticPrototype>(), 5, -1, "#{s_optic}"},
    KindCase{"implantant", Empty<ImplantantPrototype>(), 6, -1, "#{s_implantant}"},
    KindCase{"upgrade", Empty<StuffUpgrade>(), 7, -1, "#{s_upgrade}"},
    KindCase{"silencer", Empty<SilencerPrototype>(), 8, -1, ""},
    KindCase{"laserpointer", Empty<LaserPointerPrototype>(), 9, -1, ""}),
    [](const testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(StuffPrototypeTest, CommonValuesAreChildTextsAndARepeatedKeyKeepsTheLast)
{
    // Two <id> children give the last one, 14. Here "yes" and "1" both read as true. The sword,
    // laser and silencer children fill built-in upgrade slots, and the unknown child is ignored.
    const std::string file = WriteStuff("optic", "scope.xml",
        "<id>12</id><id>14</id><weight>3</weight><ispersonal>yes</ispersonal><isspecial>1</isspecial>"
        "<count>5</count><level>4</level><skill>-7</skill><ap>3</ap><attrition>250</attrition>"
        "<pictogram>#{ammo}</pictogram><faceid>900</faceid><description>Stuff.scope</description>"
        "<sword>31</sword><laser>32</laser><silencer>30</silencer><unknown>9</unknown>"
        "<visual><mesh><width>20</width><height>10</height><color>0xFF112233</color></mesh></visual>"
        "<viewradius>4</viewradius>");
    IntrusivePtr<OpticPrototype> optic = MakeIntrusive<OpticPrototype>(file);
    EXPECT_EQ(optic->GetId(), 14);
    EXPECT_EQ(optic->GetWeight(), 3);
    EXPECT_TRUE(optic->IsPersonal());
    EXPECT_TRUE(optic->IsSpecial());
    EXPECT_EQ(optic->GetCount(), 5);
    EXPECT_EQ(optic->GetLevel(), 4);
    EXPECT_EQ(optic->GetSkill(), -7);
    EXPECT_EQ(optic->GetActionPoints(), 3);
    EXPECT_EQ(optic->GetAttrition(), 250);
    EXPECT_EQ(optic->GetPictogram(), "#{ammo}");
    EXPECT_EQ(optic->GetFaceId(), 900);
    EXPECT_EQ(optic->GetDescription(), "Stuff.scope");
    // The slots follow the upgrade kinds: silencer is 0, sword 3 and laser 4. Unset slots and the
    // out-of-range -1 give 0.
    EXPECT_EQ(optic->GetBuiltInUpgrade(0), 30);
    EXPECT_EQ(optic->GetBuiltInUpgrade(1), 0);
    EXPECT_EQ(optic->GetBuiltInUpgrade(2), 0);
    EXPECT_EQ(optic->GetBuiltInUpgrade(3), 31);
    EXPECT_EQ(optic->GetBuiltInUpgrade(4), 32);
    EXPECT_EQ(optic->GetBuiltInUpgrade(5), 0);
    EXPECT_EQ(optic->GetBuiltInUpgrade(-1), 0);
    ASSERT_TRUE(optic->GetVisual());
    EXPECT_EQ(optic->GetVisual()->GetSpriteInfo().colors[0], 0xFF112233u);
    EXPECT_EQ(optic->GetViewRadius(), 4);
    // An optic has no sound, so nothing plays, silenced or not.
    EXPECT_FALSE(optic->PlayUseSound(false));
    EXPECT_FALSE(optic->PlayUseSound(true));
}

TEST_F(StuffPrototypeTest, AFileWhoseFirstElementIsNotStuffKeepsTheDefaults)
{
    // The root <weapon> is not <stuff>, so the file is refused and distance_max keeps its default
    // of 8.
    const std::string wrong = WritePrototype("stuff/weapon/wrong.xml",
                                             "<weapon><id>5</id><distance_max>3</distance_max></weapon>");
    IntrusivePtr<WeaponPrototype> weapon = MakeIntrusive<WeaponPrototype>(wrong);
    EXPECT_EQ(weapon->GetId(), 0);
    EXPECT_EQ(weapon->GetMaxDistance(), 8.0f);
    EXPECT_EQ(CountLines("Warning: Invalid stuff prototype: " + wrong), 1u);

    // A file whose root is never closed is refused with the same warning.
    const std::string broken = WritePrototype("stuff/weapon/broken.xml", "<stuff><id>5</id>");
    EXPECT_EQ(MakeIntrusive<WeaponPrototype>(broken)->GetId(), 0);
    EXPECT_EQ(CountLines("Invalid stuff prototype: " + broken), 1u);
}

TEST_F(StuffPrototypeTest, WeaponWithoutDistancesOrAccuraciesUsesTheirDefaults)
{
    IntrusivePtr<WeaponPrototype> weapon =
        MakeIntrusive<WeaponPrototype>(WriteStuff("weapon", "w.xml", "<id>3</id><weapontype>laser</weapontype>"));
    EXPECT_EQ(weapon->GetMaxDistance(), 8.0f);
    EXPECT_EQ(weapon->GetMinDistance(), 0.0f);
    EXPECT_EQ(weapon->GetAccuracyNear(), 1.0f);
    EXPECT_EQ(weapon->GetAccuracyFar(), 1.0f);
    EXPECT_EQ(weapon->GetNearDamageMin(), 1);
    EXPECT_EQ(weapon->GetFarDamageMax(), 1);
    EXPECT_EQ(weapon->GetBulletsPerShot(), 1);
    EXPECT_EQ(weapon->GetWeaponType(), -1);
    EXPECT_EQ(weapon->GetSkillIndex(), -1);
    EXPECT_EQ(weapon->GetCategoryText(), "");
}

TEST_F(StuffPrototypeTest, WeaponReadsItsTypeAmmunitionDamageAndDistances)
{
    // The name "Pistol" is capitalised, so it misses the table and "assaultrifle" (4) stands. The
    // supply ids keep their file order.
    IntrusivePtr<WeaponPrototype> weapon = MakeIntrusive<WeaponPrototype>(WriteStuff("weapon", "rifle.xml",
        "<id>7</id><weapontype>assaultrifle</weapontype><weapontype>Pistol</weapontype>"
        "<faceanimationclass>2</faceanimationclass><supply>21</supply><supply>20</supply>"
        "<bullet_per_shot>3</bullet_per_shot><damagenormal>2.5</damagenormal><damagepoison>4</damagepoison>"
        "<damagecriticalchance>0.1</damagecriticalchance><angle>0.3</angle><splashradius>1.5</splashradius>"
        "<dispersion>0.75</dispersion><accuracy1>0.8</accuracy1><accuracy2>0.4</accuracy2>"
        "<damage1_min>10</damage1_min><damage1_max>13</damage1_max><damage2_min>6</damage2_min>"
        "<damage2_max>9</damage2_max><distance_min>1</distance_min><distance_max>12</distance_max>"));
    EXPECT_EQ(weapon->GetWeaponType(), 4) << "a name outside the table leaves the value";
    EXPECT_EQ(weapon->GetSkillIndex(), 4);
    EXPECT_EQ(weapon->GetCategoryText(), "#{s_assaultrifle}");
    EXPECT_EQ(weapon->GetFaceAnimationClass(), 2);
    EXPECT_EQ(weapon->GetSupplyList(), (std::vector<uint16_t>{21, 20}));
    EXPECT_TRUE(weapon->AcceptsSupply(20));
    EXPECT_TRUE(weapon->AcceptsSupply(21));
    EXPECT_FALSE(weapon->AcceptsSupply(22));
    EXPECT_EQ(weapon->GetBulletsPerShot(), 3);
    // The slots are normal damage, critical chance, critical power, shock, blind and poison, so
    // 2.5, 0.1 and 4 land in slots 0, 1 and 5.
    EXPECT_EQ(weapon->GetDamageValues(), (DamageValues{2.5f, 0.1f, 0.0f, 0.0f, 0.0f, 4.0f}));
    EXPECT_EQ(weapon->GetAngle(), 0.3f);
    EXPECT_EQ(weapon->GetSplashRadius(), 1.5f);
    EXPECT_EQ(weapon->GetDispersion(), 0.75f);
    EXPECT_EQ(weapon->GetAccuracyNear(), 0.8f);
    EXPECT_EQ(weapon->GetAccuracyFar(), 0.4f);
    EXPECT_EQ(weapon->GetNearDamageMin(), 10);
    EXPECT_EQ(weapon->GetNearDamageMax(), 13);
    EXPECT_EQ(weapon->GetFarDamageMin(), 6);
    EXPECT_EQ(weapon->GetFarDamageMax(), 9);
    EXPECT_EQ(weapon->GetMinDistance(), 1.0f);
    EXPECT_EQ(weapon->GetMaxDistance(), 12.0f);
}

TEST_F(StuffPrototypeTest, MineIsTheLastWeaponTypeAndUsesTheTrapSkill)
{
    IntrusivePtr<WeaponPrototype> mine =
        MakeIntrusive<WeaponPrototype>(WriteStuff("weapon", "mine.xml", "<id>9</id><weapontype>mine</weapontype>"));
    // Weapon type 10 maps to skill 10, the trap skill, and to the category "#{s_mine}".
    EXPECT_EQ(mine->GetWeaponType(), 10);
    EXPECT_EQ(mine->GetSkillIndex(), 10);
    EXPECT_EQ(mine->GetCategoryText(), "#{s_mine}");
}

TEST_F(StuffPrototypeTest, ArmorMedkitOpticAndSupplyReadTheirOwnValues)
{
    IntrusivePtr<ArmorPrototype> armor = MakeIntrusive<ArmorPrototype>(WriteStuff("armor", "vest.xml",
        "<id>40</id><mindamageresistance>0.1</mindamageresistance><maxdamageresistance>0.35</maxdamageresistance>"
        "<damageshock>0.2</damageshock><damageblind>0.05</damageblind>"));
    EXPECT_EQ(armor->GetMinDamageResistance(), 0.1f);
    EXPECT_EQ(armor->GetMaxDamageResistance(), 0.35f);
    // Armor resistances use the same six slots, with shock in slot 3 and blind in slot 4.
    EXPECT_EQ(armor->GetResistances(), (DamageValues{0.0f, 0.0f, 0.0f, 0.2f, 0.05f, 0.0f}));

    EXPECT_EQ(MakeIntrusive<MedkitPrototype>(WriteStuff("medkit", "m.xml", "<hp>25</hp>"))->GetHitPoints(), 25);
    // Without a file, a medkit heals 1 and an optic sees 1.
    EXPECT_EQ(MakeIntrusive<MedkitPrototype>(std::string())->GetHitPoints(), 1);
    EXPECT_EQ(MakeIntrusive<OpticPrototype>(std::string())->GetViewRadius(), 1);

    IntrusivePtr<SupplyPrototype> ammo = MakeIntrusive<SupplyPrototype>(
        WriteStuff("supply", "a.xml", "<damagenormal>1</damagenormal><damagecriticalpower>0.25</damagecriticalpower>"));
    EXPECT_EQ(ammo->GetDamageValues(), (DamageValues{1.0f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(StuffPrototypeTest, SilencerWithoutDamageChildrenAddsHalfACriticalPowerOnly)
{
    IntrusivePtr<SilencerPrototype> plain =
        MakeIntrusive<SilencerPrototype>(WriteStuff("silencer", "s.xml", "<id>50</id>"));
    // Without damage children a silencer has critical power 0.5.
    EXPECT_EQ(plain->GetDamageValues(), (DamageValues{0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f}));
    IntrusivePtr<SilencerPrototype> own = MakeIntrusive<SilencerPrototype>(
        WriteStuff("silencer", "t.xml", "<damagecriticalpower>0.1</damagecriticalpower><damagenormal>-1</damagenormal>"));
    // Any damage child makes the file's values replace that 0.5, so critical power becomes 0.1.
    EXPECT_EQ(own->GetDamageValues(), (DamageValues{-1.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(StuffPrototypeTest, UpgradeFittingsNeedBothIdsAndTheFirstMatchWins)
{
    // A fitting is kept only with a nonzero stuffid and an installedprotoid, in either child
    // order. The rows for stuff 0 and stuff 8 are dropped, which leaves 7 to 70, 7 to 72 and 9 to
    // 73.
    IntrusivePtr<StuffUpgrade> upgrade = MakeIntrusive<StuffUpgrade>(WriteStuff("upgrade", "u.xml",
        "<id>60</id><type>sword</type><freeprotoid>61</freeprotoid>"
        "<forstuff><stuffid>7</stuffid><installedprotoid>70</installedprotoid></forstuff>"
        "<forstuff><stuffid>0</stuffid><installedprotoid>71</installedprotoid></forstuff>"
        "<forstuff><stuffid>8</stuffid></forstuff>"
        "<forstuff><stuffid>7</stuffid><installedprotoid>72</installedprotoid></forstuff>"
        "<forstuff><installedprotoid>73</installedprotoid><stuffid>9</stuffid></forstuff>"));
    EXPECT_EQ(upgrade->GetUpgradeType(), 3);
    EXPECT_EQ(upgrade->GetFreePrototypeId(), 61);
    EXPECT_EQ(upgrade->GetFittings().size(), 3u);
    // Stuff 7 has two fittings; the first, 70, wins.
    EXPECT_EQ(upgrade->FindInstalledPrototype(7), 70);
    // An id with no kept fitting gives 0.
    EXPECT_EQ(upgrade->FindInstalledPrototype(8), 0);
    EXPECT_EQ(upgrade->FindInstalledPrototype(9), 73);
    EXPECT_EQ(upgrade->FindInstalledPrototype(0), 0);

    // "bayonet" is not an upgrade type, so the type is -1.
    EXPECT_EQ(MakeIntrusive<StuffUpgrade>(WriteStuff("upgrade", "v.xml", "<type>bayonet</type>"))->GetUpgradeType(),
              -1);
}

TEST_F(StuffPrototypeTest, TrapReadsItsValuesAndKeepsOnlyAWeaponAsItsWeapon)
{
    WriteStuff("weapon", "mine.xml", "<id>80</id><weapontype>mine</weapontype>");
    WriteStuff("supply", "ammo.xml", "<id>81</id>");
    const std::string withWeapon = WriteStuff("trap", "t1.xml",
        "<id>90</id><activateradius>2</activateradius><viewradius>3.5</viewradius><detectlevel>4</detectlevel>"
        "<skilldetectlevel>0.5</skilldetectlevel><skillviewradius>0.25</skillviewradius>"
        "<placedvisual>/object/trap/placed.xml</placedvisual><weapon>80</weapon>");
    IntrusivePtr<TrapPrototype> trap = MakeIntrusive<TrapPrototype>(withWeapon);
    EXPECT_EQ(trap->GetActivateRadius(), 2.0f);
    EXPECT_EQ(trap->GetViewRadius(), 3.5f);
    EXPECT_EQ(trap->GetDetectLevel(), 4);
    EXPECT_EQ(trap->GetSkillDetectLevel(), 0.5f);
    EXPECT_EQ(trap->GetSkillViewRadius(), 0.25f);
    EXPECT_EQ(trap->GetPlacedVisual(), "/object/trap/placed.xml");
    ASSERT_TRUE(trap->GetWeapon());
    EXPECT_EQ(trap->GetWeapon()->GetId(), 80);

    // Id 81 resolves to ammunition, not a weapon, so the trap keeps no weapon.
    EXPECT_FALSE(MakeIntrusive<TrapPrototype>(WriteStuff("trap", "t2.xml", "<weapon>81</weapon>"))->GetWeapon())
        << "ammunition is no weapon";
    // Id 82 is unknown; the repository logs it and the trap keeps null.
    EXPECT_FALSE(MakeIntrusive<TrapPrototype>(WriteStuff("trap", "t3.xml", "<weapon>82</weapon>"))->GetWeapon());
    EXPECT_TRUE(Logged("Stuff not found. id: 82"));

    IntrusivePtr<TrapPrototype> plain = MakeIntrusive<TrapPrototype>(std::string());
    // Without a file, both radii are 1.5.
    EXPECT_EQ(plain->GetActivateRadius(), 1.5f);
    EXPECT_EQ(plain->GetViewRadius(), 1.5f);
}

TEST_F(StuffPrototypeTest, ImplantKeepsItsPerkOrLogsTheUnknownOne)
{
    WritePrototype("perc/tough.xml", "<perc><id>5</id><name>Perc.tough</name></perc>");
    IntrusivePtr<ImplantantPrototype> known =
        MakeIntrusive<ImplantantPrototype>(WriteStuff("implantant", "a.xml", "<id>100</id><featureid>5</featureid>"));
    ASSERT_TRUE(known->GetFeature());
    EXPECT_EQ(known->GetFeature()->GetNameKey(), "Perc.tough");

    IntrusivePtr<ImplantantPrototype> unknown =
        MakeIntrusive<ImplantantPrototype>(WriteStuff("implantant", "b.xml", "<id>101</id><featureid>99</featureid>"));
    EXPECT_FALSE(unknown->GetFeature());
    // The warning names both the implant's id and the unknown perk id.
    EXPECT_EQ(CountLines("Warning: Stuff Implantant id: 101 has wrong perc id: 99"), 1u);
}

TEST_F(StuffPrototypeTest, ASoundValueWithXmlAnywhereNamesAPlayList)
{
    // Writes the play list to the sound folder, beside the prototype folder, so that
    // "/sound/use.xml" names it. Its one source file does not exist.
    WritePrototype("../sound/use.xml",
                   "<playlist><sound><source>/sound/missing.ogg</source><volume>1.0</volume></sound></playlist>");
    IntrusivePtr<WeaponPrototype> weapon = MakeIntrusive<WeaponPrototype>(WriteStuff("weapon", "w.xml",
        "<sound>/sound/shot.wav</sound><silencedsound>/sound/use.xml</silencedsound>"));
    // The plain sound and the play list fill separate members.
    EXPECT_TRUE(weapon->GetSound());
    EXPECT_FALSE(weapon->GetPlayList());
    EXPECT_FALSE(weapon->GetSilencedSound());
    EXPECT_TRUE(weapon->GetSilencedPlayList());
    // Both the plain and the silenced use sound have something to play.
    EXPECT_TRUE(weapon->PlayUseSound(false));
    EXPECT_TRUE(weapon->PlayUseSound(true));

    // A second value replaces both members of the pair.
    IntrusivePtr<WeaponPrototype> replaced = MakeIntrusive<WeaponPrototype>(WriteStuff("weapon", "x.xml",
        "<sound>/sound/use.xml</sound><sound>/sound/shot.xml.wav</sound>"));
    // "/sound/shot.xml.wav" holds ".xml", so it is read as a play list and clears the earlier one.
    // That file is missing, so both members end null and nothing plays.
    EXPECT_FALSE(replaced->GetSound()) << "\".xml\" anywhere in the value names a play list";
    EXPECT_FALSE(replaced->GetPlayList()) << "the play list file is missing";
    EXPECT_FALSE(replaced->PlayUseSound(false));
}

TEST_F(StuffPrototypeTest, KindCheckedCastRefusesOtherKindsAndNull)
{
    IntrusivePtr<StuffPrototype> weapon = MakeIntrusive<WeaponPrototype>(std::string());
    IntrusivePtr<StuffPrototype> armor = MakeIntrusive<ArmorPrototype>(std::string());
    // The cast checks the kind code, so a weapon passes and armor gives null.
    EXPECT_TRUE(StuffPrototypeCast<WeaponPrototype>(weapon));
    EXPECT_FALSE(StuffPrototypeCast<WeaponPrototype>(armor));
    // A null pointer gives null rather than failing.
    EXPECT_FALSE(StuffPrototypeCast<ArmorPrototype>(IntrusivePtr<StuffPrototype>()));
}

} // namespace

namespace {

// Float values of item files that no arithmetic can use (NaN, infinities, beyond +-1e6) are limited
// where they are read, with one warning naming the file and the field.
struct HostileFloatRow
{
    const char* kindFolder;
    const char* field;
    // The text written into the element.
    const char* value;
    // The expected warning, which prints the float as parsed.
    const char* warning;
    // The value the getter must return after limiting.
    float used;
    // Builds the prototype from a path and reads the field under test.
    std::function<float(const std::string&)> read;
};

template <class Prototype>
std::function<float(const std::string&)> FieldOf(float (Prototype::*getter)() const)
{
    // Calls a float getter through the member pointer on a prototype built from the path.
    return [getter](const std::string& path) { return (MakeIntrusive<Prototype>(path).Get()->*getter)(); };
}

// Reads one damage slot of a weapon built from the path.
std::function<float(const std::string&)> DamageOf(size_t kind)
{
    return [kind](const std::string& path) { return MakeIntrusive<WeaponPrototype>(path)->GetDamageValues()[kind]; };
}

TEST_F(StuffPrototypeTest, HostileFloatsAreLimitedWhereTheyAreReadWithOneWarning)
{
    // "1e39" exceeds the float range and parses as inf. "-1000001" is just past the limit and
    // becomes -1e6, and NaN becomes 0.
    const HostileFloatRow rows[] = {
        {"trap", "viewradius", "3e38", "invalid viewradius: 3e+38", 1000000.0f, FieldOf(&TrapPrototype::GetViewRadius)},
        {"trap", "skillviewradius", "-inf", "invalid skillviewradius: -inf", -1000000.0f,
         FieldOf(&TrapPrototype::GetSkillViewRadius)},
        {"trap", "skilldetectlevel", "nan", "invalid skilldetectlevel: nan", 0.0f,
         FieldOf(&TrapPrototype::GetSkillDetectLevel)},
        {"weapon", "distance_max", "1e30", "invalid distance_max: 1e+30", 1000000.0f,
         FieldOf(&WeaponPrototype::GetMaxDistance)},
        {"weapon", "distance_min", "-1000001", "invalid distance_min: -1000001", -1000000.0f,
         FieldOf(&WeaponPrototype::GetMinDistance)},
        {"weapon", "accuracy1", "nan", "invalid accuracy1: nan", 0.0f, FieldOf(&WeaponPrototype::GetAccuracyNear)},
        {"weapon", "damagenormal", "inf", "invalid damagenormal: inf", 1000000.0f, DamageOf(0)},
        {"armor", "maxdamageresistance", "1e39", "invalid maxdamageresistance: inf", 1000000.0f,
         FieldOf(&ArmorPrototype::GetMaxDamageResistance)},
        {"supply", "damagepoison", "-2e9", "invalid damagepoison: -2e+09", -1000000.0f,
         [](const std::string& path) { return MakeIntrusive<SupplyPrototype>(path)->GetDamageValues()[5]; }},
        {"silencer", "damageshock", "nan", "invalid damageshock: nan", 0.0f,
         [](const std::string& path) { return MakeIntrusive<SilencerPrototype>(path)->GetDamageValues()[3]; }},
    };
    for (const HostileFloatRow& row : rows)
    {
        SCOPED_TRACE(row.field);
        // The warning names the path returned here.
        const std::string path = WriteStuff(row.kindFolder, "hostile.xml",
                                            std::string("<id>5</id><") + row.field + ">" + row.value + "</" +
                                                row.field + ">");
        // The capture starts after the file is written, so it counts only the messages of the
        // read.
        testsupport::LogCapture log;
        EXPECT_EQ(row.read(path), row.used);
        EXPECT_EQ(log.Count(path + ": " + row.warning), 1u);
        EXPECT_EQ(log.Count("invalid"), 1u);
    }
}

TEST_F(StuffPrototypeTest, FloatsAtTheLimitPassWithoutAWarning)
{
    const std::string path =
        WriteStuff("weapon", "w.xml", "<id>5</id><distance_max>1000000</distance_max><angle>-0.5</angle>");
    testsupport::LogCapture log;
    const IntrusivePtr<WeaponPrototype> weapon = MakeIntrusive<WeaponPrototype>(path);
    EXPECT_EQ(weapon->GetMaxDistance(), 1000000.0f);
    EXPECT_EQ(weapon->GetAngle(), -0.5f);
    // No line says "invalid", so values within the limits pass silently.
    EXPECT_FALSE(log.Contains("invalid"));
}

} // namespace
