/*
 * Tests GameParticipantList: reading a count-prefixed list of participant records, lookups by
 * player, unit and team, clearing and removing a participant, and how reading copes with bad
 * counts and cut streams. ParticipantBytes fixes one participant's layout: u8, team u8, u8, two
 * u32 values, u8, a player record, then a flag byte. A 28-byte block follows only when the flag is
 * set. The fixture reads three participants before each test and checks that the stream is used up
 * exactly.
 */
#include "game/model/world/GameParticipantList.h"

#include "tests/game/model/world/PlayerRecordBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::PlayerRecordBytes;
using testsupport::ShortStrings;
using testsupport::WireBytes;

WireBytes ParticipantBytes(uint8_t team, uint64_t playerId, std::array<uint64_t, 3> units, bool withExtra)
{
    WireBytes bytes;
    // The two u32 values read back as the remaining turn time and the connection state.
    bytes.U8(0x0C).U8(team).U8(0x0D).U32(0x01020304).U32(0x05060708).U8(0x0E);
    bytes.Append(PlayerRecordBytes(playerId, "P" + std::to_string(playerId), units, false));
    bytes.U8(withExtra ? 1 : 0);
    if (withExtra)
        for (int i = 0; i < 28; ++i)
            bytes.U8(0x30 + i);
    return bytes;
}

std::vector<uint64_t> PlayerIds(const std::vector<IntrusivePtr<GameParticipant>>& participants)
{
    std::vector<uint64_t> ids;
    for (const auto& participant : participants)
        ids.push_back(participant->GetPlayer()->GetId());
    return ids;
}

class GameParticipantListTest : public ::testing::Test
{
protected:
    /// Players 1 (team 1), 2 (team 2), 3 (team 2), each with units id * 10 + 1..3.
    void SetUp() override
    {
        WireBytes bytes;
        bytes.U32(3);
        bytes.Append(ParticipantBytes(1, 1, {11, 12, 13}, true));
        bytes.Append(ParticipantBytes(2, 2, {21, 22, 23}, false));
        bytes.Append(ParticipantBytes(2, 3, {31, 32, 33}, false));
        m_bytes = bytes;
        IntrusivePtr<MemoryFile> stream = bytes.Stream();
        m_list = MakeIntrusive<GameParticipantList>(*stream);
        EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(bytes.Size()));
    }

    ShortStrings m_shortStrings;
    WireBytes m_bytes;
    IntrusivePtr<GameParticipantList> m_list;
};

TEST_F(GameParticipantListTest, AParticipantReadsEveryField)
{
    ASSERT_EQ(m_list->GetParticipants().size(), 3u);
    const IntrusivePtr<GameParticipant>& first = m_list->GetParticipants()[0];
    EXPECT_EQ(first->GetByteK(), 0x0C);
    EXPECT_EQ(first->GetTeam(), 1);
    EXPECT_EQ(first->GetByteL(), 0x0D);
    EXPECT_EQ(first->GetRemainingTurnTime(), 0x01020304);
    EXPECT_EQ(first->GetConnectionState(), 0x05060708);
    EXPECT_EQ(first->GetByteN(), 0x0E);
    EXPECT_EQ(first->GetPlayer()->GetName(), "P1");
    EXPECT_EQ(first->GetPlayer()->GetExtraValue(), 0u);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(first->GetExtraBlock()[static_cast<size_t>(i)], 0x30 + i);
    // A participant written without the flag has an all-zero block.
    EXPECT_EQ(m_list->GetParticipants()[1]->GetExtraBlock(), GameParticipant::ExtraBlock{});
}

TEST_F(GameParticipantListTest, LookupsByPlayerUnitAndTeam)
{
    EXPECT_EQ(m_list->FindByPlayer(2)->GetTeam(), 2);
    EXPECT_FALSE(m_list->FindByPlayer(9));
    EXPECT_EQ(m_list->FindByUnit(32)->GetPlayer()->GetId(), 3u);
    EXPECT_FALSE(m_list->FindByUnit(99));
    // Team 0 returns every participant in list order; a team nobody is on returns none.
    EXPECT_EQ(PlayerIds(m_list->FilterByTeam(0)), (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(PlayerIds(m_list->FilterByTeam(2)), (std::vector<uint64_t>{2, 3}));
    EXPECT_TRUE(m_list->FilterByTeam(5).empty());
}

TEST_F(GameParticipantListTest, ClearFieldAndRemoveFindThePlayer)
{
    // Only player 2's remaining turn time is cleared. An unknown player returns false.
    EXPECT_TRUE(m_list->ClearField(2));
    EXPECT_EQ(m_list->FindByPlayer(2)->GetRemainingTurnTime(), 0);
    EXPECT_EQ(m_list->FindByPlayer(1)->GetRemainingTurnTime(), 0x01020304);
    EXPECT_FALSE(m_list->ClearField(9));
    // Removing the same player a second time finds nothing and returns false.
    EXPECT_TRUE(m_list->Remove(1));
    EXPECT_FALSE(m_list->Remove(1));
    EXPECT_EQ(PlayerIds(m_list->FilterByTeam(0)), (std::vector<uint64_t>{2, 3}));
}

TEST_F(GameParticipantListTest, ReadEmptiesTheListAndACountOfZeroOrBelowReadsNothing)
{
    // As a signed count, 0xFFFFFFFF is below zero. Both counts empty the three participants from
    // SetUp and consume only the 4 count bytes.
    for (uint32_t count : {0u, 0xFFFFFFFFu})
    {
        WireBytes bytes;
        bytes.U32(count).Append(ParticipantBytes(1, 7, {0, 0, 0}, false));
        IntrusivePtr<MemoryFile> stream = bytes.Stream();
        m_list->Read(*stream);
        EXPECT_TRUE(m_list->GetParticipants().empty()) << count;
        EXPECT_EQ(stream->GetPosition(), 4) << count;
    }
}

// A count of two thousand million over a record of two participants reads the two and stops.
TEST_F(GameParticipantListTest, ATruncatedListStopsAtTheEndOfTheStream)
{
    WireBytes bytes;
    // The count 0x7FFFFFFF far exceeds the two participants present. Cutting the last byte of the
    // second one's block drops that participant entirely.
    bytes.U32(0x7FFFFFFF).Append(ParticipantBytes(1, 1, {0, 0, 0}, false)).Append(ParticipantBytes(1, 2, {0, 0, 0}, true));
    GameParticipantList whole(*bytes.Stream());
    EXPECT_EQ(PlayerIds(whole.GetParticipants()), (std::vector<uint64_t>{1, 2}));

    GameParticipantList cut(*bytes.Truncated(bytes.Size() - 1).Stream());
    EXPECT_EQ(PlayerIds(cut.GetParticipants()), (std::vector<uint64_t>{1})) << "the cut participant is dropped";
}

} // namespace
