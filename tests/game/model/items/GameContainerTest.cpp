/*
 * Tests GameContainer, an owner id, a capacity and an ordered list of Stuff items, through
 * ItemFixture's item prototypes and captured log. The tests cover moving, adding, removing,
 * indexing, sorting, searching and weighing. They also cover the binary record that Write produces
 * and the reading constructor accepts, deep copies, comparison, and taking another container's
 * list. Logged checks for a message in the captured log, and Contents and FileOf turn a MemoryFile
 * into bytes and back.
 */
#include "game/model/items/GameContainer.h"

#include "engine/core/MemoryFile.h"
#include "tests/game/model/items/ItemFixture.h"
#include "tests/game/model/units/UnitFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::Contents;
using testsupport::FileOf;

class GameContainerTest : public testsupport::ItemFixture
{
protected:
    // Make builds the item from the fixture's prototype. The id and count are set afterwards, so
    // two items of one prototype can differ.
    static IntrusivePtr<Stuff> Item(uint16_t prototype, uint64_t id, uint16_t count = 1)
    {
        IntrusivePtr<Stuff> item = Make(prototype);
        item->SetId(id);
        item->SetCount(count);
        return item;
    }

    /// A container holding items of the given ids (prototype 600, ammunition).
    static IntrusivePtr<GameContainer> Holding(std::initializer_list<uint64_t> ids, int16_t capacity = 10)
    {
        // Items are appended with position -1 in the order given, and the capacity is 10 unless
        // stated.
        IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(1, capacity);
        for (uint64_t id : ids)
            container->AddStuff(Item(600, id), -1);
        return container;
    }

    // Ids in container order, the form most expectations compare against.
    static std::vector<uint64_t> Ids(const GameContainer& container)
    {
        std::vector<uint64_t> ids;
        for (const IntrusivePtr<Stuff>& item : container.GetItems())
            ids.push_back(item->GetId());
        return ids;
    }
};

TEST_F(GameContainerTest, MovingPutsAnItemAtTheIndexAskedFor)
{
    struct Case
    {
        int position;
        std::vector<uint64_t> order;
    };
    // Items a..e are ids 1..5; e moves.
    const Case cases[] = {
        {2, {1, 2, 5, 3, 4}},
        {10, {1, 2, 3, 4, 5}},
        {4, {1, 2, 3, 4, 5}},
        {-3, {5, 1, 2, 3, 4}},
        {0, {5, 1, 2, 3, 4}},
        {1, {1, 5, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        // A fresh container for each case, so every move starts from 1 to 5 in order.
        IntrusivePtr<GameContainer> container = Holding({1, 2, 3, 4, 5});
        // Positions past the end, such as 10 or 4 (the last place in five), put item 5 last. Zero
        // and negative positions such as -3 put it first.
        EXPECT_TRUE(container->MoveStuff(5, c.position));
        EXPECT_EQ(Ids(*container), c.order) << c.position;
    }
    IntrusivePtr<GameContainer> container = Holding({1, 2});
    // Moving an id the container does not hold returns false, changes nothing and logs the id.
    EXPECT_FALSE(container->MoveStuff(9, 0));
    EXPECT_TRUE(Logged("GameContainer: cannot move stuff. ID: 9"));
}

TEST_F(GameContainerTest, AddingAppendsOrPlacesAndNeverChecksTheRoom)
{
    IntrusivePtr<GameContainer> container = Holding({1, 2}, 3);
    EXPECT_TRUE(container->HasRoom());
    // Adding fills the last free place, so HasRoom turns false.
    container->AddStuff(Item(600, 3), -1);
    EXPECT_EQ(Ids(*container), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_FALSE(container->HasRoom());
    // Adding to a full container still succeeds, at the front for position 0.
    container->AddStuff(Item(600, 4), 0);
    EXPECT_EQ(Ids(*container), (std::vector<uint64_t>{4, 1, 2, 3}));
    EXPECT_FALSE(container->HasRoom());

    EXPECT_TRUE(container->RemoveStuff(1));
    // A second removal of the same id fails and is logged.
    EXPECT_FALSE(container->RemoveStuff(1));
    EXPECT_TRUE(Logged("GameContainer: cannot remove stuff. ID: 1"));
    container->Clear();
    EXPECT_EQ(container->GetCount(), 0);
}

// An empty place cannot be written: a null item is refused, at the end or at a position, and the
// container still writes and copies.
TEST_F(GameContainerTest, ANullItemIsRefusedWithAWarning)
{
    IntrusivePtr<GameContainer> container = Holding({1, 2});
    container->AddStuff(nullptr, -1);
    container->AddStuff(nullptr, 0);
    EXPECT_EQ(Ids(*container), (std::vector<uint64_t>{1, 2}));
    EXPECT_TRUE(Logged("Warning: GameContainer: cannot add empty stuff. Owner ID: 1"));
    MemoryFile file;
    container->Write(file);
    // 12 header bytes and 15 per supply item: the record holds only the two real items, with no
    // trace of the refused nulls.
    EXPECT_EQ(Contents(file).size(), 12u + 2 * 15);
    EXPECT_TRUE(MakeIntrusive<GameContainer>(*container)->Equals(container));
}

TEST_F(GameContainerTest, IndexesFromTheFrontAndBackwardsThroughTheEnd)
{
    IntrusivePtr<GameContainer> container = Holding({1, 2, 3});
    struct Case
    {
        int index;
        uint64_t id; // 0: none
    };
    // Non-negative indexes count from the front; with 3 items, index 3 is none. A negative index i
    // means count + 1 + i: -2 gives 3 + 1 - 2 = 2 (id 3), -4 gives 0 (id 1), and -1 and -5 fall
    // outside.
    for (const Case c : {Case{0, 1}, Case{2, 3}, Case{3, 0}, Case{-1, 0}, Case{-2, 3}, Case{-4, 1}, Case{-5, 0}})
    {
        IntrusivePtr<Stuff> item = container->GetAt(c.index);
        EXPECT_EQ(item ? item->GetId() : 0u, c.id) << c.index;
    }
}

TEST_F(GameContainerTest, SortingOrdersByKindPrototypeAndDescendingId)
{
    IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(1, 10);
    container->AddStuff(Item(600, 1), -1);  // supply, kind 4
    container->AddStuff(Item(101, 2), -1);  // weapon, kind 1
    container->AddStuff(Item(100, 3), -1);  // weapon
    container->AddStuff(Item(100, 9), -1);  // weapon, greater id
    container->AddStuff(Item(400, 5), -1);  // armour, kind 0
    container->Sort();
    // Armour 5 (kind 0) comes first, then the weapons by prototype: 100 with ids 9 before 3, then
    // 101 with id 2. Supply 1 (kind 4) comes last.
    EXPECT_EQ(Ids(*container), (std::vector<uint64_t>{5, 9, 3, 2, 1}));
    EXPECT_FALSE(Logged("Container::Sort() fail"));
}

TEST_F(GameContainerTest, SortingTwoEqualItemsLeavesTheOrder)
{
    IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(1, 10);
    container->AddStuff(Item(600, 7), -1);
    // Three items share id 7; each add after the first reports the duplicate, naming the prototype
    // of the clash.
    container->AddStuff(Item(100, 7), -1);
    container->AddStuff(Item(600, 7), -1);
    EXPECT_TRUE(Logged("ValidContainer: stuff dublicate found. ID: 7, proto: 600"));
    EXPECT_TRUE(Logged("Dublicate ID: 7, proto: 100"));
    container->Sort();
    // The prototype-100 item stays in the middle, and sorting logs that an item was lost;
    // ValidContainer still finds the duplicate ids.
    EXPECT_EQ(container->GetAt(1)->GetPrototypeId(), 100);
    EXPECT_TRUE(Logged("Container::Sort() fail: stuff lost."));
    EXPECT_FALSE(ValidContainer(*container));
}

TEST_F(GameContainerTest, SearchesCountsAndWeights)
{
    IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(1, 10);
    IntrusivePtr<Stuff> gun = Item(100, 1); // weight 4, takes no ammunition
    container->AddStuff(gun, -1);
    container->AddStuff(Item(600, 2, 30), -1);
    container->AddStuff(Item(600, 3, 12), -1);
    container->AddStuff(Item(400, 4), -1); // weight 6
    int total = 0;
    // Returns how many items have prototype 600 and writes their summed counts to total: 30 + 12 =
    // 42.
    EXPECT_EQ(container->CountPrototype(600, total), 2);
    EXPECT_EQ(total, 42);
    EXPECT_EQ(container->CountPrototype(500, total), 0);
    // total is overwritten with 0 when nothing matches; it is not left at the previous 42.
    EXPECT_EQ(total, 0);
    EXPECT_EQ(container->FindStuff(3)->GetCount(), 12);
    EXPECT_FALSE(container->FindStuff(8));
    EXPECT_EQ(container->FindByPrototype(600)->GetId(), 2u);
    // Each supply item weighs 1 whatever its count, so 30 and 12 rounds add 1 + 1 to the gun's 4
    // and the armour's 6.
    EXPECT_EQ(container->GetWeight(), 4 + 1 + 1 + 6);
    EXPECT_FALSE(container->FindAmmoFor(gun)) << "the pistol lists no ammunition";
}

TEST_F(GameContainerTest, AmmunitionIsTheFirstItemTheWeaponLists)
{
    // The rifle lists 601 before 600 as its ammunition.
    WriteStuff("weapon", "rifle.xml", "<id>110</id><weapontype>assaultrifle</weapontype><supply>601</supply><supply>600</supply>");
    WriteStuff("supply", "ammo2.xml", "<id>601</id>");
    IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(1, 10);
    IntrusivePtr<Stuff> rifle = Item(110, 1);
    container->AddStuff(rifle, -1);
    // With no ammunition in the container, the rifle alone gives no match.
    EXPECT_FALSE(container->FindAmmoFor(rifle));
    container->AddStuff(Item(600, 2), -1);
    container->AddStuff(Item(601, 3), -1);
    // Item 2 (prototype 600) is returned although the rifle lists 601 first, because it comes
    // first in the container.
    EXPECT_EQ(container->FindAmmoFor(rifle)->GetId(), 2u);
    // A supply item is not a weapon, so nothing is found for it.
    EXPECT_FALSE(container->FindAmmoFor(Item(600, 4)));
    EXPECT_FALSE(container->FindAmmoFor(nullptr));
}

TEST_F(GameContainerTest, TheRecordRoundTripsAndCopiesAreDeep)
{
    IntrusivePtr<GameContainer> container = MakeIntrusive<GameContainer>(0x0102030405060708ULL, 20);
    container->AddStuff(Item(600, 0x11, 30), -1);
    container->AddStuff(Item(400, 0x12), -1);
    MemoryFile file;
    container->Write(file);
    // Owner, capacity, count, then the supply (no kind block) and the armour (codes), each with a
    // zero flag.
    std::vector<uint8_t> expected = {8, 7, 6, 5, 4, 3, 2, 1, 20, 0, 2, 0};
    const std::vector<uint8_t> supply = {0x11, 0, 0, 0, 0, 0, 0, 0, 0x58, 0x02, 30, 0, 0, 0, 0};
    const std::vector<uint8_t> armor = {0x12, 0, 0, 0, 0, 0, 0, 0, 0x90, 0x01, 1, 0, 100, 0, 0, 0, 0, 0};
    expected.insert(expected.end(), supply.begin(), supply.end());
    expected.insert(expected.end(), armor.begin(), armor.end());
    EXPECT_EQ(Contents(file), expected);

    // Reading the same bytes back rebuilds an equal container with the same owner and capacity.
    IntrusivePtr<GameContainer> read = MakeIntrusive<GameContainer>(*FileOf(expected));
    EXPECT_EQ(read->GetOwnerId(), 0x0102030405060708ULL);
    EXPECT_EQ(read->GetCapacity(), 20);
    EXPECT_TRUE(read->Equals(container));

    IntrusivePtr<GameContainer> copy = MakeIntrusive<GameContainer>(*container);
    EXPECT_TRUE(copy->Equals(container));
    // A copy builds new Stuff objects, so changing the copy's attrition below makes it differ
    // while the original stays as it was.
    EXPECT_NE(copy->GetAt(0).Get(), container->GetAt(0).Get()) << "the copy holds new items";
    copy->GetAt(1)->SetAttrition(3);
    EXPECT_FALSE(copy->Equals(container));
    EXPECT_FALSE(container->Equals(nullptr));
    // An empty default container equals an empty container with owner 5 and capacity 5, so owner
    // and capacity play no part in that comparison.
    EXPECT_TRUE(MakeIntrusive<GameContainer>()->Equals(MakeIntrusive<GameContainer>(5, 5)));
}

TEST_F(GameContainerTest, ACountOfZeroOrBelowReadsNoItems)
{
    // Count bytes 0xFF 0xFF read as -1, so no items are read and the item bytes that follow stay
    // unread.
    const std::vector<uint8_t> record = {1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0xFF, 0xFF, 0x11, 0, 0, 0, 0, 0, 0, 0};
    IntrusivePtr<MemoryFile> file = FileOf(record);
    GameContainer container(*file);
    EXPECT_EQ(container.GetCount(), 0);
    // Reading stopped after the 12-byte header.
    EXPECT_EQ(file->GetPosition(), 12);
}

TEST_F(GameContainerTest, ACutRecordStopsAtTheEndOfTheStream)
{
    // A count of 30000 followed by one supply record only.
    std::vector<uint8_t> record = {1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0x30, 0x75};
    const std::vector<uint8_t> supply = {0x11, 0, 0, 0, 0, 0, 0, 0, 0x58, 0x02, 30, 0, 0, 0, 0};
    record.insert(record.end(), supply.begin(), supply.end());
    IntrusivePtr<MemoryFile> file = FileOf(record);
    GameContainer container(*file);
    // The one complete supply record is kept, and reading ends when the stream runs out instead of
    // failing on the 29999 missing items.
    EXPECT_EQ(container.GetCount(), 1);
    EXPECT_TRUE(Logged("GameContainer: record ends after 1 of 30000 items"));
}

} // namespace

TEST_F(GameContainerTest, TakingAnotherListKeepsItsItemObjectsAndChecksOnce)
{
    IntrusivePtr<GameContainer> unit = Holding({1, 2, 3}, 5);
    IntrusivePtr<GameContainer> working = MakeIntrusive<GameContainer>(*unit);
    // The working copy's item objects are new, so changing its first item's count leaves unit
    // untouched until the list is taken.
    working->GetAt(0)->SetCount(7);
    ASSERT_TRUE(working->RemoveStuff(2));
    working->AddStuff(Item(400, 9), 0);

    // unit takes working's list: order 9, 1, 3, holding the very objects of working, with unit's
    // own owner and capacity kept.
    unit->TakeItemsFrom(*working);
    EXPECT_EQ(Ids(*unit), (std::vector<uint64_t>{9, 1, 3}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(unit->GetAt(i).Get(), working->GetAt(i).Get()) << "the same objects at " << i;
    EXPECT_EQ(unit->GetAt(1)->GetCount(), 7);
    EXPECT_EQ(unit->GetOwnerId(), 1u);
    EXPECT_EQ(unit->GetCapacity(), 5) << "only the list changes hands";
    // Clearing the source afterwards leaves unit's list intact, so taking copies the list of
    // pointers and the two lists stay separate.
    working->Clear();
    EXPECT_EQ(unit->GetCount(), 3) << "the lists stay two lists";

    // Taking from itself leaves the list as it was.
    unit->TakeItemsFrom(*unit);
    EXPECT_EQ(Ids(*unit), (std::vector<uint64_t>{9, 1, 3}));

    // A list with one id three times is still taken whole, and the one check at the end reports it
    // once (re-adding item by item would report it at every add after the first twin).
    const auto reports = [this] {
        int count = 0;
        // Counts only the duplicate report for id 4, so reports about other ids do not change the
        // number.
        for (const std::string& line : m_log.Messages())
            count += line.find("ValidContainer: stuff dublicate found. ID: 4") != std::string::npos ? 1 : 0;
        return count;
    };
    const IntrusivePtr<Stuff> twin = Item(600, 4);
    IntrusivePtr<GameContainer> source = MakeIntrusive<GameContainer>(3, int16_t{10});
    // The same twin object is added three times, so source holds id 4 at three places along with
    // id 5.
    for (const IntrusivePtr<Stuff>& item : {twin, Item(600, 5), twin, twin})
        source->AddStuff(item, -1);
    const int before = reports();
    IntrusivePtr<GameContainer> doubled = MakeIntrusive<GameContainer>(2, int16_t{10});
    doubled->TakeItemsFrom(*source);
    EXPECT_EQ(doubled->GetCount(), 4);
    // The whole four-item list is taken, and the duplicate is reported once more, by a single
    // check after the list changes hands.
    EXPECT_EQ(reports(), before + 1);
}
