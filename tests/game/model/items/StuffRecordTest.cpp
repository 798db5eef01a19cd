/*
 * Tests Stuff's binary record. Read parses a little-endian head of id, prototype, count and
 * attrition, then a block chosen by the prototype's kind, then a spare-id flag, and Write emits
 * the same layout back. StreamOf, Written and ReadFrom convert between byte vectors and MemoryFile
 * streams. ReadFrom also checks that a read consumed exactly the record without overrunning. Per
 * the records below, weapons carry random state, upgrades and codes, armour carries only codes,
 * and other kinds and unknown prototypes carry no block.
 */
#include "game/model/items/Stuff.h"

#include "engine/core/MemoryFile.h"
#include "tests/game/model/items/ItemFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class StuffRecordTest : public testsupport::ItemFixture
{
protected:
    static IntrusivePtr<MemoryFile> StreamOf(const Bytes& bytes)
    {
        IntrusivePtr<MemoryFile> stream = MakeIntrusive<MemoryFile>();
        stream->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        // Rewinds after writing so that Read starts at the first byte.
        stream->Seek(0, BaseFile::Begin);
        return stream;
    }

    // spare decides whether the flag is written as 1 followed by the spare id, or as 0.
    static Bytes Written(const Stuff& item, bool spare)
    {
        MemoryFile stream;
        item.Write(stream, spare);
        return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
    }

    static IntrusivePtr<Stuff> ReadFrom(const Bytes& bytes)
    {
        IntrusivePtr<Stuff> item = MakeIntrusive<Stuff>();
        IntrusivePtr<MemoryFile> stream = StreamOf(bytes);
        item->Read(*stream);
        // The record must be read whole, neither stopping short nor reading past its end.
        EXPECT_EQ(stream->GetPosition(), static_cast<int32_t>(bytes.size()));
        EXPECT_FALSE(stream->IsOverrun());
        return item;
    }
};

// A weapon: 52 bytes. The random state is 24 bytes wide on the wire (six words, of which the
// client's generator knows two); all of it must come back unchanged.
const Bytes kWeapon = {
    0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, // id 0x1122334455667788
    0x64, 0x00,                                     // prototype 100
    0x01, 0x00,                                     // count 1
    0x5A, 0x00,                                     // attrition 90
    0x07, 0x00, 0x00, 0x00,                         // random state: call counter 7
    0xEF, 0xBE, 0xAD, 0xDE,                         //   seed 0xDEADBEEF
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, //   the four further words
    0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F,
    0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x01, // upgrades 300, 0, 0, 0, 304
    0x01, 0x0E, 0x2A,                               // codes 1, 14, 42
    0x00,                                           // no spare id
};

// 8 id + 2 prototype + 2 count + 2 attrition + 24 state + 10 upgrades + 3 codes + 1 flag = 52
// bytes.
TEST_F(StuffRecordTest, WeaponRecordOf52BytesReadsAndWritesBackByteForByte)
{
    ASSERT_EQ(kWeapon.size(), 52u);
    IntrusivePtr<Stuff> weapon = ReadFrom(kWeapon);
    EXPECT_EQ(weapon->GetId(), 0x1122334455667788u);
    EXPECT_EQ(weapon->GetPrototypeId(), 100);
    EXPECT_EQ(weapon->GetCount(), 1);
    EXPECT_EQ(weapon->GetAttrition(), 90);
    EXPECT_EQ(weapon->GetInstalledUpgrade(0), 300);
    EXPECT_EQ(weapon->GetInstalledUpgrade(4), 304);
    EXPECT_EQ(weapon->GetModifications(), (StuffModifications{{1, 14, 42}}));
    // The state occupies bytes 14 to 37 and is compared as raw bytes, including the words the
    // generator does not use.
    EXPECT_EQ(Bytes(weapon->GetRandomState().begin(), weapon->GetRandomState().end()),
              Bytes(kWeapon.begin() + 14, kWeapon.begin() + 38));
    EXPECT_EQ(Written(*weapon, false), kWeapon);
}

TEST_F(StuffRecordTest, ArmourRecordOf18BytesKeepsUnknownCodesForWritingBack)
{
    // The armour block is just the three code bytes; the unknown 43 and 255 are kept as read.
    const Bytes armour = {
        0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // id 5
        0x90, 0x01,                                     // prototype 400
        0x01, 0x00,                                     // count 1
        0x32, 0x00,                                     // attrition 50
        0x2B, 0xFF, 0x01,                               // codes 43, 255, 1
        0x00,                                           // no spare id
    };
    IntrusivePtr<Stuff> item = ReadFrom(armour);
    EXPECT_EQ(item->GetAttrition(), 50);
    EXPECT_EQ(item->GetRarity(), 1) << "codes above 42 count as none";
    // Only code 1 counts, giving ten times prototype 400's maximum of 100.
    EXPECT_EQ(item->GetMaxAttrition(), 1000);
    EXPECT_EQ(Written(*item, false), armour);
}

TEST_F(StuffRecordTest, AttritionAboveTheMaximumIsCutOnReading)
{
    const Bytes armour = {
        0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90, 0x01, 0x01, 0x00,
        0x00, 0x7D,       // attrition 32000
        0x01, 0x00, 0x00, // durable: maximum 100 x 10
        0x00,
    };
    // 0x7D00 is 32000, which is cut to the durable maximum of 1000.
    EXPECT_EQ(ReadFrom(armour)->GetAttrition(), 1000);
}

TEST_F(StuffRecordTest, OtherKindsHaveNoBlockAndTheSpareIdFollowsItsFlag)
{
    // 8 + 2 + 2 + 2 + 1 = 15 bytes: the head and the flag, with no kind block.
    const Bytes medkit = {
        0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // id 9
        0xF4, 0x01,                                     // prototype 500
        0x02, 0x00,                                     // count 2
        0x00, 0x00,                                     // attrition 0
        0x00,                                           // no spare id
    };
    ASSERT_EQ(medkit.size(), 15u);
    IntrusivePtr<Stuff> item = ReadFrom(medkit);
    EXPECT_EQ(item->GetCount(), 2);
    EXPECT_EQ(Written(*item, false), medkit);

    Bytes withSpare = medkit;
    // Flag 1 is followed by the eight spare-id bytes, least significant first.
    withSpare.back() = 0x01;
    for (uint8_t b : {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F})
        withSpare.push_back(b);
    ASSERT_EQ(withSpare.size(), 23u);
    IntrusivePtr<Stuff> spare = ReadFrom(withSpare);
    EXPECT_EQ(spare->GetSpareId(), 0x0FEDCBA987654321u);
    EXPECT_EQ(Written(*spare, true), withSpare);
    EXPECT_EQ(Written(*spare, false), medkit) << "the client writes the flag as it is told";
}

TEST_F(StuffRecordTest, AnUnknownPrototypeReadsNoKindBlock)
{
    // 0x03E7 is 999, which no prototype has; with no block, the record ends at the flag after 15
    // bytes.
    const Bytes unknown = {
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE7, 0x03, // prototype 999
        0x01, 0x00, 0x10, 0x00, 0x00,
    };
    IntrusivePtr<Stuff> item = ReadFrom(unknown);
    EXPECT_EQ(item->GetKind(), -1);
    EXPECT_EQ(item->GetWeight(), 0);
    EXPECT_FALSE(item->CreateIconNode(nullptr, 0, true));
    EXPECT_TRUE(Logged("Stuff not found. id: 999"));
}

TEST_F(StuffRecordTest, ALocalWeaponCarriesAFreshGeneratorState)
{
    // Make gives id 0, count 1 and attrition 0x64 = 100, and draws a seed; the tail of 30 bytes is
    // 16 bytes of further state, 10 of upgrades, 3 of codes and the flag.
    IntrusivePtr<Stuff> weapon = Make(100);
    const Bytes bytes = Written(*weapon, false);
    ASSERT_EQ(bytes.size(), 52u);
    const Bytes head = {0, 0, 0, 0, 0, 0, 0, 0, 0x64, 0x00, 0x01, 0x00, 0x64, 0x00};
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 14), head);
    EXPECT_EQ(Bytes(bytes.begin() + 14, bytes.begin() + 18), (Bytes{0, 0, 0, 0})) << "no draws yet";
    EXPECT_NE(Bytes(bytes.begin() + 18, bytes.begin() + 22), (Bytes{0, 0, 0, 0})) << "a seed is never 0";
    EXPECT_EQ(Bytes(bytes.begin() + 22, bytes.end()), Bytes(30, 0));
}

TEST_F(StuffRecordTest, ACutRecordReadsZerosAndMarksTheStream)
{
    // A record cut after 20 bytes holds the head and part of the state. Read fills what is missing
    // with zeros and sets the stream's overrun mark.
    IntrusivePtr<MemoryFile> stream = StreamOf(Bytes(kWeapon.begin(), kWeapon.begin() + 20));
    IntrusivePtr<Stuff> item = MakeIntrusive<Stuff>();
    item->Read(*stream);
    EXPECT_TRUE(stream->IsOverrun());
    EXPECT_EQ(item->GetPrototypeId(), 100);
    EXPECT_EQ(item->GetInstalledUpgrade(0), 0);
}

} // namespace
