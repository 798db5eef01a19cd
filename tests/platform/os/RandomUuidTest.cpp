#include "platform/os/RandomUuid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RandomUuidTest, CarriesVersionFourAndTheStandardVariant)
{
    std::set<std::array<uint8_t, 16>> seen;
    for (int i = 0; i < 64; ++i)
    {
        std::array<uint8_t, 16> bytes{};
        ASSERT_TRUE(platform::CreateRandomUuid(bytes));
        // The third field is stored little-endian: its top nibble lives in byte 7.
        EXPECT_EQ(bytes[7] & 0xF0, 0x40);
        EXPECT_EQ(bytes[8] & 0xC0, 0x80);
        seen.insert(bytes);
    }
    EXPECT_EQ(seen.size(), 64u);
}

} // namespace
