/*
 * Tests Unit's record format, face handling in UnitFace and NewTeam, which items fit which slots,
 * the look built from equipped items, clearing of stale equipped ids, and the hint text. Records
 * are assembled with Bytes from UnitHead and AppendFace, then compared with what Read consumes and
 * what Write produces. The fixture adds two upgrades and a language file on top of ItemFixture's
 * items. It turns on short string lengths for each test and turns them off in TearDown.
 */
#include "game/model/units/Unit.h"

#include "engine/core/MemoryFile.h"
#include "game/model/items/GameContainer.h"
#include "game/model/units/NewTeam.h"
#include "tests/game/model/items/ItemFixture.h"
#include "tests/game/model/units/UnitFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include <vector>

namespace {

using testsupport::Bytes;
using testsupport::Contents;
using testsupport::FileOf;

// The face of the records below: permanent body 7, temporary back 9 until 0x1122334455667788.
Bytes& AppendFace(Bytes& bytes)
{
    // Face layout: 13 permanent u32 values (the first is 7), 13 temporary u32 values (the last is
    // 9), then 13 u64 expiries (the last is set). That is why the read test checks temporary[12]
    // and expiry[12].
    bytes.U32(7).Zeros(12 * 4);
    bytes.Zeros(12 * 4).U32(9);
    bytes.Zeros(12 * 8).U64(0x1122334455667788ULL);
    return bytes;
}

Bytes UnitHead()
{
    Bytes bytes;
    // Head: u64 unit id, u64 owner id, the name, then three u64 equipped ids (11, 12 and an empty
    // 0), followed by the face.
    bytes.U64(0x0102030405060708ULL).U64(0x99).Str("Ann");
    bytes.U64(11).U64(12).U64(0);
    return AppendFace(bytes);
}

class UnitTest : public testsupport::ItemFixture
{
protected:
    void SetUp() override
    {
        ItemFixture::SetUp();
        // The setting is global to BaseFile, so TearDown turns it off again; otherwise it would
        // carry into later tests.
        BaseFile::SetShortStringLengths(true);
        // A sword upgrade that is a weapon of its own (303), and one that is not.
        WriteStuff("upgrade", "freesword.xml", "<id>210</id><type>sword</type><freeprotoid>303</freeprotoid>"
                                               "<forstuff><stuffid>100</stuffid><installedprotoid>303</installedprotoid></forstuff>");
        // It has a free prototype too, but its type is optic, and the slot test shows it fits no
        // slot.
        WriteStuff("upgrade", "optic2.xml", "<id>211</id><type>optic</type><freeprotoid>303</freeprotoid>");
        // Supplies the hint header format and the stat names that GetHintText uses.
        WriteData("language/English_1252.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hierarchy><hint><unithintheader2>[%s]%n</unithintheader2>"
                  "</hint><Stat><skill_pistol>Pistol</skill_pistol><skill_trap>Traps</skill_trap></Stat></hierarchy>\n");
    }

    void TearDown() override
    {
        BaseFile::SetShortStringLengths(false);
        ItemFixture::TearDown();
    }
};

TEST_F(UnitTest, TheRecordWithDetailsIsReadAndWrittenByteForByte)
{
    Bytes record = UnitHead();
    // After the head come a flag byte of 0 (details follow), free feature points 2 and free skill
    // points 10. Then the skills record: skill 0 is 3, eleven zero skills, a count of 2, and ids 1
    // and 4.
    record.U8(0).U16(2).U16(10);
    record.U16(3).Zeros(11 * 2).U16(2).U16(1).U16(4); // skills, two perks
    IntrusivePtr<MemoryFile> file = FileOf(record.Get());
    Unit unit;
    unit.Read(*file);
    EXPECT_EQ(file->GetPosition(), file->GetSize());
    EXPECT_EQ(unit.GetId(), 0x0102030405060708ULL);
    EXPECT_EQ(unit.GetOwnerId(), 0x99u);
    EXPECT_EQ(unit.GetName(), "Ann");
    EXPECT_EQ(unit.GetEquippedId(0), 11u);
    EXPECT_EQ(unit.GetEquippedId(1), 12u);
    EXPECT_EQ(unit.GetFace().permanent[0], 7u);
    EXPECT_EQ(unit.GetFace().temporary[12], 9u);
    EXPECT_EQ(unit.GetFace().expiry[12], 0x1122334455667788ULL);
    EXPECT_EQ(unit.GetFreeFeaturePoints(), 2);
    EXPECT_EQ(unit.GetFreeSkillPoints(), 10);
    EXPECT_EQ(unit.GetSkills().GetSkill(0), 3);
    EXPECT_EQ(unit.GetSkills().GetPercs(), (std::set<uint16_t>{1, 4}));

    MemoryFile written;
    unit.Write(written, true);
    EXPECT_EQ(Contents(written), record.Get());
}

TEST_F(UnitTest, TheRecordWithoutDetailsKeepsPointsAndSkills)
{
    Bytes record = UnitHead();
    // A flag of 1 means no details. Read stops right after the flag, so the points and skills set
    // below survive it.
    record.U8(1).U16(0xEEEE); // the byte after the flag belongs to the next record
    Unit unit(5, 6);
    unit.SetFreeFeaturePoints(4);
    unit.SetFreeSkillPoints(20);
    unit.GetSkills().SetSkill(1, 8);
    IntrusivePtr<MemoryFile> file = FileOf(record.Get());
    unit.Read(*file);
    EXPECT_EQ(file->GetPosition(), file->GetSize() - 2);
    EXPECT_EQ(unit.GetName(), "Ann");
    EXPECT_EQ(unit.GetFreeFeaturePoints(), 4);
    EXPECT_EQ(unit.GetFreeSkillPoints(), 20);
    EXPECT_EQ(unit.GetSkills().GetSkill(1), 8);

    MemoryFile written;
    // Writing without details emits only the head and the flag, which is the record minus its last
    // two bytes.
    unit.Write(written, false);
    std::vector<uint8_t> expected = record.Get();
    expected.resize(expected.size() - 2);
    EXPECT_EQ(Contents(written), expected);
}

TEST_F(UnitTest, FaceElementsPreferTheTemporaryOne)
{
    // GetElement returns the temporary element when it is non-zero, otherwise the permanent one.
    // Slot 13 is past the 13 slots (0 to 12) and gives 0.
    UnitFace face;
    face.permanent[3] = 5;
    EXPECT_EQ(face.GetElement(3), 5u);
    face.temporary[3] = 6;
    EXPECT_EQ(face.GetElement(3), 6u);
    EXPECT_EQ(face.GetElement(13), 0u);
    EXPECT_TRUE(face.HasElement(5));
    EXPECT_TRUE(face.HasElement(6));
    EXPECT_FALSE(face.HasElement(0)) << "empty slots hold 0";

    const uint64_t now = 1000;
    // A non-zero third argument stores the element as temporary with an expiry after now, and zero
    // stores it as permanent. An element of 0 or slot 13 is refused and returns false.
    EXPECT_TRUE(face.PutElement(8, 4, 3, now));
    EXPECT_EQ(face.temporary[4], 8u);
    EXPECT_EQ(face.expiry[4], now + 2592000000000ULL);
    EXPECT_TRUE(face.PutElement(9, 4, 0, now));
    EXPECT_EQ(face.permanent[4], 9u);
    EXPECT_FALSE(face.PutElement(0, 4, 0, now));
    EXPECT_FALSE(face.PutElement(10, 13, 0, now));

    // Clearing empties the temporary elements and their expiries, so slot 3 falls back to its
    // permanent 5.
    face.ClearTemporary();
    EXPECT_EQ(face.GetElement(3), 5u);
    EXPECT_EQ(face.expiry[4], 0u);

    UnitFace copy;
    copy.CopyFrom(face);
    EXPECT_EQ(copy.permanent, face.permanent);
}

TEST_F(UnitTest, ANewTeamIsWrittenAsNamesAndFaces)
{
    NewTeam team;
    team.teamName = "T";
    team.unitNames = {"a", "bb", ""};
    team.faces[1].permanent[0] = 7;
    team.faces[1].temporary[12] = 9;
    team.faces[1].expiry[12] = 0x1122334455667788ULL;
    Bytes expected;
    // Each unit name is followed by its face. An untouched face is 13 * 4 + 13 * 4 + 13 * 8 = 208
    // zero bytes.
    expected.Str("T").Str("a").Zeros(208).Str("bb");
    AppendFace(expected).Str("").Zeros(208);
    MemoryFile file;
    team.Write(file);
    EXPECT_EQ(Contents(file), expected.Get());
}

TEST_F(UnitTest, FixingAFaceForAGenderKeepsFittingElements)
{
    NewTeam team;
    team.faces[0].permanent[0] = 3;  // fits
    team.faces[0].permanent[1] = 99; // does not fit: the first that does
    team.faces[0].permanent[2] = 5;  // no element for the gender: emptied
    std::vector<int> genders;
    // The callback is asked once for each of the 13 slots. An element found in the returned list
    // is kept; otherwise it becomes the first entry of the list, or 0 when the list is empty.
    team.FixFaceForGender(0, 0, [&](int slot, int gender) {
        genders.push_back(gender);
        if (slot == 0)
            return std::vector<uint32_t>{1, 3};
        if (slot == 1)
            return std::vector<uint32_t>{4, 6};
        return std::vector<uint32_t>{};
    });
    EXPECT_EQ(team.faces[0].permanent[0], 3u);
    EXPECT_EQ(team.faces[0].permanent[1], 4u);
    EXPECT_EQ(team.faces[0].permanent[2], 0u);
    ASSERT_EQ(genders.size(), 13u);
    EXPECT_EQ(genders[0], 2) << "a zero flag asks for the second gender";
}

TEST_F(UnitTest, ItemsFitTheirSlots)
{
    struct Case
    {
        uint16_t prototype;
        bool slots[4];
    };
    // Slot 0 takes armour and slots 1 and 2 take weapons. Slot 3 takes none of these items.
    const Case cases[] = {
        {400, {true, false, false, false}}, // armour
        {100, {false, true, true, false}},  // weapon
        {210, {false, true, true, false}},  // sword that is a weapon of its own
        {203, {false, false, false, false}}, // sword without one
        {211, {false, false, false, false}}, // not a sword
        {500, {false, false, false, false}},
    };
    for (const Case& c : cases)
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_EQ(IsStuffForSlot(Make(c.prototype), slot), c.slots[slot]) << c.prototype << " in " << slot;
    // A null item fits no slot.
    EXPECT_FALSE(IsStuffForSlot(nullptr, 1));
}

TEST_F(UnitTest, TheLookShowsArmourAndTheFirstWeaponWithItsUpgrades)
{
    GameContainer container(1, 10);
    IntrusivePtr<Stuff> armor = Make(400);
    armor->SetId(11);
    IntrusivePtr<Stuff> gun = Make(101); // built-in sword 303
    gun->SetId(12);
    gun->SetInstalledUpgrade(1, 301);
    IntrusivePtr<Stuff> sword = Make(210);
    sword->SetId(13);
    container.AddStuff(armor, -1);
    container.AddStuff(gun, -1);
    container.AddStuff(sword, -1);
    Unit unit;
    unit.SetEquippedId(0, 11);
    unit.SetEquippedId(1, 12);
    UnitLook expected;
    expected.armor = 400;
    expected.weapon = 101;
    // The installed upgrade 301 is at index 1 and the built-in 303 at index 3; the other positions
    // stay 0.
    expected.upgrades = {0, 301, 0, 303, 0};
    EXPECT_EQ(unit.GetEquippedStuff(container), expected);

    // In the weapon slot the sword shows its free prototype 303 as the weapon, with no upgrades.
    unit.SetEquippedId(1, 13);
    expected.weapon = 303;
    expected.upgrades = {};
    EXPECT_EQ(unit.GetEquippedStuff(container), expected);
    // An id the container lacks gives weapon 0, while the armour is still drawn.
    unit.SetEquippedId(1, 77); // not in the container
    expected.weapon = 0;
    EXPECT_EQ(unit.GetEquippedStuff(container), expected);

    MemoryFile file;
    // CreateStuffPreview takes the weapon prototype and then the armour prototype. Write emits the
    // weapon u16, five upgrade u16 values and the armour u16.
    expected = CreateStuffPreview(101, 400);
    expected.Write(file);
    EXPECT_EQ(Contents(file), Bytes().U16(101).U16(0).U16(0).U16(0).U16(303).U16(0).U16(400).Get());
    EXPECT_EQ(CreateStuffPreview(210, 0).weapon, 303);
    // Prototype 500 is no weapon, so the weapon is 0, while the armour prototype 7 is kept as
    // given.
    EXPECT_EQ(CreateStuffPreview(500, 7), (UnitLook{0, {}, 7}));
}

TEST_F(UnitTest, StaleEquippedIdsAreCleared)
{
    GameContainer container(1, 10);
    // Item 14, of prototype 500, fits no slot, so the wrong-slot case clears it as well.
    for (const auto& [prototype, id] : {std::pair<uint16_t, uint64_t>{400, 11}, {100, 12}, {210, 13}, {500, 14}})
    {
        IntrusivePtr<Stuff> item = Make(prototype);
        item->SetId(id);
        container.AddStuff(item, -1);
    }
    struct Case
    {
        const char* name;
        std::array<uint64_t, 3> equipped;
        std::array<uint64_t, 3> kept;
    };
    // Slots are armour, weapon, weapon. In the wrong-slot case weapon 12 sits in the armour slot
    // and armour 11 in a weapon slot, so all three are cleared. Ids the container lacks become 0.
    const Case cases[] = {
        {"all fit", {11, 12, 13}, {11, 12, 13}},
        {"empty slots stay empty", {0, 0, 0}, {0, 0, 0}},
        {"not in the container", {77, 12, 78}, {0, 12, 0}},
        {"in the wrong slot", {12, 11, 14}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        std::array<uint64_t, 3> equipped = c.equipped;
        ClearStaleEquippedIds(equipped, container);
        EXPECT_EQ(equipped, c.kept) << c.name;
    }
    // The look of ids other than the unit's own.
    UnitLook expected;
    expected.armor = 400;
    expected.weapon = 100;
    // This overload takes an id array in place of the unit's own ids; only the first weapon slot
    // supplies the weapon.
    EXPECT_EQ(Unit::GetEquippedStuff({11, 12, 0}, container), expected);
    EXPECT_EQ(Unit::GetEquippedStuff({0, 0, 12}, container), UnitLook()) << "only the first weapon slot is drawn";
}

TEST_F(UnitTest, TheHintNamesTheUnitAndItsSkills)
{
    Unit unit;
    // The name contains "%s", and the expected text keeps it literally. Only skill 1 is non-zero,
    // and it is the only skill line in the expected text.
    unit.SetName("Ann%s");
    unit.GetSkills().SetSkill(1, 4);
    EXPECT_EQ(unit.GetHintText(), "[Ann%s]%n\n#{s_pistol}Pistol: 4") << "the name is an argument, never a format";
}

} // namespace
