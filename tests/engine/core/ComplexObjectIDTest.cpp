/*
 * Checks ComplexObjectID, an identifier held as kByteSize bytes. The cases cover the empty state
 * and a text form that reads the first three groups little-endian, GUID style. They also cover
 * parsing in either letter case, random generation and the rejection of malformed text.
 * FromMessageBytes builds identifiers directly from a byte array.
 */
#include "engine/core/ComplexObjectID.h"

#include <gtest/gtest.h>

namespace {

ComplexObjectID FromMessageBytes(const uint8_t (&bytes)[ComplexObjectID::kByteSize])
{
    ComplexObjectID id;
    id.FromBytes(bytes);
    return id;
}

TEST(ComplexObjectIDTest, FreshIdentifierIsEmpty)
{
    const ComplexObjectID id;
    EXPECT_TRUE(id.IsEmpty());
    EXPECT_EQ(id.ToString(), "<EmptyComplexObjectID>");
    uint8_t bytes[ComplexObjectID::kByteSize];
    id.ToBytes(bytes);
    // A fresh identifier's first byte is 1 and every other byte is 0, while identifiers filled
    // from value bytes below carry 0 in that first byte.
    EXPECT_EQ(bytes[0], 1);
    for (size_t i = 1; i < ComplexObjectID::kByteSize; ++i)
        EXPECT_EQ(bytes[i], 0);
}

TEST(ComplexObjectIDTest, TextFormReadsTheFirstThreeGroupsLittleEndian)
{
    const uint8_t bytes[ComplexObjectID::kByteSize] = {0,    0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                                       0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
    const ComplexObjectID id = FromMessageBytes(bytes);
    EXPECT_FALSE(id.IsEmpty());
    // Bytes 1 to 4 print reversed as 04030201, bytes 5 and 6 and bytes 7 and 8 reversed as 0605
    // and 0807, and the last eight in order.
    EXPECT_EQ(id.ToString(), "04030201-0605-0807-090A-0B0C0D0E0F10");

    const uint8_t high[ComplexObjectID::kByteSize] = {0,    0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01,
                                                      0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    EXPECT_EQ(FromMessageBytes(high).ToString(), "89ABCDEF-4567-0123-FEDC-BA9876543210");
}

TEST(ComplexObjectIDTest, FromStringRestoresTheBytesInEitherCase)
{
    for (const char* text : {"04030201-0605-0807-090A-0B0C0D0E0F10", "04030201-0605-0807-090a-0b0c0d0e0f10"})
    {
        ComplexObjectID id;
        ASSERT_TRUE(id.FromString(text)) << text;
        uint8_t bytes[ComplexObjectID::kByteSize];
        id.ToBytes(bytes);
        EXPECT_EQ(bytes[0], 0);
        for (size_t i = 1; i < ComplexObjectID::kByteSize; ++i)
            EXPECT_EQ(bytes[i], i) << text;
        // Output is upper case whichever case was parsed.
        EXPECT_EQ(id.ToString(), "04030201-0605-0807-090A-0B0C0D0E0F10");
    }
}

TEST(ComplexObjectIDTest, GeneratedIdentifierRoundTripsThroughText)
{
    ComplexObjectID id(true);
    ASSERT_FALSE(id.IsEmpty());
    const std::string text = id.ToString();
    ASSERT_EQ(text.size(), 36u);
    // Index 14 is the first digit of the third group, which holds the UUID version nibble, and
    // random identifiers use version 4.
    EXPECT_EQ(text[14], '4'); // version 4
    for (char c : text)
        EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << text;

    ComplexObjectID parsed;
    ASSERT_TRUE(parsed.FromString(text));
    EXPECT_EQ(parsed, id);
    // Two generations must give different identifiers.
    EXPECT_NE(ComplexObjectID(true), id);

    id.Clear();
    EXPECT_TRUE(id.IsEmpty());
    EXPECT_EQ(id, ComplexObjectID());
}

TEST(ComplexObjectIDTest, MalformedTextIsRejectedAndLeavesTheIdentifier)
{
    const char* bad[] = {
        "{04030201-0605-0807-090A-0B0C0D0E0F10}",
        "04030201-0605-0807-090A-0B0C0D0E0F1",
        "04030201-0605-0807-090A-0B0C0D0E0F100",
        "04030201-0605-0807-090A+0B0C0D0E0F10",
        "0403020106050807090A0B0C0D0E0F10",
        "0403020G-0605-0807-090A-0B0C0D0E0F10",
        "",
    };
    ComplexObjectID empty;
    ComplexObjectID held;
    ASSERT_TRUE(held.FromString("00000000-0000-0000-0000-000000000001"));
    for (const char* text : bad)
    {
        // Each text is rejected: braces, one digit short or long, a wrong separator, no dashes, a
        // non-hex digit, or nothing at all. A failed parse must leave both an empty and a filled
        // identifier unchanged.
        EXPECT_FALSE(empty.FromString(text)) << text;
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_FALSE(held.FromString(text)) << text;
        EXPECT_EQ(held.ToString(), "00000000-0000-0000-0000-000000000001");
    }
}

} // namespace
