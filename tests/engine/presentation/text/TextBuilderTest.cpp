/*
 * Tests for Font::BuildText, which turns one line of text with inline "#{...}" forms into glyph
 * nodes, and for BuildTextNode, which splits text into lines with "#[...]" directives. Positions
 * are checked against the fixture's font 0, whose sizes follow from the expectations: 'A' and 'B'
 * are 6 wide, 'W' is 10 wide and a line is 10 high. Forms change the colour, corner colours,
 * shadow and pen, or insert icons, and anything that is not a valid form is drawn byte by byte.
 */
#include "engine/presentation/text/TextBuilder.h"

#include "engine/presentation/text/Font.h"
#include "tests/engine/presentation/GUIFixture.h"

#include <tuple>

namespace {

using testsupport::GUIFixture;

class TextBuilderTest : public GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        // Font 0 comes from the language manager the GUI fixture sets up. A new empty node
        // receives the glyphs.
        m_font = LanguageManager::Instance().GetFont(0);
        m_target = MakeIntrusive<Node>();
    }
    void TearDown() override
    {
        m_font.Reset();
        m_target.Reset();
        GUIFixture::TearDown();
    }

    // The call colour is 0xFF101010 and the shadow colour 0xFF000000. The children come back
    // sorted by position, so tests that build more than once give each build a fresh m_target to
    // avoid counting earlier glyphs.
    std::vector<IntrusivePtr<Node>> Build(const std::string& text, int shadowType = -1)
    {
        EXPECT_TRUE(m_font->BuildText(text, m_target, 0xFF101010u, shadowType, 0xFF000000u, true));
        return ChildrenByPosition(*m_target);
    }

    IntrusivePtr<Font> m_font;
    IntrusivePtr<Node> m_target;
};

TEST_F(TextBuilderTest, GlyphsSitSideBySideFromTheOriginInTheCallsColour)
{
    // With A at 6, W at 10 and B at 6, the pen stands at 0, 6 and 16. Each centre is the pen plus
    // half the glyph width.
    const std::vector<IntrusivePtr<Node>> glyphs = Build("AWB");
    ASSERT_EQ(glyphs.size(), 3u);
    // Anchored at their centres: x = pen + half width, y = half height.
    EXPECT_FLOAT_EQ(glyphs[0]->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(glyphs[1]->GetPosition().x, 6.0f + 5.0f);
    EXPECT_FLOAT_EQ(glyphs[2]->GetPosition().x, 16.0f + 3.0f);
    EXPECT_FLOAT_EQ(glyphs[0]->GetPosition().y, 5.0f);
    // Glyphs sit at depth -0.02 in front of their parent.
    EXPECT_FLOAT_EQ(glyphs[0]->GetPosition().z, -0.02f);
    EXPECT_TRUE(glyphs[0]->IsVivid());
    EXPECT_EQ(glyphs[0]->GetSpriteInfo().colors[2], 0xFF101010u);
    // In the fixture font, the texture x of 'W' equals its byte value, 87.
    EXPECT_FLOAT_EQ(glyphs[1]->GetSpriteInfo().textureOffsetX, static_cast<float>('W'));
    // 6 + 10 + 6 = 22, and an empty text measures 0.
    EXPECT_FLOAT_EQ(m_font->GetTextWidth("AWB"), 22.0f);
    EXPECT_FLOAT_EQ(m_font->GetTextWidth(""), 0.0f);
}

TEST_F(TextBuilderTest, ColourFormChangesTheGlyphColourUntilTheResetForm)
{
    // "#{!}" drops the form colour, so C returns to the call's colour.
    const std::vector<IntrusivePtr<Node>> glyphs = Build("#{!0xFF22FF22}AB#{!}C");
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0]->GetSpriteInfo().colors[0], 0xFF22FF22u);
    EXPECT_EQ(glyphs[1]->GetSpriteInfo().colors[0], 0xFF22FF22u);
    EXPECT_EQ(glyphs[2]->GetSpriteInfo().colors[0], 0xFF101010u);
    // A form draws nothing, so the second glyph follows the first directly.
    EXPECT_FLOAT_EQ(glyphs[1]->GetPosition().x, 9.0f);
}

TEST_F(TextBuilderTest, NegativeDecimalColourReadsAsItsThirtyTwoBitPattern)
{
    // -16711936 + 2^32 = 4278255360, which is 0xFF00FF00.
    const std::vector<IntrusivePtr<Node>> glyphs = Build("#{!-16711936}A");
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0]->GetSpriteInfo().colors[0], 0xFF00FF00u);
}

TEST_F(TextBuilderTest, CornerColourFormsColourEachCornerAndAreClearedAfterTheCall)
{
    // corner colours of the first glyph
    const std::vector<std::pair<std::string, std::array<uint32_t, 4>>> cases = {
        {"#{!0xFFFFFF00!0xFFFFFF00!0xFFFFFFFF!0xFFFFFFFF}AB", {0xFFFFFF00u, 0xFFFFFF00u, 0xFFFFFFFFu, 0xFFFFFFFFu}},
        // Unnamed corners repeat the last colour; numbers beyond four are ignored.
        {"#{!0xFF000001!0xFF000002}A", {0xFF000001u, 0xFF000002u, 0xFF000002u, 0xFF000002u}},
        {"#{!1!2!3!4!5!6}A", {1u, 2u, 3u, 4u}},
    };
    // Each case builds into a fresh node. After every call, the font's stored corner colours are
    // back to the zero array.
    for (const auto& [text, corners] : cases)
    {
        m_target = MakeIntrusive<Node>();
        const std::vector<IntrusivePtr<Node>> glyphs = Build(text);
        ASSERT_FALSE(glyphs.empty()) << text;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(glyphs[0]->GetSpriteInfo().colors[i], corners[i]) << text << " corner " << i;
        EXPECT_EQ(m_font->GetColors(), (std::array<uint32_t, 4>{})) << text;
    }
    m_target = MakeIntrusive<Node>();
    // A build after the corner cases uses the call colour again, so no corner colour leaks from
    // one call to the next.
    const std::vector<IntrusivePtr<Node>> later = Build("A");
    EXPECT_EQ(later[0]->GetSpriteInfo().colors[1], 0xFF101010u);
}

TEST_F(TextBuilderTest, ShadowFormsAddAndDropShadowCopies)
{
    // ~0, ~1 and ~2 select shadow types. A bare "~" returns D to the call's type -1, which means
    // no shadow.
    const std::vector<IntrusivePtr<Node>> glyphs = Build("#{~0}A#{~1}B#{~2}C#{~}D");
    ASSERT_EQ(glyphs.size(), 4u);
    const std::vector<Vector3> offsets = {{1.0f, 1.0f, 0.01f}, {-1.0f, 1.0f, 0.01f}, {0.0f, 0.0f, 0.01f}};
    for (size_t i = 0; i < 3; ++i)
    {
        const std::vector<IntrusivePtr<Node>> shadow = ChildrenByPosition(*glyphs[i]);
        ASSERT_EQ(shadow.size(), 1u) << i;
        // Each shadow is one child of its glyph, placed behind it at z 0.01, offset by (1,1) or
        // (-1,1), or centred for type 2.
        EXPECT_EQ(shadow[0]->GetPosition(), offsets[i]) << i;
        EXPECT_EQ(shadow[0]->GetSpriteInfo().colors[0], 0xFF000000u);
        EXPECT_TRUE(shadow[0]->IsVivid());
    }
    // Type 2's shadow is a centred copy enlarged to 1.1 times the glyph.
    EXPECT_FLOAT_EQ(ChildrenByPosition(*glyphs[2])[0]->GetScale().x, 1.1f);
    EXPECT_FALSE(glyphs[3]->GetChildren() && glyphs[3]->GetChildren()->size() > 0); // back to the call's -1
}

TEST_F(TextBuilderTest, PenFormMovesTheNextGlyphAndZeroMovesNothing)
{
    // B's centre at 53 is its half width 3 plus 50, so after "#{^50}" the pen stands at 50, not at
    // 6 + 50. "#{^0}" changes nothing, so C follows B at 56 + 3.
    const std::vector<IntrusivePtr<Node>> glyphs = Build("A#{^50}B#{^0}C");
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(glyphs[1]->GetPosition().x, 53.0f);
    EXPECT_FLOAT_EQ(glyphs[2]->GetPosition().x, 59.0f);
}

TEST_F(TextBuilderTest, IconFormsInsertIconsAndUnknownNamesAreDrawnLiterally)
{
    Write("icons.xml", "<icons><icon><name>coin</name><node><mesh><width>20</width><height>20</height></mesh></node>"
                       "</icon></icons>");
    ASSERT_TRUE(IconManager::Instance().LoadIconSet("icons.xml"));

    // The 20 by 20 icon is scaled to 10 and takes the pen slot of a 10-wide glyph: centre 6 + 5,
    // then B at 16 + 3.
    const std::vector<IntrusivePtr<Node>> withIcon = Build("A#{coin}B");
    ASSERT_EQ(withIcon.size(), 3u);
    // The icon is scaled to the line height (10) and centred on half of it.
    EXPECT_FLOAT_EQ(withIcon[1]->GetSpriteInfo().boundWidth, 10.0f);
    EXPECT_FLOAT_EQ(withIcon[1]->GetPosition().x, 6.0f + 5.0f);
    EXPECT_FLOAT_EQ(withIcon[1]->GetPosition().y, 5.0f);
    EXPECT_FLOAT_EQ(withIcon[2]->GetPosition().x, 16.0f + 3.0f);

    m_target = MakeIntrusive<Node>();
    // An unknown icon name logs an error, and all 7 bytes of "#{nope}" are drawn as glyphs.
    EXPECT_EQ(Build("#{nope}").size(), 7u);
    EXPECT_TRUE(Logged("Invalid Icon ID:nope"));
}

TEST_F(TextBuilderTest, ShortAndEmptyFormsAreDrawnLiterally)
{
    // A form with no closing brace and no body, or with an empty body, draws as one glyph per
    // byte.
    for (const std::string& text : {std::string("#{"), std::string("A#{"), std::string("#{}"), std::string("A#{B")})
    {
        m_target = MakeIntrusive<Node>();
        EXPECT_EQ(Build(text).size(), text.size()) << text;
    }
    // An unclosed form with a body takes the rest of the text.
    m_target = MakeIntrusive<Node>();
    // Once the body starts, the missing "}" makes the form swallow "BC", leaving only A.
    EXPECT_EQ(Build("A#{!0xFF0000FFBC").size(), 1u);
}

TEST_F(TextBuilderTest, LineBreaksRestartThePenAndCarriageReturnLineFeedAdvancesTwoLines)
{
    // "\r\n" counts as two line breaks: C restarts at pen 0 (centre 3) and sits on the third line,
    // at 2 * 10 + 5 = 25.
    const std::vector<IntrusivePtr<Node>> glyphs = Build("AB\r\nC");
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_FLOAT_EQ(glyphs[2]->GetPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(glyphs[2]->GetPosition().y, 25.0f);
    // The width is the widest line ("AB" is 12 against W at 10), and the height is two lines of
    // 10.
    EXPECT_EQ(m_font->MeasureText("AB\nW"), Vector2(12.0f, 20.0f));
}

TEST_F(TextBuilderTest, BytesWithoutGlyphUseTheSpaceOrAreSkippedWhenTheFontHasNoSpace)
{
    // Byte 1 has no glyph, so it is drawn with the space glyph, which is 4 wide.
    const std::vector<IntrusivePtr<Node>> withSpace = Build("A\x01" "B");
    ASSERT_EQ(withSpace.size(), 3u);
    EXPECT_FLOAT_EQ(withSpace[1]->GetSpriteInfo().width, 4.0f);

    // Font 2 has no space glyph, so both the space and byte 1 are skipped and only A and B remain.
    // CreateGlyphNode gives nothing for the space.
    const IntrusivePtr<Font> noSpace = LanguageManager::Instance().GetFont(2);
    IntrusivePtr<Node> target = MakeIntrusive<Node>();
    EXPECT_TRUE(noSpace->BuildText("A \x01" "B", target, 0xFFFFFFFFu, -1, 0, true));
    const std::vector<IntrusivePtr<Node>> glyphs = ChildrenByPosition(*target);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(glyphs[1]->GetPosition().x, 9.0f);
    EXPECT_FALSE(noSpace->CreateGlyphNode(' ', 0xFFFFFFFFu, -1, 0));
}

// ---- BuildTextNode ----

/// The line nodes and bars of a block, top to bottom.
std::vector<IntrusivePtr<Node>> Lines(const Node& block)
{
    return GUIFixture::ChildrenByPosition(block);
}

TEST_F(TextBuilderTest, BlockCentresALineWithinTheWidestLinePlusTwo)
{
    // The block is 42 wide: the widest line, 40, plus 2. "#[*0]" centres the 12-wide "AB": (42 -
    // 12) / 2 = 15. The second line is 10 lower.
    ASSERT_TRUE(BuildTextNode("WWWW\n#[*0]AB", m_target, 0, 0xFFFFFFFFu, -1, 0));
    const std::vector<IntrusivePtr<Node>> lines = Lines(*m_target);
    ASSERT_EQ(lines.size(), 2u);
    // Block width 40 + 2; the second line (12 wide, "#[*0]" removed) is centred on 21.
    EXPECT_FLOAT_EQ(lines[0]->GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(lines[1]->GetPosition().x, 15.0f);
    EXPECT_FLOAT_EQ(lines[1]->GetPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(lines[1]->GetPosition().z, -0.02f);
    EXPECT_EQ(ChildrenByPosition(*lines[1]).size(), 2u);
}

TEST_F(TextBuilderTest, BlockRightAlignsAndDrawsLineBarsOnlyWithAlpha)
{
    // "#[!colour]" draws a bar behind its line only when the colour has a nonzero alpha:
    // 0x66000000 gets a bar, while 0x00FF0000 has alpha 0 and gets none, so three nodes result.
    ASSERT_TRUE(BuildTextNode("#[!0x66000000]WWWW\n#[*2]#[!0x00FF0000]AB", m_target, 0, 0xFFFFFFFFu, -1, 0));
    const std::vector<IntrusivePtr<Node>> nodes = Lines(*m_target);
    ASSERT_EQ(nodes.size(), 3u); // one bar, two lines
    const auto bar = std::find_if(nodes.begin(), nodes.end(),
                                  [](const IntrusivePtr<Node>& n) { return n->GetPosition().z == -0.01f; });
    ASSERT_NE(bar, nodes.end());
    EXPECT_EQ((*bar)->GetSpriteInfo().colors[0], 0x66000000u);
    EXPECT_FLOAT_EQ((*bar)->GetSpriteInfo().width, 42.0f);
    EXPECT_FLOAT_EQ((*bar)->GetSpriteInfo().height, 10.0f);
    EXPECT_EQ((*bar)->GetPosition(), Vector3(0.0f, 0.0f, -0.01f));
    // The right-aligned line ends at the block width.
    const IntrusivePtr<Node>& second = nodes.back();
    // "#[*2]" right-aligns, so the 12-wide line starts at 42 - 12 = 30.
    EXPECT_FLOAT_EQ(second->GetPosition().x, 42.0f - 12.0f);
}

TEST_F(TextBuilderTest, BlockFontDirectiveFallsBackToFontZeroAndUnclosedDirectivesCutTheLine)
{
    // "#[@1]" uses font 1, whose B is 8 wide. "#[@7]" names no font and falls back to font 0,
    // where B is 6 wide. The unclosed "#[@1" ends the third line at "AB".
    ASSERT_TRUE(BuildTextNode("#[@1]AB\n#[@7]AB\nAB#[@1 CD", m_target, 0, 0xFFFFFFFFu, -1, 0));
    const std::vector<IntrusivePtr<Node>> lines = Lines(*m_target);
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<IntrusivePtr<Node>> wide = ChildrenByPosition(*lines[0]);
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_FLOAT_EQ(wide[1]->GetSpriteInfo().width, 8.0f);
    const std::vector<IntrusivePtr<Node>> fallback = ChildrenByPosition(*lines[1]);
    ASSERT_EQ(fallback.size(), 2u);
    EXPECT_FLOAT_EQ(fallback[1]->GetSpriteInfo().width, 6.0f);
    EXPECT_EQ(ChildrenByPosition(*lines[2]).size(), 2u);
}

TEST_F(TextBuilderTest, BlockMakesAnEmptyMiddleLineOfCarriageReturnLineFeedAndRefusesAnEmptyText)
{
    // In a block, "\r\n" produces an empty middle line, so B's line is the third, at y 20.
    ASSERT_TRUE(BuildTextNode("A\r\nB", m_target, 0, 0xFFFFFFFFu, -1, 0));
    const std::vector<IntrusivePtr<Node>> lines = Lines(*m_target);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[1]->GetPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(lines[2]->GetPosition().y, 20.0f);
    IntrusivePtr<Node> empty = MakeIntrusive<Node>();
    // Empty text is refused and adds no children to the target.
    EXPECT_FALSE(BuildTextNode("", empty, 0, 0xFFFFFFFFu, -1, 0));
    EXPECT_FALSE(empty->GetChildren() && empty->GetChildren()->size() > 0);
}

} // namespace
