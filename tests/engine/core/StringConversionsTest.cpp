/*
 * These tests check text-to-number and number-to-text conversions, boolean parsing, string
 * comparison, case changes, pattern replacement, control-code filtering and resource path
 * normalization. Path normalization reads a folder list held by the platform module. Folders added
 * to that list stay there between tests in the same process. The last test therefore clears the
 * list before it starts and again when it ends.
 */
#include "engine/core/StringConversions.h"

#include "platform/os/AbsoluteFolders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

TEST(StringConversions, NumbersToText)
{
    EXPECT_EQ(IntToString(0), "0");
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(ToString(123), "123");
    // The 64-bit input keeps only its low 32 bits, read as signed. 2^32+1 leaves 1, 0x80000000
    // becomes the 32-bit minimum, and 0xFFFFFFFF becomes -1.
    EXPECT_EQ(Int64ToString((1ull << 32) + 1), "1");
    EXPECT_EQ(Int64ToString(0x80000000ull), "-2147483648");
    EXPECT_EQ(Int64ToString(0xFFFFFFFFull), "-1");
    EXPECT_EQ(ShortToString(-32768), "-32768");
    EXPECT_EQ(UShortToString(65535), "65535");
    EXPECT_EQ(ByteToString(255), "255");
}

TEST(StringConversions, TextToInt)
{
    // StringToInt skips leading whitespace, takes an optional sign, reads decimal digits and stops
    // at the first other character. Text with no digits gives 0. Out-of-range values clamp to the
    // int32 limits. For "0x10" only the "0" is read, so hex is not recognised.
    const struct { const char* text; int32_t expected; } cases[] = {
        {"12abc", 12}, {"  -7", -7}, {"\t+5x", 5}, {"abc", 0}, {"", 0},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}, {"0x10", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToInt(c.text), c.expected) << '"' << c.text << '"';
}

// Base 0 lets the prefix pick the base: "0x" means hex and a leading "0" means octal. "09" stops
// after the "0" because 9 is not an octal digit, and "0x" alone reads one character. Negative text
// wraps modulo 2^32: "-1" gives 0xFFFFFFFF and "-16777216" gives 0xFF000000. Overflow saturates to
// 0xFFFFFFFF even with a minus sign. The count of characters read includes skipped whitespace.
TEST(StringConversions, Unsigned32ReadsLikeAStrtoulWithBaseZeroSaturatingAt32Bits)
{
    // text, value, characters read
    const std::vector<std::tuple<std::string, uint32_t, size_t>> cases = {
        {"0xFF22FF22", 0xFF22FF22u, 10}, {"0X1f", 0x1Fu, 4},          {"010", 8u, 3},
        {"12ab", 12u, 2},                {"-1", 0xFFFFFFFFu, 2},       {"-16777216", 0xFF000000u, 9},
        {"0x", 0u, 1},                   {"99999999999", 0xFFFFFFFFu, 11}, {"", 0u, 0},
        {"zz", 0u, 0},                   {"09", 0u, 1},                {"4294967295", 0xFFFFFFFFu, 10},
        {"0x100000000", 0xFFFFFFFFu, 11}, {"-0x100000000", 0xFFFFFFFFu, 12}, {" \n\t7", 7u, 4},
    };
    for (const auto& [text, value, length] : cases)
    {
        // Presetting end to 99 proves the function writes it even when nothing is read.
        size_t end = 99;
        EXPECT_EQ(StringToUnsigned32(text, 0, end), value) << text;
        EXPECT_EQ(end, length) << text;
    }
}

TEST(StringConversions, TextToShortKeepsLow16Bits)
{
    // The value keeps its low 16 bits as a signed short: 70000 - 65536 = 4464, and 40000 - 65536 =
    // -25536.
    EXPECT_EQ(StringToShort("70000"), 4464);
    EXPECT_EQ(StringToShort("40000"), -25536);
    EXPECT_EQ(StringToShort("-1"), -1);
}

TEST(StringConversions, TextToFloat)
{
    EXPECT_EQ(StringToFloat("no digits"), 0.0f);
    // Leading whitespace is skipped, the exponent is honoured and trailing junk is ignored.
    EXPECT_EQ(StringToFloat(" 1.5e2xyz"), 150.0f);
    EXPECT_EQ(StringToFloat("-0.25"), -0.25f);
    // Rounded to float, not kept as double.
    EXPECT_EQ(StringToFloat("0.1"), 0.1f);
}

TEST(StringConversions, ParseBool)
{
    // Matching ignores case over true, yes, on and 1. Surrounding spaces are not trimmed, and
    // prefixes such as "y" do not match.
    for (const char* text : {"TRUE", "Yes", "On", "1", "true", "yEs"})
        EXPECT_TRUE(ParseBool(text)) << text;
    for (const char* text : {"0", "false", " true", "true ", "", "2", "y"})
        EXPECT_FALSE(ParseBool(text)) << '"' << text << '"';
    EXPECT_TRUE(StringToBool("ON"));
}

TEST(StringConversions, ComparisonsAndEndsWith)
{
    EXPECT_TRUE(StringEquals("abc", "abc"));
    EXPECT_FALSE(StringEquals("abc", "ABC"));
    EXPECT_TRUE(StringEqualsText("node", "node"));
    EXPECT_TRUE(StringDiffersFromText("node", "nodes"));
    EXPECT_TRUE(IsSameId(1ull << 40, 1ull << 40));
    // EndsWith is case-sensitive and matches an empty suffix. A suffix longer than the text never
    // matches.
    EXPECT_TRUE(EndsWith("a.xml", ".xml"));
    EXPECT_FALSE(EndsWith("xml", ".xml"));
    EXPECT_TRUE(EndsWith("abc", ""));
    EXPECT_FALSE(EndsWith("a.XML", ".xml"));
}

TEST(StringConversions, CaseConversionTouchesAsciiLettersOnly)
{
    // Bytes above 127 pass through unchanged; only ASCII letters change case.
    EXPECT_EQ(ToUpper("abc-\xe9z"), "ABC-\xe9Z");
    EXPECT_EQ(ToLower("ABC-\xc9Z"), "abc-\xc9z");
}

TEST(StringConversions, ReplaceAll)
{
    // Matches are found left to right without overlap, and the search resumes after the inserted
    // text. With "aaa" and pattern "aa", the first two bytes become "b" and the last "a" stays. An
    // empty pattern changes nothing.
    const struct { const char* text; const char* pattern; const char* replacement; const char* expected; } cases[] = {
        {"aaa", "aa", "b", "ab"},
        {"c:\\games\\tarvik\\", "\\", "/", "c:/games/tarvik/"},
        {"abc", "", "x", "abc"},
        {"abc", "abcd", "x", "abc"},
        {"xyx", "x", "xx", "xxyxx"},   // replacements are not scanned again
        {"aab", "ab", "b", "ab"},      // the new "ab" straddles the replacement: left alone
        {"abab", "ab", "", ""},
    };
    for (const auto& c : cases)
    {
        std::string text = c.text;
        ReplaceAll(text, c.pattern, c.replacement);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.pattern;
    }
}

TEST(StringConversions, FilterTextAndSubstring)
{
    // Bytes below 32 are dropped along with every character listed in the second argument. The tab
    // goes as a control code and "b" goes as listed, while the space (32) is kept.
    EXPECT_EQ(FilterText("a\tb", "b"), "a");
    EXPECT_EQ(FilterText("a\x01\x1f c", ""), "a c");
    EXPECT_EQ(FilterText("a\xe9", ""), "a\xe9"); // bytes above 127 are text, not control codes
    EXPECT_EQ(Substring("hello", 1, 3), "ell");
    // A start past the end gives an empty string.
    EXPECT_EQ(Substring("hello", 9, 3), "");
    std::string s = "abc";
    // StringCharAt returns a writable reference into the string.
    StringCharAt(s, 1) = 'X';
    EXPECT_EQ(s, "aXc");
}

TEST(StringConversions, NormalizeResourcePath)
{
    // Names that start with a slash or backslash get a "data" prefix, and every backslash becomes
    // a slash. A plain relative name is unchanged, and a name already under "data" only has its
    // separators converted.
    EXPECT_EQ(NormalizeResourcePath("\\texture\\x.png"), "data/texture/x.png");
    EXPECT_EQ(NormalizeResourcePath("/gui/main.xml"), "data/gui/main.xml");
    EXPECT_EQ(NormalizeResourcePath("config.xml"), "config.xml");
    EXPECT_EQ(NormalizeResourcePath("data\\language\\en.xml"), "data/language/en.xml");
    EXPECT_EQ(NormalizeResourcePath(""), "");
    // A backslash name always lies under data, even when it spells a system folder.
    EXPECT_EQ(NormalizeResourcePath("\\tmp\\a"), "data/tmp/a");
}

TEST(StringConversions, NormalizeResourcePathKeepsSystemFolders)
{
    // Earlier tests of the same program may have added their folders (this test's folder among
    // them holds HOME and its sibling below).
    platform::ClearAddedAbsoluteFolders();
    // The HOME folder counts as a system folder, so names under it are kept unchanged.
    const std::string home = std::getenv("HOME");
    EXPECT_EQ(NormalizeResourcePath(home + "/log.txt"), home + "/log.txt");
    EXPECT_EQ(NormalizeResourcePath(home), home);
    // Whole components only: a sibling folder whose name starts the same is a resource name.
    EXPECT_EQ(NormalizeResourcePath(home + "x/log.txt"), "data" + home + "x/log.txt");

    // The TMPDIR folder counts as a system folder too.
    const std::string tmp = std::getenv("TMPDIR");
    EXPECT_EQ(NormalizeResourcePath(tmp + "/a.bin"), tmp + "/a.bin");

    // Before the folder is added, the name is a resource name. Once added, the name is kept,
    // though "gamex" still is not, because only whole components match. After the list is cleared,
    // the name goes back to being a resource name.
    EXPECT_EQ(NormalizeResourcePath("/opt/game/config.xml"), "data/opt/game/config.xml");
    platform::AddAbsoluteFolder("/opt/game");
    EXPECT_EQ(NormalizeResourcePath("/opt/game/config.xml"), "/opt/game/config.xml");
    EXPECT_EQ(NormalizeResourcePath("/opt/gamex/config.xml"), "data/opt/gamex/config.xml");
    platform::ClearAddedAbsoluteFolders();
    EXPECT_EQ(NormalizeResourcePath("/opt/game/config.xml"), "data/opt/game/config.xml");

    // The root folder alone never makes a name absolute.
    platform::AddAbsoluteFolder("/");
    EXPECT_EQ(NormalizeResourcePath("/gui/main.xml"), "data/gui/main.xml");
    // Clearing at the end leaves no added folders for tests that run later in the same process.
    platform::ClearAddedAbsoluteFolders();
}

} // namespace
