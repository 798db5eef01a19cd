/*
 * Checks how an online-player entry is read from bytes and how the list keys entries by name
 * without regard to case. Entries are built either as wire bytes, which the entry or list reads
 * from a memory stream, or directly as objects for Insert and Replace. Names flattens the list in
 * its iteration order so that a whole list can be compared at once. Tests that read strings hold a
 * ShortStrings object for as long as the read runs.
 */
#include "game/model/world/OnlinePlayerList.h"

#include "tests/game/model/world/WireBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::ShortStrings;
using testsupport::WireBytes;

// Lays out one entry in wire order: the name, a level byte, a 16-bit clan id, the male flag, the
// flags byte, one further byte, then the 64-bit silenced-until time. The distinct values let each
// getter be matched against its own field.
WireBytes EntryBytes(const std::string& name, uint8_t level)
{
    WireBytes bytes;
    bytes.Str(name).U8(level).U16(0x0304).U8(1).U8(0x40).U8(0x99).U64(0x0102030405060708ull);
    return bytes;
}

IntrusivePtr<OnlinePlayer> Entry(const std::string& name, uint8_t level = 1)
{
    IntrusivePtr<OnlinePlayer> player = MakeIntrusive<OnlinePlayer>();
    player->SetName(name);
    player->SetLevel(level);
    return player;
}

std::vector<std::string> Names(const OnlinePlayerList& list)
{
    std::vector<std::string> names;
    for (const auto& [key, player] : list.GetPlayers())
        names.push_back(player->GetName());
    return names;
}

TEST(OnlinePlayerListTest, AnEntryReadsEveryField)
{
    const ShortStrings shortStrings;
    const WireBytes bytes = EntryBytes("Nora", 12);
    // The name takes 2 bytes plus its 4 letters, so 2+4+1+2+1+1+1+8 = 20 bytes is the whole entry.
    ASSERT_EQ(bytes.Size(), 2u + 4 + 1 + 2 + 1 + 1 + 1 + 8);
    IntrusivePtr<MemoryFile> stream = bytes.Stream();
    OnlinePlayer player;
    player.Read(*stream);
    // The read must consume exactly one entry, so that entries laid back to back in a list each
    // start at the right byte.
    EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(bytes.Size()));
    EXPECT_EQ(player.GetName(), "Nora");
    EXPECT_EQ(player.GetLevel(), 12);
    EXPECT_EQ(player.GetClanId(), 0x0304);
    EXPECT_TRUE(player.IsMale());
    EXPECT_EQ(player.GetFlags(), 0x40);
    // Flags 0x40 alone is enough for IsModerator to report true.
    EXPECT_TRUE(player.IsModerator());
    EXPECT_EQ(player.GetByteE(), 0x99);
    EXPECT_EQ(player.GetSilencedUntil(), 0x0102030405060708ull);
}

TEST(OnlinePlayerListTest, AListRecordKeepsNameOrderAndTheFirstOfTwoSpellings)
{
    const ShortStrings shortStrings;
    WireBytes bytes;
    // A count of 4 with "ANNA" after "Anna": the later spelling collides with the earlier one and
    // is dropped. Three names survive, and they come out in name order, not wire order.
    bytes.U16(4).Append(EntryBytes("zed", 1)).Append(EntryBytes("Anna", 2)).Append(EntryBytes("ANNA", 3));
    bytes.Append(EntryBytes("bob", 4));
    OnlinePlayerList list(*bytes.Stream());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Anna", "bob", "zed"}));
    // Find matches "anna" against "Anna", and level 2 shows that the entry read first is the one
    // kept, not the level-3 "ANNA".
    EXPECT_EQ(list.Find("anna")->GetLevel(), 2) << "the entry read first stays";
}

TEST(OnlinePlayerListTest, ReadEmptiesTheListFirst)
{
    const ShortStrings shortStrings;
    OnlinePlayerList list;
    ASSERT_TRUE(list.Insert(Entry("Old")));
    WireBytes bytes;
    bytes.U16(1).Append(EntryBytes("New", 1));
    // "Old" was inserted by hand, and Read replaces the contents instead of merging into them.
    list.Read(*bytes.Stream());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"New"}));
}

// A count far beyond the entries present reads what is there and stops, instead of creating an
// entry for every count.
TEST(OnlinePlayerListTest, ATruncatedListStopsAtTheEndOfTheStream)
{
    const ShortStrings shortStrings;
    WireBytes bytes;
    bytes.U16(0xFFFF).Append(EntryBytes("One", 1)).Append(EntryBytes("Two", 2));
    // Cutting 3 bytes leaves "Two" without the tail of its silenced-until field, so only "One" is
    // complete.
    const WireBytes cut = bytes.Truncated(bytes.Size() - 3);
    OnlinePlayerList list(*cut.Stream());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"One"})) << "the cut entry is dropped";

    // The same bytes uncut show that the cut, not the huge count, is what drops "Two".
    OnlinePlayerList whole(*bytes.Stream());
    EXPECT_EQ(Names(whole), (std::vector<std::string>{"One", "Two"}));
}

TEST(OnlinePlayerListTest, NamesDifferingInCaseCannotBothBeInTheList)
{
    OnlinePlayerList list;
    EXPECT_TRUE(list.Insert(Entry("Mia")));
    EXPECT_FALSE(list.Insert(Entry("MIA")));
    EXPECT_EQ(list.GetCount(), 1);
    // Insert and Replace treat case-differing names as one key, but Remove compares exactly: "mia"
    // misses "Mia" and the count stays 1.
    EXPECT_FALSE(list.Remove("mia")) << "Remove compares the exact spelling";
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(list.Remove("Mia"));
    EXPECT_EQ(list.GetCount(), 0);
}

// The entry of a player whose name arrives in another spelling is replaced, not kept.
TEST(OnlinePlayerListTest, ReplaceTakesThePlaceOfAnyCaseSpelling)
{
    OnlinePlayerList list;
    ASSERT_TRUE(list.Insert(Entry("Mia", 3)));
    // Replace drops "Mia" and keeps the new spelling and level, so the count stays 1.
    list.Replace(Entry("MIA", 9));
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.Find("mia")->GetLevel(), 9);
    EXPECT_EQ(list.Find("mia")->GetName(), "MIA");
    list.Replace(Entry("Zoe", 1));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"MIA", "Zoe"}));
}

TEST(OnlinePlayerListTest, GetAtCountsFromTheFrontOrBackThroughTheEndMarker)
{
    OnlinePlayerList list;
    for (const char* name : {"c", "a", "b"})
        ASSERT_TRUE(list.Insert(Entry(name)));
    const struct
    {
        int index;
        const char* name;
    } cases[] = {{0, "a"}, {2, "c"}, {3, nullptr}, {-1, nullptr}, {-2, "c"}, {-4, "a"}, {-5, nullptr}};
    for (const auto& c : cases)
    {
        const IntrusivePtr<OnlinePlayer> player = list.GetAt(c.index);
        if (c.name == nullptr)
            EXPECT_FALSE(player) << c.index;
        else
            EXPECT_TRUE(player && player->GetName() == c.name) << c.index;
    }
}

} // namespace
