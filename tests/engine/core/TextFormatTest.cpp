#include "engine/core/TextFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FormatCase
{
    const char* format;
    const char* expected;
};

TEST(TextFormatTest, ConversionsThatFitTheirArgumentsAreCarriedOut)
{
    const std::string name = "Ann";
    EXPECT_EQ(FormatText("%d%%", {70}), "70%");
    EXPECT_EQ(FormatText("%s: %i", {name, -5}), "Ann: -5");
    EXPECT_EQ(FormatText("%5d|%-4d|%03d", {12, 7, 5}), "   12|7   |005");
    EXPECT_EQ(FormatText("%.1f and %g", {1.25, 0.5f}), "1.2 and 0.5");
    EXPECT_EQ(FormatText("%x %X %o %u", {255, 255, 8, -1}), "ff FF 10 4294967295");
    EXPECT_EQ(FormatText("%c%c", {'o', 'k'}), "ok");
    EXPECT_EQ(FormatText("%ld %hd %lf", {3, 4, 2.0}), "3 4 2.000000");
    EXPECT_EQ(FormatText("%.2s", {"abc"}), "ab");
    EXPECT_EQ(FormatText("no conversions", {}), "no conversions");
}

TEST(TextFormatTest, AnythingElseIsCopiedLiterally)
{
    const FormatCase cases[] = {
        {"%n", "%n"},                 // never writes through an argument
        {"%s", "%s"},                 // a text conversion with an integer argument
        {"%f", "%f"},                 // a real conversion with an integer argument
        {"%p", "%p"},                 // unknown conversion
        {"%*d", "%*d"},               // widths from arguments are not supported
        {"%1000d", "%1000d"},         // widths past three digits
        {"%.1000f", "%.1000f"},       // precisions past three digits
        {"50%", "50%"},               // a lone percent sign at the end
        {"%-", "%-"},                 // an unfinished conversion
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatText(c.format, {42}), c.expected) << c.format;
}

TEST(TextFormatTest, AMismatchUsesUpItsArgumentSoLaterConversionsKeepTheirPlaces)
{
    EXPECT_EQ(FormatText("%s then %d", {1, 2}), "%s then 2");
    EXPECT_EQ(FormatText("%n%d", {5}), "%n5"); // "%n" takes no argument
}

TEST(TextFormatTest, ConversionsWithoutArgumentsStayLiteral)
{
    EXPECT_EQ(FormatText("%d and %s and %f", {3}), "3 and %s and %f");
    EXPECT_EQ(FormatText("%d", {}), "%d");
}

TEST(TextFormatTest, LongTextsArePrintedWhole)
{
    const std::string text(2000, 'a');
    EXPECT_EQ(FormatText("[%s]", {text}), "[" + text + "]");
    EXPECT_EQ(FormatText("%999d", {1}).size(), 999u);
}

} // namespace
