/*
 * Checks how BaseFile streams numbers and length-prefixed strings through MemoryFile. Numbers are
 * written little-endian in their own width. Strings carry a 16-bit or 32-bit length, chosen by the
 * process-wide SetShortStringLengths switch, which the fixture resets after each case. The cases
 * cover the written prefixes, the 10000-byte cap on reading, embedded zeros, streams that end
 * early and the 32767-byte cap on writing. LogCapture checks the exact warnings.
 */
#include "engine/core/BaseFile.h"

#include "engine/core/MemoryFile.h"
#include "tests/engine/core/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::LogCapture;

namespace {

// Restores the process-wide string-length switch after each case.
class StreamStringTest : public ::testing::Test
{
protected:
    void TearDown() override { BaseFile::SetShortStringLengths(false); }

    static std::vector<uint8_t> Bytes(const MemoryFile& file)
    {
        // Copies the written bytes out so they can be compared as a vector.
        return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
    }
};

// A hand-built stream: a prefix, `body` bytes of 'x', then the marker 0x11223344.
IntrusivePtr<MemoryFile> StreamWithPrefix(const std::vector<uint8_t>& prefix, size_t body)
{
    IntrusivePtr<MemoryFile> file = MakeIntrusive<MemoryFile>();
    file->Write(prefix.data(), static_cast<int32_t>(prefix.size()));
    const std::string filler(body, 'x');
    if (body > 0)
        file->Write(filler.data(), static_cast<int32_t>(body));
    *file << uint32_t{0x11223344};
    // Rewinds so that the next read starts at the length prefix.
    file->Seek(0, BaseFile::Begin);
    return file;
}

} // namespace

TEST_F(StreamStringTest, NumbersAreLittleEndianInTheirNaturalWidth)
{
    MemoryFile file;
    file << uint8_t{0xAB} << uint16_t{0x1234} << int32_t{-2} << uint64_t{0x0102030405060708ull} << 1.5f << true;
    // -2 is FE FF FF FF in two's complement, and 1.5f is the IEEE 754 pattern 0x3FC00000 stored
    // low byte first. true takes a single byte.
    const std::vector<uint8_t> expected = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05,
                                           0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0xC0, 0x3F, 0x01};
    EXPECT_EQ(Bytes(file), expected);

    file.Seek(0, BaseFile::Begin);
    uint8_t a = 0;
    uint16_t b = 0;
    int32_t c = 0;
    uint64_t d = 0;
    float e = 0;
    bool f = false;
    file >> a >> b >> c >> d >> e >> f;
    EXPECT_EQ(a, 0xAB);
    EXPECT_EQ(b, 0x1234);
    EXPECT_EQ(c, -2);
    EXPECT_EQ(d, 0x0102030405060708ull);
    EXPECT_EQ(e, 1.5f);
    EXPECT_TRUE(f);
    // Reading back exactly what was written must not raise the overrun flag.
    EXPECT_FALSE(file.IsOverrun());
}

TEST_F(StreamStringTest, WrittenPrefixesFollowTheSwitch)
{
    struct Case
    {
        bool shortLengths;
        std::string text;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {true, "", {0x00, 0x00}},
        {true, "abc", {0x03, 0x00, 'a', 'b', 'c'}},
        {false, "", {0x00, 0x00, 0x00, 0x00}},
        {false, "abc", {0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'}},
    };
    for (const Case& c : cases)
    {
        BaseFile::SetShortStringLengths(c.shortLengths);
        MemoryFile file;
        WriteString(file, c.text);
        EXPECT_EQ(Bytes(file), c.bytes) << c.text << " short=" << c.shortLengths;
        file.Seek(0, BaseFile::Begin);
        // The string starts non-empty so that the case for "" shows the read really replaces it.
        std::string back = "stale";
        file >> back;
        EXPECT_EQ(back, c.text);
        // The stream must end right after the text, so the prefix width alone decides the size.
        EXPECT_TRUE(file.IsEOF());
    }
}

TEST_F(StreamStringTest, LongStoredStringsKeepTheirFirst10000BytesAndSkipTheRest)
{
    struct Case
    {
        const char* what;
        bool shortLengths;
        std::vector<uint8_t> prefix;
        size_t body;
        const char* warning; // nullptr: no warning expected
        size_t kept;
    };
    // The 40000 case has the prefix 0x9C40, which a signed 16-bit read gives as -25536, and the
    // warning shows that value. The marker must still be found after all 40000 bytes, so the skip
    // uses the full unsigned length.
    const Case cases[] = {
        {"16-bit, exactly 10000", true, {0x10, 0x27}, 10000, nullptr, 10000},
        {"16-bit, 10001", true, {0x11, 0x27}, 10001, "10001", 10000},
        {"16-bit, 32767", true, {0xFF, 0x7F}, 32767, "32767", 10000},
        {"16-bit, 40000 reads as negative", true, {0x40, 0x9C}, 40000, "-25536", 10000},
        {"32-bit, 10001", false, {0x11, 0x27, 0x00, 0x00}, 10001, "10001", 10000},
        {"32-bit, 70000", false, {0x70, 0x11, 0x01, 0x00}, 70000, "70000", 10000},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        BaseFile::SetShortStringLengths(c.shortLengths);
        IntrusivePtr<MemoryFile> file = StreamWithPrefix(c.prefix, c.body);
        std::string text;
        uint32_t marker = 0;
        *file >> text >> marker;
        // Only the first 10000 bytes are kept, whatever the stored length. Finding the marker
        // after the body shows the rest was skipped, not left in the stream.
        EXPECT_EQ(text.size(), c.kept) << c.what;
        EXPECT_EQ(text, std::string(c.kept, 'x')) << c.what;
        EXPECT_EQ(marker, 0x11223344u) << c.what;
        EXPECT_FALSE(file->IsOverrun()) << c.what;
        if (c.warning)
            EXPECT_EQ(capture.Messages(),
                      std::vector<std::string>{std::string("Warning: BaseFile: string truncated because it too long: ") +
                                               c.warning + "\n"})
                << c.what;
        else
            EXPECT_TRUE(capture.Messages().empty()) << c.what;
    }
}

TEST_F(StreamStringTest, EmbeddedZeroEndsTheTextButTheWholeLengthIsConsumed)
{
    BaseFile::SetShortStringLengths(true);
    IntrusivePtr<MemoryFile> file = MakeIntrusive<MemoryFile>();
    // Length 5 covers 'a', 'b', 0, 'c' and 'd'. The text stops at the zero, but all five bytes are
    // consumed, so the next byte read is 0x07.
    const uint8_t bytes[] = {0x05, 0x00, 'a', 'b', 0x00, 'c', 'd', 0x07};
    file->Write(bytes, sizeof bytes);
    file->Seek(0, BaseFile::Begin);
    std::string text;
    uint8_t next = 0;
    *file >> text >> next;
    EXPECT_EQ(text, "ab");
    EXPECT_EQ(next, 0x07);
}

TEST_F(StreamStringTest, StringCutShortByTheStreamSetsOverrun)
{
    LogCapture capture;
    BaseFile::SetShortStringLengths(true);
    IntrusivePtr<MemoryFile> file = MakeIntrusive<MemoryFile>();
    // The prefix promises 10 bytes but only 4 follow. The read returns what there is, sets the
    // overrun flag and logs the bounds warning.
    const uint8_t bytes[] = {0x0A, 0x00, 'a', 'b', 'c', 'd'};
    file->Write(bytes, sizeof bytes);
    file->Seek(0, BaseFile::Begin);
    std::string text;
    *file >> text;
    EXPECT_EQ(text, "abcd");
    EXPECT_TRUE(file->IsOverrun());
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Warning: Trying to read data out file bounds.\n"});
}

TEST_F(StreamStringTest, OverlongTextIsCutTo32767BytesUnderShortLengthsAndStillWritten)
{
    LogCapture capture;
    BaseFile::SetShortStringLengths(true);
    MemoryFile file;
    std::string text(40000, 'y');
    // Marks byte 32766, the last one that fits under the cap, to show that the cut keeps the start
    // of the text.
    text[32766] = 'z';
    WriteString(file, text);
    file << uint16_t{0xBEEF};
    // The file holds the 2-byte prefix 0x7FFF, 32767 text bytes and then the 2-byte marker.
    ASSERT_EQ(file.GetSize(), 2 + 32767 + 2);
    EXPECT_EQ(file.GetData()[0], 0xFF);
    EXPECT_EQ(file.GetData()[1], 0x7F);
    EXPECT_EQ(file.GetData()[2 + 32766], 'z');
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"Warning: BaseFile: string cut to 32767 bytes because it is too long: 40000\n"});

    file.Seek(0, BaseFile::Begin);
    std::string back;
    uint16_t marker = 0;
    file >> back >> marker;
    // Reading back still applies the 10000-byte cap to the 32767 bytes that were written.
    EXPECT_EQ(back, std::string(10000, 'y'));
    EXPECT_EQ(marker, 0xBEEF);

    // Under 32-bit lengths the whole text is written.
    BaseFile::SetShortStringLengths(false);
    MemoryFile wide;
    WriteString(wide, text);
    // A 4-byte prefix followed by all 40000 bytes.
    EXPECT_EQ(wide.GetSize(), 4 + 40000);
}
