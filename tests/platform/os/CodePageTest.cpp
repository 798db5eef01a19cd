/*
 * Checks the conversions between UTF-8 and numbered code pages done by platform::Utf8ToCodePage
 * and platform::CodePageToUtf8. Each table row gives a UTF-8 text, a code page and the bytes that
 * text has in that page, and the round-trip test reads the same rows backwards. A character the
 * page lacks, malformed UTF-8 and an unmapped byte all come out as '?' while the call still
 * succeeds. A page number the converter does not know makes both directions return false.
 */
#include "platform/os/CodePage.h"

#include <gtest/gtest.h>

namespace {

// One table row: the UTF-8 text, the code page number and the bytes expected in that page.
struct Case
{
    const char* utf8;
    uint32_t codePage;
    const char* expected;
};

// Every row must succeed and report error 0, even rows where characters are replaced, so
// replacement counts as success.
TEST(CodePageTest, Utf8ToCodePageTable)
{
    // Byte values from the published code page charts.
    const Case cases[] = {
        {"plain ASCII", 1251, "plain ASCII"},
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2"}, // Привет
        {"\xD1\x91\xD0\x81", 1251, "\xB8\xA8"},                                             // ёЁ
        {"\xE2\x84\x96", 1251, "\xB9"},                                                     // №
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", 1250, "\xA3\xF3" "d" "\x9F"},                          // Łódź
        {"caf\xC3\xA9 \xE2\x82\xAC", 1252, "caf\xE9 \x80"},                                   // café €
        {"\xD0\x96", 1252, "?"},                                                            // Ж has no place in 1252
        {"a\xE6\x97\xA5z", 1251, "a?z"},                                                    // 日
        {"\xF0\x9F\x98\x80!", 1250, "?!"},                                                  // an emoji
        {"\xD0\x96", 866, "\x86"},
        {"\xD0\x96", 65001, "\xD0\x96"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        // Starts at -1 so that the check for 0 proves the call wrote the error.
        int error = -1;
        ASSERT_TRUE(platform::Utf8ToCodePage(c.utf8, c.codePage, out, error)) << c.utf8;
        EXPECT_EQ(out, c.expected) << c.utf8 << " to " << c.codePage;
        EXPECT_EQ(error, 0);
    }
}

// Bad UTF-8 never makes the call fail, and each bad sequence yields one '?': the two-byte overlong
// form and the three-byte surrogate each give a single mark, not one per byte.
TEST(CodePageTest, MalformedUtf8BecomesQuestionMarks)
{
    const Case cases[] = {
        {"a\xFF" "b", 1252, "a?b"},         // never a lead byte
        {"a\xC3", 1252, "a?"},              // cut at the end
        {"\xC3(x", 1252, "?(x"},            // bad continuation: the next byte is kept
        {"\xC0\xAF", 1252, "?"},            // overlong "/"
        {"\xED\xA0\x80", 1252, "?"},        // a UTF-16 surrogate
    };
    for (const Case& c : cases)
    {
        std::string out;
        int error = -1;
        ASSERT_TRUE(platform::Utf8ToCodePage(c.utf8, c.codePage, out, error));
        EXPECT_EQ(out, c.expected);
    }
}

// The code-page bytes of three rows must come back as exactly the UTF-8 they were made from.
TEST(CodePageTest, CodePageToUtf8RoundTrips)
{
    const Case cases[] = {
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2"},
        {"caf\xC3\xA9 \xE2\x82\xAC", 1252, "caf\xE9 \x80"},
        {"\xC5\x81\xC3\xB3" "d\xC5\xBA", 1250, "\xA3\xF3" "d" "\x9F"},
    };
    for (const Case& c : cases)
    {
        std::string out;
        int error = -1;
        ASSERT_TRUE(platform::CodePageToUtf8(c.expected, c.codePage, out, error));
        EXPECT_EQ(out, c.utf8);
    }
    std::string out;
    int error = -1;
    // 0x98 is the one byte that code page 1251 leaves undefined.
    ASSERT_TRUE(platform::CodePageToUtf8("a\x98z", 1251, out, error));
    EXPECT_EQ(out, "a?z");
}

// For a page with no table the call returns false, empties the output it was handed (preset to
// "stale" to show this) and sets a nonzero error; the reverse direction fails the same way.
TEST(CodePageTest, UnknownCodePageFails)
{
    std::string out = "stale";
    int error = 0;
    EXPECT_FALSE(platform::Utf8ToCodePage("text", 4242, out, error));
    EXPECT_TRUE(out.empty());
    EXPECT_NE(error, 0);
    EXPECT_FALSE(platform::CodePageToUtf8("text", 4242, out, error));
}

} // namespace
