/*
 * Checks the PrototypeRepository singleton, which scans prototype folders when first asked: stuff
 * by kind folder, then perks, then player abilities. The tests fix the order of kind folders and
 * of files within a folder, the rule that the first file of an id wins, and the warnings for
 * unknown ids and corrupt files. They also show that a filled list is not loaded again while an
 * empty one is rescanned on each request. While a list loads, a trap looks up its weapon and an
 * implant its perk. The last test loads the game's own data set from the program folder.
 */
#include "game/model/prototypes/PrototypeRepository.h"

#include "game/model/prototypes/Perc.h"
#include "game/model/prototypes/PlayerAbility.h"
#include "game/model/prototypes/StuffPrototype.h"
#include "game/model/prototypes/TrapPrototype.h"
#include "game/model/prototypes/WeaponPrototype.h"
#include "tests/game/model/PrototypeFixture.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <filesystem>

namespace {

class PrototypeRepositoryTest : public testsupport::PrototypeFixture
{
protected:
    PrototypeRepository& Repository() { return PrototypeRepository::Instance(); }

    /// The count lines ("... loaded: n") in the order they were logged.
    [[nodiscard]] std::vector<std::string> CountMessages() const
    {
        std::vector<std::string> result;
        for (const std::string& line : m_log.Messages())
            if (line.find("loaded: ") != std::string::npos)
                result.push_back(line);
        return result;
    }
};

// The upgrade folder is read before the weapon folder, so id 5 resolves to b.xml with weight 3.
// Each list still records the id of every file in its folder.
TEST_F(PrototypeRepositoryTest, KindFoldersLoadInTheirOrderAndTheFirstOfAnIdWins)
{
    WriteStuff("weapon", "a.xml", "<id>5</id><weight>2</weight>");
    WriteStuff("upgrade", "b.xml", "<id>5</id><weight>3</weight>");
    WriteStuff("upgrade", "c.xml", "<id>6</id>");
    WriteStuff("upgrade", "A.xml", "<id>7</id>");
    WriteStuff("laserpointer", "l.xml", "<id>8</id>");
    WriteStuff("armor", "v.xml", "<id>9</id>");
    // A .txt file is skipped, so id 10 never loads.
    WriteStuff("armor", "notes.txt", "<id>10</id>");

    IntrusivePtr<StuffPrototype> found = Repository().FindStuff(5);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetKind(), StuffKindUpgrade) << "upgrades load before weapons";
    EXPECT_EQ(found->GetWeight(), 3);
    // Files sort case-insensitively as A.xml, b.xml, c.xml, giving the ids 7, 5, 6.
    EXPECT_EQ(Repository().GetStuffList(StuffKindUpgrade), (std::vector<uint16_t>{7, 5, 6}))
        << "names in listing order, compared case-insensitively";
    EXPECT_EQ(Repository().GetStuffList(StuffKindWeapon), (std::vector<uint16_t>{5}));
    EXPECT_EQ(Repository().GetStuffList(StuffKindLaserPointer), (std::vector<uint16_t>{8}));
    // Kind 12 has no folder, so its list is empty.
    EXPECT_TRUE(Repository().GetStuffList(12).empty());
    EXPECT_FALSE(Repository().FindStuff(10)) << "only .xml files are read";
    // Six .xml files are read, and both files with id 5 count.
    EXPECT_EQ(CountLines("Hint: Stuff prototypes loaded: 6"), 1u);
}

TEST_F(PrototypeRepositoryTest, UnknownIdsAreLoggedAndGiveNull)
{
    WriteStuff("weapon", "a.xml", "<id>5</id>");
    WritePrototype("perc/p.xml", "<perc><id>0</id></perc>");
    WritePrototype("playerability/a.xml", "<ability><id>3</id></ability>");
    // Id 0 is not a stuff id here, so it is logged and null is returned.
    EXPECT_FALSE(Repository().FindStuff(0));
    EXPECT_EQ(CountLines("Warning: Stuff not found. id: 0"), 1u);
    EXPECT_FALSE(Repository().FindPerc(4));
    // A second miss on the same perk id logs nothing more.
    EXPECT_FALSE(Repository().FindPerc(4));
    EXPECT_FALSE(Repository().FindPerc(5));
    EXPECT_EQ(CountLines("Warning: Perc not found: 4"), 1u) << "a missing perk is reported once";
    EXPECT_EQ(CountLines("Warning: Perc not found: 5"), 1u);
    // 0 is a valid perk id.
    EXPECT_TRUE(Repository().FindPerc(0));
    // 65535 is the largest uint16_t, and it is looked up like any other id.
    EXPECT_FALSE(Repository().FindAbility(65535));
    EXPECT_EQ(CountLines("Warning: PlayerAbility not found: 65535"), 1u);
    EXPECT_TRUE(Repository().FindAbility(3));
}

// Each kind folder names its rejected files with its own warning.
struct CorruptCase
{
    const char* folder;
    const char* warning;
};

void PrintTo(const CorruptCase& c, std::ostream* os)
{
    *os << c.folder;
}

class RejectedStuffFile : public PrototypeRepositoryTest, public testing::WithParamInterface<CorruptCase>
{
};

TEST_P(RejectedStuffFile, IsLoggedWithItsKindsWarningAndDropped)
{
    // A file without <id> is refused with its kind's warning and path. The good file alone makes
    // the count of 1.
    const std::string withoutId = WriteStuff(GetParam().folder, "noid.xml", "<weight>3</weight>");
    WriteStuff(GetParam().folder, "good.xml", "<id>44</id>");
    Repository().LoadAll();
    EXPECT_EQ(CountLines(std::string("Warning: ") + GetParam().warning + withoutId), 1u);
    EXPECT_EQ(CountLines("Hint: Stuff prototypes loaded: 1"), 1u);
    EXPECT_TRUE(Repository().FindStuff(44));
}

// Each instance is named after its folder.
INSTANTIATE_TEST_SUITE_P(AllKinds, RejectedStuffFile, testing::Values(
    CorruptCase{"upgrade", "StuffUpgrade prototype corrupt: "},
    CorruptCase{"weapon", "Weapon prototype corrupt: "},
    CorruptCase{"supply", "Supply prototype corrupt: "},
    CorruptCase{"armor", "Armor prototype corrupt: "},
    CorruptCase{"optic", "Optic prototype corrupt: "},
    CorruptCase{"trap", "Trap prototype corrupt: "},
    CorruptCase{"implantant", "Implantant prototype corrupt: "},
    CorruptCase{"medkit", "Medkit prototype corrupt: "},
    CorruptCase{"silencer", "Silencer prototype corrupt: "},
    CorruptCase{"laserpointer", "Laser pointer prototype corrupt: "}),
    [](const testing::TestParamInfo<CorruptCase>& info) { return std::string(info.param.folder); });

TEST_F(PrototypeRepositoryTest, ABrokenPercIsDroppedWhileABrokenAbilityIsKeptWithIdZero)
{
    // The perk file lacks its closing tag.
    const std::string brokenPerc = WritePrototype("perc/broken.xml", "<perc><id>3</id>");
    WritePrototype("perc/good.xml", "<perc><id>4</id></perc>");
    // An ability with the negative id -2 is reported as corrupt, yet one ability is counted and id
    // 0 is found.
    const std::string negativeAbility = WritePrototype("playerability/neg.xml", "<ability><id>-2</id></ability>");
    WritePrototype("playerability/broken.xml", "<ability><id>3</id>");
    Repository().LoadAll();
    EXPECT_EQ(CountLines("Warning: Perc prototype corrupt: " + brokenPerc), 1u);
    EXPECT_EQ(CountLines("Hint: Perc loaded: 1"), 1u);
    EXPECT_EQ(Repository().GetAllPercIds(), (std::set<uint16_t>{4}));
    EXPECT_EQ(CountLines("Warning: PlayerAbility prototype corrupt: " + negativeAbility), 1u);
    EXPECT_EQ(CountLines("Hint: Player Ability loaded: 1"), 1u);
    EXPECT_TRUE(Repository().FindAbility(0));
}

TEST_F(PrototypeRepositoryTest, LoadAllLoadsStuffThenPercsThenAbilitiesOnce)
{
    WriteStuff("medkit", "m.xml", "<id>1</id>");
    WritePrototype("perc/p.xml", "<perc><id>1</id></perc>");
    WritePrototype("playerability/a.xml", "<ability><id>1</id></ability>");
    // The second LoadAll must log no count line, so exactly three lines remain, in the order
    // stuff, perks, abilities.
    Repository().LoadAll();
    Repository().LoadAll();
    const std::vector<std::string> lines = CountMessages();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Stuff prototypes loaded: 1"), std::string::npos);
    EXPECT_NE(lines[1].find("Perc loaded: 1"), std::string::npos);
    EXPECT_NE(lines[2].find("Player Ability loaded: 1"), std::string::npos);
}

TEST_F(PrototypeRepositoryTest, AFilledListIsNeverReloadedButAnEmptyOneIsScannedAgain)
{
    WritePrototype("perc/p.xml", "<perc><id>1</id></perc>");
    EXPECT_TRUE(Repository().FindPerc(1));
    WritePrototype("perc/q.xml", "<perc><id>2</id></perc>");
    // The perk list was filled by the first find, so q.xml, written afterwards, is never read.
    EXPECT_FALSE(Repository().FindPerc(2));
    EXPECT_EQ(CountLines("Perc loaded:"), 1u);

    EXPECT_FALSE(Repository().FindAbility(1));
    EXPECT_FALSE(Repository().FindAbility(1));
    // An empty ability list is scanned on each request, and each scan logs a count of 0.
    EXPECT_EQ(CountLines("Hint: Player Ability loaded: 0"), 2u);
    WritePrototype("playerability/a.xml", "<ability><id>1</id></ability>");
    EXPECT_TRUE(Repository().FindAbility(1));
}

TEST_F(PrototypeRepositoryTest, ATrapLoadedBeforeAnyWeaponDoesNotRestartTheLoad)
{
    // No weapon folder: while the trap is read, the stuff list is still empty. Its lookup must
    // search what is loaded so far instead of loading the list again (which recursed until the
    // stack ran out).
    WriteStuff("trap", "t.xml", "<id>90</id><weapon>80</weapon>");
    // The medkit folder is read after the trap, so the load carries on after the trap's failed
    // weapon lookup.
    WriteStuff("medkit", "m.xml", "<id>91</id>");
    IntrusivePtr<StuffPrototype> trap = Repository().FindStuff(90);
    ASSERT_TRUE(trap);
    EXPECT_FALSE(StuffPrototypeCast<TrapPrototype>(trap)->GetWeapon());
    EXPECT_EQ(CountLines("Stuff prototypes loaded:"), 1u);
    // Weapon 80 exists nowhere, so it is reported once and the trap keeps a null weapon.
    EXPECT_EQ(CountLines("Warning: Stuff not found. id: 80"), 1u);
    EXPECT_EQ(Repository().GetStuffList(StuffKindMedkit), (std::vector<uint16_t>{91}));
}

TEST_F(PrototypeRepositoryTest, ATrapFindsAWeaponLoadedBeforeIt)
{
    // The weapon folder loads before the trap folder, so weapon 80 is present when the trap looks
    // it up.
    WriteStuff("weapon", "mine.xml", "<id>80</id><weapontype>mine</weapontype>");
    WriteStuff("trap", "t.xml", "<id>90</id><weapon>80</weapon>");
    IntrusivePtr<TrapPrototype> trap = StuffPrototypeCast<TrapPrototype>(Repository().FindStuff(90));
    ASSERT_TRUE(trap);
    ASSERT_TRUE(trap->GetWeapon());
    // The trap holds the repository's own weapon object, not one built separately.
    EXPECT_EQ(trap->GetWeapon().Get(), Repository().FindStuff(80).Get());
    EXPECT_EQ(CountLines("Stuff not found"), 0u);
}

TEST_F(PrototypeRepositoryTest, AnImplantLoadsThePercListWhileTheStuffLoads)
{
    WritePrototype("perc/p.xml", "<perc><id>7</id></perc>");
    WriteStuff("implantant", "i.xml", "<id>100</id><featureid>7</featureid>");
    Repository().LoadAll();
    const std::vector<std::string> lines = CountMessages();
    ASSERT_EQ(lines.size(), 3u);
    // Reading featureid fills the perk list, so its count line comes before the stuff line it was
    // nested in.
    EXPECT_NE(lines[0].find("Perc loaded: 1"), std::string::npos) << "the implant asked for the perks first";
    EXPECT_NE(lines[1].find("Stuff prototypes loaded: 1"), std::string::npos);
}

// The game's own data set (bin/data, made by the build) loads without a complaint and holds every
// kind the model knows.
TEST_F(PrototypeRepositoryTest, TheDataSetLoadsCleanlyAndCoversEveryKind)
{
    ASSERT_TRUE(testsupport::EnterProgramFolder());
    Repository().LoadAll();
    for (const std::string& line : m_log.Messages())
    {
        EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    }
    // Each of the kind codes 0 to 9 must have at least one item.
    for (int kind = 0; kind <= 9; ++kind)
        EXPECT_FALSE(Repository().GetStuffList(kind).empty()) << kind;
    // Id 58999 must be a weapon of weapon type 0.
    IntrusivePtr<WeaponPrototype> hands = StuffPrototypeCast<WeaponPrototype>(Repository().FindStuff(58999));
    ASSERT_TRUE(hands);
    EXPECT_EQ(hands->GetWeaponType(), 0);
    EXPECT_FALSE(Repository().GetAllPercIds().empty());
    for (uint16_t id : Repository().GetStuffList(StuffKindTrap))
        EXPECT_TRUE(StuffPrototypeCast<TrapPrototype>(Repository().FindStuff(id))->GetWeapon()) << id;
    // Returns the working directory to the fixture folder, which EnterProgramFolder changed.
    std::filesystem::current_path(m_folder);
}

} // namespace
