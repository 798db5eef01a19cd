/*
 * Checks that a PlayerInfo record is built with fixed defaults, read from its wire layout field by
 * field, copied whole and searched for squad units. PlayerRecordBytes gives every field its own
 * recognisable value, so a field read from the wrong offset fails its own check. The record ends
 * in a flag byte, and only a flag of 1 brings 8 more bytes of extra value, which decides how far a
 * read advances.
 */
#include "game/model/world/PlayerInfo.h"

#include "tests/game/model/world/PlayerRecordBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::PlayerRecordBytes;
using testsupport::ShortStrings;
using testsupport::WireBytes;

TEST(PlayerInfoTest, ConstructionSetsLevelOneAndFiftyInTheThirdWordOfBlockD)
{
    // The first argument becomes the extra value and the third the male flag. The level starts at
    // 1 and the id at 0.
    const PlayerInfo player(77, "Ann", 0);
    EXPECT_EQ(player.GetExtraValue(), 77u);
    EXPECT_EQ(player.GetName(), "Ann");
    EXPECT_FALSE(player.IsMale());
    EXPECT_EQ(player.GetLevel(), 1);
    EXPECT_EQ(player.GetId(), 0u);
    PlayerInfo::BlockD expected{};
    // Only index 4 of block D holds 50, and every other byte stays zero.
    expected[4] = 50;
    EXPECT_EQ(player.GetBlockD(), expected);
}

// The wire order is not the order of the record's fields: name before the male flag, level before
// experience, damage before the games.
TEST(PlayerInfoTest, ReadsEveryFieldInWireOrder)
{
    const ShortStrings shortStrings;
    const WireBytes bytes = PlayerRecordBytes(0x0102030405060708ull, "Kestrel", {11, 22, 33}, false);
    // The sizes follow wire order: id 8, block D 14, three units 24, then rights, area, clan and
    // money, and the name as 2 bytes plus its 7 letters. The male flag, level, statistics and
    // extra flag follow, 136 bytes in all.
    ASSERT_EQ(bytes.Size(), 8u + 14 + 24 + 1 + 2 + 2 + 8 + 2 + 7 + 1 + 2 + 8 + 8 + 8 + 4 + 4 + 8 + 8 + 4 + 4 + 8 + 1);
    IntrusivePtr<MemoryFile> stream = bytes.Stream();
    // These start values differ from the record, which shows that Read overwrites them. The one
    // exception is the extra value, which only a flag of 1 replaces.
    PlayerInfo player(5, "old", 1);
    player.Read(*stream);

    EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(bytes.Size()));
    EXPECT_FALSE(stream->IsOverrun());
    EXPECT_EQ(player.GetId(), 0x0102030405060708ull);
    for (int i = 0; i < PlayerInfo::kBlockDSize; ++i)
        EXPECT_EQ(player.GetBlockD()[static_cast<size_t>(i)], 0xD0 + i) << i;
    EXPECT_EQ(player.GetUnitId(0), 11u);
    EXPECT_EQ(player.GetUnitId(1), 22u);
    EXPECT_EQ(player.GetUnitId(2), 33u);
    // Only three units come from the wire, and index 3 reads 0.
    EXPECT_EQ(player.GetUnitId(3), 0u);
    EXPECT_EQ(player.GetRights(), 0x80);
    EXPECT_EQ(player.GetCurrentArea(), 0x0203);
    EXPECT_EQ(player.GetClanId(), 0x0405);
    EXPECT_EQ(player.GetMoney(), 0x1112131415161718ull);
    EXPECT_EQ(player.GetName(), "Kestrel");
    EXPECT_FALSE(player.IsMale());
    // The level is 16-bit on the wire, so 0x0707 is kept whole.
    EXPECT_EQ(player.GetLevel(), 0x0707);
    EXPECT_EQ(player.GetExperience(), 0x2122232425262728ull);
    EXPECT_EQ(player.GetValueB(), 0x3132333435363738ull);
    EXPECT_EQ(player.GetSilencedUntil(), 0x4142434445464748ull);
    EXPECT_EQ(player.GetUnitsKilled(), 0x51525354u);
    EXPECT_EQ(player.GetUnitsLost(), 0x61626364u);
    EXPECT_EQ(player.GetDamageTaken(), 0x7172737475767778ull);
    EXPECT_EQ(player.GetDamageGiven(), 0x8182838485868788ull);
    EXPECT_EQ(player.GetGamesWon(), 0x91929394u);
    EXPECT_EQ(player.GetGamesLost(), 0xA1A2A3A4u);
    EXPECT_EQ(player.GetValueC(), 0xB1B2B3B4B5B6B7B8ull);
    EXPECT_EQ(player.GetExtraValue(), 5u) << "no extra value was sent";
}

TEST(PlayerInfoTest, ALastByteOfOneCarriesEightMoreBytes)
{
    const ShortStrings shortStrings;
    // The 0xEE byte after the record checks that Read stops right after the 8 extra bytes.
    const WireBytes bytes = PlayerRecordBytes(1, "Bo", {0, 0, 0}, true).U8(0xEE);
    IntrusivePtr<MemoryFile> stream = bytes.Stream();
    PlayerInfo player(0, "", 1);
    player.Read(*stream);
    EXPECT_EQ(player.GetExtraValue(), 0xC1C2C3C4C5C6C7C8ull);
    EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(bytes.Size()) - 1) << "the byte after the record stays";
}

// Every field through its getter; the name as its bytes.
std::vector<uint64_t> Fields(const PlayerInfo& player)
{
    // Each getter is widened to 64 bits, followed by the squad units, the block D bytes and the
    // name's characters. One vector comparison then covers every field.
    std::vector<uint64_t> fields = {player.GetExtraValue(), player.GetId(), player.GetRights(),
                                    player.GetCurrentArea(), player.GetClanId(), player.GetMoney(),
                                    player.GetMaleFlag(), player.GetExperience(),
                                    static_cast<uint64_t>(player.GetLevel()), player.GetValueB(),
                                    player.GetSilencedUntil(), player.GetUnitsKilled(), player.GetUnitsLost(),
                                    player.GetGamesWon(), player.GetGamesLost(), player.GetDamageTaken(),
                                    player.GetDamageGiven(), player.GetValueC()};
    for (int i = 0; i < PlayerInfo::kSquadSize; ++i)
        fields.push_back(player.GetUnitId(i));
    fields.insert(fields.end(), player.GetBlockD().begin(), player.GetBlockD().end());
    fields.insert(fields.end(), player.GetName().begin(), player.GetName().end());
    return fields;
}

// The own player's record is updated in place (screens keep it): a copy must carry every field.
TEST(PlayerInfoTest, CopyFromTakesOverEveryField)
{
    const ShortStrings shortStrings;
    IntrusivePtr<MemoryFile> stream = PlayerRecordBytes(0x0102030405060708ull, "Kestrel", {11, 22, 33}, true).Stream();
    PlayerInfo source(0, "", 1);
    source.Read(*stream);
    // Money is changed after the read, one above its wire value, to check that CopyFrom takes the
    // current value.
    source.SetMoney(0x1112131415161719ull);
    PlayerInfo copy(9, "Someone else", 1);
    copy.CopyFrom(source);
    EXPECT_EQ(Fields(copy), Fields(source));
    // A freshly built record differs from the source, so the equality above cannot pass by both
    // staying at their defaults.
    EXPECT_NE(Fields(PlayerInfo(9, "Someone else", 1)), Fields(source));
}

TEST(PlayerInfoTest, HasUnitMatchesTheSquadOnly)
{
    const ShortStrings shortStrings;
    // Units 101 and 303 are in this squad and 202 is not.
    IntrusivePtr<MemoryFile> stream = PlayerRecordBytes(1, "Bo", {101, 0, 303}, false).Stream();
    PlayerInfo player(0, "", 1);
    player.Read(*stream);
    EXPECT_TRUE(player.HasUnit(101));
    EXPECT_TRUE(player.HasUnit(303));
    EXPECT_FALSE(player.HasUnit(202));
}

} // namespace
