/*
 * Tests AuthorizationInfo::Read on hand-written login answers held in a memory file. The fixture
 * switches BaseFile to its short string lengths for each test and restores them after. The tests
 * check how the ticket, the male flag, the server list and the optional value are filled in. They
 * also check how far the file is consumed, and how a negative or oversized server count is
 * handled.
 */
#include "game/client/AuthorizationInfo.h"

#include "engine/core/BaseFile.h"
#include "engine/core/MemoryFile.h"
#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class AuthorizationInfoRead : public ::testing::Test
{
protected:
    // Strings in these bodies carry two-byte lengths; TearDown switches that back so other tests
    // see the default.
    void SetUp() override { BaseFile::SetShortStringLengths(true); }
    void TearDown() override { BaseFile::SetShortStringLengths(false); }

    static IntrusivePtr<MemoryFile> FileOf(const std::vector<uint8_t>& bytes)
    {
        IntrusivePtr<MemoryFile> file = MakeIntrusive<MemoryFile>();
        // Rewinds after writing so Read starts at the first byte.
        file->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        file->Seek(0, BaseFile::Begin);
        return file;
    }
};

// A login answer after its result byte, written out by hand: the ticket 01234567-89AB-CDEF-0123-
// 456789ABCDEF (first three groups little-endian), male 0, two servers, the extra bytes signed, and
// the optional value.
TEST_F(AuthorizationInfoRead, ReadsTicketServersAndTheOptionalValue)
{
    const IntrusivePtr<MemoryFile> body = FileOf({
        0x00, 0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, // ticket
        0x00,                                                                    // male
        0x02, 0x00,                                                              // two servers
        0x09, 0x00, '1', '2', '7', '.', '0', '.', '0', '.', '1', 0xB9, 0x2F, 0xFF, 0x02, // 127.0.0.1:12217, -1, 2
        0x01, 0x00, 'h', 0x01, 0x00, 0x80, 0x7F,                                 // h:1, -128, 127
        0x01, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,                    // has value, value
    });
    AuthorizationInfo info;
    // A stale entry that Read must replace, not append to.
    info.m_servers.push_back(GameServerAddress{"old", 1, 0, 0});
    info.Read(*body);
    EXPECT_EQ(info.m_ticket.ToString(), "01234567-89AB-CDEF-0123-456789ABCDEF");
    EXPECT_EQ(info.m_male, 0);
    ASSERT_EQ(info.m_servers.size(), 2u);
    EXPECT_EQ(info.m_servers[0].host, "127.0.0.1");
    EXPECT_EQ(info.m_servers[0].port, 12217);
    EXPECT_EQ(info.m_servers[0].firstExtra, -1);
    EXPECT_EQ(info.m_servers[0].secondExtra, 2);
    EXPECT_EQ(info.m_servers[1].host, "h");
    EXPECT_EQ(info.m_servers[1].port, 1);
    EXPECT_EQ(info.m_servers[1].firstExtra, -128);
    EXPECT_EQ(info.m_servers[1].secondExtra, 127);
    EXPECT_EQ(info.m_optionalValue, 0x0102030405060708u);
    // Read consumes the body exactly, with no trailing byte left.
    EXPECT_TRUE(body->IsEOF());
}

TEST_F(AuthorizationInfoRead, NegativeCountReadsNoServersAndNoValueByteStopsThere)
{
    std::vector<uint8_t> bytes(17, 0);
    // Ticket bytes are zero, then male 1, count 0xFFFF read as -1, and a has-value byte of 0; the
    // trailing 0xEE must stay unread.
    bytes.insert(bytes.end(), {0x01, 0xFF, 0xFF, 0x00, 0xEE});
    const IntrusivePtr<MemoryFile> body = FileOf(bytes);
    AuthorizationInfo info;
    info.Read(*body);
    EXPECT_TRUE(info.m_servers.empty());
    EXPECT_EQ(info.m_optionalValue, 0u);
    // 17 ticket bytes, 1 male, 2 count and 1 flag give 21: reading stops at the flag.
    EXPECT_EQ(body->GetPosition(), 21);
}

// A count far beyond what the body holds stops at its end: no flood of empty entries.
TEST_F(AuthorizationInfoRead, CountBeyondTheBodyStopsAtItsEnd)
{
    testsupport::LogCapture log;
    std::vector<uint8_t> bytes(17, 0);
    // Count 0x7FFF, then one server "a" on port 5 with extras 0, then the body ends.
    bytes.insert(bytes.end(), {0x01, 0xFF, 0x7F, 0x01, 0x00, 'a', 0x05, 0x00, 0x00, 0x00});
    AuthorizationInfo info;
    info.Read(*FileOf(bytes));
    // Only the server the body really holds is kept, despite the announced 32767.
    ASSERT_EQ(info.m_servers.size(), 1u);
    EXPECT_EQ(info.m_servers[0].host, "a");
    EXPECT_EQ(info.m_servers[0].port, 5);
}

} // namespace
