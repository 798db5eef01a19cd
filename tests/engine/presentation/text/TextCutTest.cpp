#include "engine/presentation/text/TextCut.h"

#include "engine/presentation/text/Font.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The rule the cut follows, written the plain way: the text when it fits; nothing when not even
/// "..." fits; else drop the last byte, measuring what is left whole each time, until it leaves room
/// for "..." and ends outside any "#{" or "#[" that has no closing after it.
bool EndsInOpenMarkup(const std::string& head, char open, char close)
{
    for (size_t i = 0; i + 1 < head.size(); ++i)
        if (head[i] == '#' && head[i + 1] == open && head.find(close, i + 2) == std::string::npos)
            return true;
    return false;
}

std::string ReferenceCut(const Font& font, const std::string& text, float maxWidth)
{
    if (font.GetTextWidth(text) <= maxWidth)
        return text;
    const float room = maxWidth - font.GetTextWidth("...");
    if (room < 0.0f)
        return "";
    for (size_t length = text.size(); length > 0; --length)
    {
        const std::string head = text.substr(0, length);
        if (!(font.GetTextWidth(head) > room) && !EndsInOpenMarkup(head, '{', '}') &&
            !EndsInOpenMarkup(head, '[', ']'))
            return head + "...";
    }
    return "...";
}

std::string Glyph(int id, const std::string& width)
{
    return "<character><id>" + std::to_string(id) + "</id><width>" + width + "</width><height>12</height></character>";
}

std::string FontFile(const std::vector<std::pair<int, std::string>>& widths)
{
    std::string file = "<font>";
    for (const auto& [id, width] : widths)
        file += Glyph(id, width);
    return file + "</font>";
}

class TextCutTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::AddAbsoluteFolder(testsupport::TestFolder()); }

    IntrusivePtr<Font> MakeFont(const std::vector<std::pair<int, std::string>>& widths)
    {
        const std::string path = testsupport::TestFolder() + "/font" + std::to_string(m_files++) + ".xml";
        EXPECT_TRUE(testsupport::WriteTextFile(path, FontFile(widths)));
        return MakeIntrusive<Font>(path);
    }

    /// Fractional widths, whose sums round differently in another order; a glyph narrower than
    /// nothing; code-page letters above 127 (byte 0xFF and byte 0 have no glyph: the space's width).
    IntrusivePtr<Font> TextFont()
    {
        return MakeFont({{' ', "3.3"}, {'.', "1.7"}, {'a', "5.1"}, {'b', "6.7"}, {'c', "0.1"}, {'W', "11.3"},
                         {'Z', "0"}, {'N', "-4.3"}, {'#', "7.7"}, {'{', "2.9"}, {'}', "2.9"}, {'[', "3.1"},
                         {']', "3.1"}, {'!', "1.9"}, {'0', "4.4"}, {'x', "4.6"}, {0xCF, "7.9"}, {0xF0, "6.1"},
                         {0xE8, "5.5"}});
    }

    int m_files = 0;
};

TEST_F(TextCutTest, KeepsTheLongestBeginningThatLeavesRoomForTheEnding)
{
    const IntrusivePtr<Font> font = TextFont();
    // "..." is 5.1 wide; "aaaa" 20.4.
    EXPECT_EQ(CutTextToWidth(*font, "aaaa", 21.0f), "aaaa");
    EXPECT_EQ(CutTextToWidth(*font, "aaaa", 15.0f), "a...");  // room 9.9: "aa" (10.2) does not fit
    EXPECT_EQ(CutTextToWidth(*font, "aaaa", 15.4f), "aa..."); // room 10.3
    EXPECT_EQ(CutTextToWidth(*font, "aaaa", 5.2f), "...");    // room for the ending alone
    EXPECT_EQ(CutTextToWidth(*font, "aaaa", 5.0f), "");       // not even the ending fits
    EXPECT_EQ(CutTextToWidth(*font, "", 0.0f), "");
    EXPECT_EQ(CutTextToWidth(*font, "ZZZ", 0.0f), "ZZZ"); // glyphs of no width fit anywhere
    // Glyphs narrower than nothing: with room 10.0 "ab" (11.8) does not fit, but "abbNN" (9.9) does.
    EXPECT_EQ(CutTextToWidth(*font, "abbNNaa", 15.1f), "abbNN...");
    // The cut never ends inside a form or a directive, whatever room is left there; a "#" whose
    // "{" is cut off opens nothing.
    EXPECT_EQ(CutTextToWidth(*font, "a#{!0x0}bbbbbb", 35.1f), "a#...");
    EXPECT_EQ(CutTextToWidth(*font, "a#{!0x0}bbbbbb", 40.0f), "a#{!0x0}...");
    EXPECT_EQ(CutTextToWidth(*font, "a#{!0x0}bbbbbb", 50.0f), "a#{!0x0}b...");
    EXPECT_EQ(CutTextToWidth(*font, "a#[!0]bbbbbb", 30.0f), "a#...");
}

TEST_F(TextCutTest, CutsLikeMeasuringEachShorterBeginningWhole)
{
    const IntrusivePtr<Font> textFont = TextFont();
    // "..." narrower than nothing: a text too wide for the field may keep every byte; a glyph
    // whose width reads as not-a-number makes every width after it compare as fitting.
    const IntrusivePtr<Font> oddFont =
        MakeFont({{' ', "2"}, {'.', "-1.5"}, {'a', "3.25"}, {'N', "-7"}, {'q', "nan"}, {'#', "1"}, {'{', "1"}});
    // No glyph at all, not even the space: everything is 0 wide.
    const IntrusivePtr<Font> emptyFont = MakeFont({});

    std::vector<std::string> texts = {
        "",
        "a",
        "Wide Waves",
        "#{!0xFF777777}grey game",
        "title #{clan12} and #{s_trap} icons",
        "#[!0x66000000]#[*0]centred",
        "open form #{!0xFF22FF22 never closed",
        "open directive #[@1 never closed",
        "closed } before #{ open",
        "#{}#{#{{}}",
        "##{{!}}#[[]]",
        "\xCF\xF0\xE8 \xCF\xF0\xE8\xE8 \xFF\xFF",
        std::string("zero\0byte", 9),
        "NNNNaaaaNNNNbbbb",
        "qaaaaaaa",
        "aaaaaaaq",
    };
    // Many more from the bytes that matter, drawn from a fixed sequence.
    const std::string alphabet = std::string("abcWZN #{}[]!0x.q", 17) + std::string("\xCF\xF0\xE8\xFF\0", 5);
    std::mt19937 draw(20240611u);
    for (int i = 0; i < 400; ++i)
    {
        std::string text;
        const size_t length = draw() % 40;
        for (size_t j = 0; j < length; ++j)
            text += alphabet[draw() % alphabet.size()];
        texts.push_back(text);
    }

    int compared = 0;
    for (const Font* font : {textFont.Get(), oddFont.Get(), emptyFont.Get()})
        for (const std::string& text : texts)
        {
            // Fields of no width, of less than nothing, around every beginning's width with and
            // without the ending, and wider than the text.
            std::vector<float> widths = {0.0f, -1.0f, 0.05f, 5.1f, 1000.0f};
            for (size_t length = 0; length <= text.size(); ++length)
            {
                const float head = font->GetTextWidth(text.substr(0, length));
                const float withEnding = head + font->GetTextWidth("...");
                widths.insert(widths.end(), {head, withEnding, withEnding - 0.01f, withEnding + 0.01f});
            }
            for (const float width : widths)
            {
                ASSERT_EQ(CutTextToWidth(*font, text, width), ReferenceCut(*font, text, width))
                    << "text \"" << text << "\" (" << text.size() << " bytes), width " << width;
                ++compared;
            }
        }
    EXPECT_GT(compared, 10000);
}

} // namespace
