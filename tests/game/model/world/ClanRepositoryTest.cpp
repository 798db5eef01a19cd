/*
 * Tests how ClanRepository loads data/preset/clanrepository.xml through the world file fixture:
 * icon sizes, clans in file order, lookup by id, and the log lines for bad input. Load writes the
 * file and only then asks for Instance. The expectations show that Instance reflects the file each
 * test wrote.
 */
#include "game/model/world/ClanRepository.h"

#include "tests/game/model/world/WorldFileFixture.h"

#include <gtest/gtest.h>

namespace {

class ClanRepositoryTest : public testsupport::WorldFileFixture
{
protected:
    ClanRepository& Load(const std::string& body)
    {
        Write("data/preset/clanrepository.xml", "<clanrepository>" + body + "</clanrepository>");
        return ClanRepository::Instance();
    }
};

TEST_F(ClanRepositoryTest, ReadsSizesAndClansInFileOrder)
{
    // The unknown top-level tag <other> does not stop loading. Clan 3 comes first in the file and
    // stays first in GetClans.
    ClanRepository& clans = Load("<smalliconsize>20</smalliconsize><bigiconsize>40</bigiconsize><other>1</other>"
                                 "<clan><id>3</id><title>Gulls</title><leader>Mo</leader><url>u3</url></clan>"
                                 "<clan><id>1</id><title>Foxes</title></clan>");
    EXPECT_EQ(clans.GetSmallIconSize(), 20);
    EXPECT_EQ(clans.GetBigIconSize(), 40);
    ASSERT_EQ(clans.GetClans().size(), 2u);
    EXPECT_EQ(clans.GetClans()[0]->GetId(), 3);
    const IntrusivePtr<Clan> gulls = clans.FindClan(3);
    ASSERT_TRUE(gulls);
    EXPECT_EQ(gulls->GetTitle(), "Gulls");
    EXPECT_EQ(gulls->GetLeader(), "Mo");
    EXPECT_EQ(gulls->GetUrl(), "u3");
    EXPECT_FALSE(clans.FindClan(2));
    EXPECT_TRUE(Logged("Clan repository loaded. Item count: 2"));
}

TEST_F(ClanRepositoryTest, AFileWithoutSizesKeepsTheDefaults)
{
    ClanRepository& clans = Load("<clan><id>1</id></clan>");
    // Without size tags the sizes stay at 32 for the small icon and 16 for the big one.
    EXPECT_EQ(clans.GetSmallIconSize(), 32);
    EXPECT_EQ(clans.GetBigIconSize(), 16);
}

TEST_F(ClanRepositoryTest, ClansWithoutIdOrIdZeroAreDropped)
{
    // Three clans have no id, id 0, or no content at all. Each is dropped with an invalid-id line,
    // and the empty one also logs an invalid or empty item.
    ClanRepository& clans = Load("<clan><title>none</title></clan><clan><id>0</id></clan><clan></clan><clan><id>5</id></clan>");
    ASSERT_EQ(clans.GetClans().size(), 1u);
    EXPECT_EQ(clans.GetClans()[0]->GetId(), 5);
    EXPECT_EQ(CountLines("Invalid ClanID found: ignored"), 3u);
    EXPECT_EQ(CountLines("Invalid or empty Clan item found"), 1u);
}

TEST_F(ClanRepositoryTest, AnUnknownChildIsLoggedAndTheClanStillLoads)
{
    ClanRepository& clans = Load("<clan><id>4</id><motto>onward</motto><title>T</title></clan>");
    ASSERT_TRUE(clans.FindClan(4));
    EXPECT_EQ(clans.FindClan(4)->GetTitle(), "T");
    EXPECT_TRUE(Logged("Invalid Clan tag: motto"));
}

TEST_F(ClanRepositoryTest, TheFirstOfTwoClansWithOneIdIsFound)
{
    ClanRepository& clans = Load("<clan><id>6</id><title>first</title></clan><clan><id>6</id><title>second</title></clan>");
    // With a duplicate id, FindClan returns the one that appears first in the file.
    EXPECT_EQ(clans.FindClan(6)->GetTitle(), "first");
}

TEST_F(ClanRepositoryTest, AnotherRootKeepsTheDefaults)
{
    // The root is <clans> rather than <clanrepository>, so nothing is read, not even the size.
    Write("data/preset/clanrepository.xml", "<clans><smalliconsize>5</smalliconsize><clan><id>1</id></clan></clans>");
    ClanRepository& clans = ClanRepository::Instance();
    EXPECT_EQ(clans.GetSmallIconSize(), 32);
    EXPECT_TRUE(clans.GetClans().empty());
    EXPECT_TRUE(Logged("Invalid clan repository setting: data/preset/clanrepository.xml"));
}

TEST_F(ClanRepositoryTest, TheDataSetLoadsCleanly)
{
    // Loads the real data set and expects no logged complaint.
    EnterDataSet();
    ClanRepository& clans = ClanRepository::Instance();
    ExpectNoComplaint();
    EXPECT_GE(clans.GetClans().size(), 2u);
    for (const IntrusivePtr<Clan>& clan : clans.GetClans())
    {
        EXPECT_FALSE(clan->GetTitle().empty()) << clan->GetId();
        EXPECT_EQ(clans.FindClan(clan->GetId()), clan) << "ids are unique";
    }
}

} // namespace
