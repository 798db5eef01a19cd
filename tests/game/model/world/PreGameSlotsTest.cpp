/*
 * Checks how PreGameSlots reads ten slot values, a player entry for each slot whose value carries
 * one, and then ten trailing bytes. The slot value decides whether an entry follows. GetSlotState
 * maps values onto closed (-1), empty (0) and occupied (1), and treats indexes outside 0..9 as
 * closed.
 */
#include "game/model/world/PreGameSlots.h"

#include "tests/game/model/world/WireBytes.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ShortStrings;
using testsupport::WireBytes;

TEST(PreGameSlotsTest, SlotsAreClosedEmptyOrOccupiedAndOnlyOneReadsAPlayer)
{
    const ShortStrings shortStrings;
    WireBytes bytes;
    // 0xFF is read as the signed value -1, a closed slot.
    bytes.U8(0xFF);                                                           // 0 closed
    // Only value 1 is followed by an entry, laid out as an online-player entry: name, level, clan,
    // male flag, flags, one byte and silenced-until.
    bytes.U8(1).Str("Ivo").U8(4).U16(0).U8(1).U8(0).U8(0).U64(0);            // 1 occupied
    bytes.U8(0);                                                              // 2 empty
    // Value 2 counts as occupied but carries no entry bytes.
    bytes.U8(2);                                                              // 3 occupied, no entry
    bytes.Fill(6, 0);                                                         // 4..9 empty
    for (int i = 0; i < 10; ++i)
        bytes.U8(0xA0 + i);
    IntrusivePtr<MemoryFile> stream = bytes.Stream();

    PreGameSlots slots;
    // A player left in slot 2 before the read must be released, because that slot now reads empty.
    slots.players[2] = MakeIntrusive<OnlinePlayer>();
    slots.Read(*stream);
    EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(bytes.Size()));
    EXPECT_FALSE(stream->IsOverrun());

    EXPECT_EQ(slots.values[0], -1);
    EXPECT_EQ(slots.GetSlotState(0), -1);
    EXPECT_FALSE(slots.players[0]);
    EXPECT_EQ(slots.GetSlotState(1), 1);
    ASSERT_TRUE(slots.players[1]);
    EXPECT_EQ(slots.players[1]->GetName(), "Ivo");
    EXPECT_EQ(slots.GetSlotState(2), 0);
    EXPECT_FALSE(slots.players[2]) << "a previous player is released";
    EXPECT_EQ(slots.values[3], 2);
    EXPECT_EQ(slots.GetSlotState(3), 1);
    EXPECT_FALSE(slots.players[3]);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(slots.slotBytes[static_cast<size_t>(i)], 0xA0 + i);
}

TEST(PreGameSlotsTest, IndexesOutsideTheTenSlotsAreClosed)
{
    const PreGameSlots slots;
    EXPECT_TRUE(PreGameSlots::IsValidIndex(0));
    EXPECT_TRUE(PreGameSlots::IsValidIndex(9));
    EXPECT_FALSE(PreGameSlots::IsValidIndex(10));
    EXPECT_FALSE(PreGameSlots::IsValidIndex(-1));
    EXPECT_EQ(slots.GetSlotState(10), -1);
    EXPECT_EQ(slots.GetSlotState(-1), -1);
    // A default slot reads as empty.
    EXPECT_EQ(slots.GetSlotState(4), 0);
}

} // namespace
