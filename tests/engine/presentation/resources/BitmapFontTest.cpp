/*
 * Checks a bitmap font read from a text file. The file holds a texture name, then a glyph height,
 * then one width per code starting at 0, where a negative number skips that many codes. Glyphs are
 * cut from a 32×64 solid DDS texture left to right, and one that would pass the right edge starts
 * a new row one glyph height down. The tests also cover the end of the 256-code table, text width
 * and alignment, the fallback to "?", setters, missing files and texture lifetime across copies.
 * SetUp adds the test folder as an absolute folder and writes the texture beside the font file.
 */
#include "engine/presentation/resources/BitmapFont.h"

#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/presentation/TextureFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class BitmapFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::AddAbsoluteFolder(testsupport::TestFolder());
        hge = hgeCreate(HGE_VERSION);
        folder = testsupport::TestFolder() + "/fonts";
        ASSERT_TRUE(presentationtest::WriteSolidDds(folder + "/glyphs.dds", 32, 64, 0xFFFFFFFF));
    }
    void TearDown() override
    {
        hge->Release();
        platform::ClearAddedAbsoluteFolders();
    }

    std::string WriteFont(const std::string& body)
    {
        const std::string path = folder + "/font.txt";
        EXPECT_TRUE(testsupport::WriteTextFile(path, body));
        return path;
    }

    // Reads back the sprite's source rectangle in texture pixels. The ASSERT ends only this
    // helper, so a null sprite adds one failure and the caller goes on.
    static void ExpectRect(const Sprite* sprite, float x, float y, float w, float h)
    {
        ASSERT_NE(sprite, nullptr);
        float sx, sy, sw, sh;
        sprite->GetSourceRect(sx, sy, sw, sh);
        EXPECT_FLOAT_EQ(sx, x);
        EXPECT_FLOAT_EQ(sy, y);
        EXPECT_FLOAT_EQ(sw, w);
        EXPECT_FLOAT_EQ(sh, h);
    }

    HGE* hge = nullptr;
    std::string folder;
};

TEST_F(BitmapFontTest, WidthsSkipsAndRows)
{
    // Newlines and tabs separate numbers just like spaces. Code 0 gets width 10, "-3" moves from
    // code 1 to code 4, and codes 4, 5 and 6 get widths 12, 12 and 4.
    BitmapFont font(WriteFont("glyphs.dds\n16\n10 -3 12\n\t12 4"));
    EXPECT_NE(font.GetTexture(), 0u);
    EXPECT_FLOAT_EQ(font.GetHeight(), 16);
    ExpectRect(font.GetSprite(0), 0, 0, 10, 16);
    EXPECT_EQ(font.GetSprite(1), nullptr);
    EXPECT_EQ(font.GetSprite(3), nullptr);
    ExpectRect(font.GetSprite(4), 10, 0, 12, 16);
    ExpectRect(font.GetSprite(5), 0, 16, 12, 16); // 22 + 12 passes the 32-pixel texture: next row
    ExpectRect(font.GetSprite(6), 12, 16, 4, 16);
    EXPECT_EQ(font.GetSprite(7), nullptr);
}

TEST_F(BitmapFontTest, SkipsPastTheLastCodeEndTheTable)
{
    // "-250" moves to code 250, and the six widths fill codes 250 to 255. The "-9" and the widths
    // after it lie past the table and add nothing.
    BitmapFont font(WriteFont("glyphs.dds 4 -250 1 1 1 1 1 1 -9 2 2 2"));
    for (int code = 250; code < 256; ++code)
        EXPECT_NE(font.GetSprite(static_cast<unsigned char>(code)), nullptr) << code;
    EXPECT_EQ(font.GetSprite(249), nullptr);
    EXPECT_EQ(font.GetSprite(0), nullptr);

    std::string widths = "glyphs.dds 4";
    for (int i = 0; i < 300; ++i)
        widths += " 1";
    // The widths past code 255 are dropped, and the last code still gets its picture.
    BitmapFont many(WriteFont(widths)); // more widths than codes
    EXPECT_NE(many.GetSprite(255), nullptr);
}

// A width that skips past the end of the 256-code table ends it, however large: a huge negative
// number neither overflows the code count nor reaches outside the table.
TEST_F(BitmapFontTest, SkipsOfAnySizeStayInsideTheTable)
{
    for (const char* skip : {"-9223372036854775808", "-99999999999999999999", "-4294967296", "-257"})
    {
        SCOPED_TRACE(skip);
        BitmapFont font(WriteFont(std::string("glyphs.dds 4 3 ") + skip + " 5 6"));
        // Code 0 keeps width 3 at (0, 0), four pixels high, and the 5 and 6 after the skip land
        // nowhere.
        ExpectRect(font.GetSprite(0), 0, 0, 3, 4);
        for (int code = 1; code < 256; ++code)
            EXPECT_EQ(font.GetSprite(static_cast<unsigned char>(code)), nullptr) << code;
    }
}

TEST_F(BitmapFontTest, TextWidthStopsAtTheLineFeed)
{
    // "-65" places A, B and C at widths 8, 6 and 5. Only "AB" before the line feed counts, so the
    // width is 14.
    BitmapFont font(WriteFont("glyphs.dds 16 -65 8 6 5"));
    EXPECT_FLOAT_EQ(font.GetTextWidth("AB\nCCC"), 14);
    font.SetLetterSpacing(1);
    font.SetScale(2);
    // Each glyph counts (width + spacing) × scale: A gives (8 + 1) × 2 = 18 and B gives (6 + 1) ×
    // 2 = 14, for 32.
    EXPECT_FLOAT_EQ(font.GetTextWidth("AB\nCCC"), 32);
    EXPECT_FLOAT_EQ(font.GetTextWidth("A?"), 18); // no "?" picture: takes no room
    EXPECT_FLOAT_EQ(font.GetTextWidth(""), 0);
}

TEST_F(BitmapFontTest, MissingCodesDrawTheQuestionMark)
{
    std::string widths = "glyphs.dds 16 -63 7 -1 8"; // "?" = 63 width 7, "A" = 65 width 8
    BitmapFont font(WriteFont(widths));
    // "z" has no glyph and takes the width of "?", so 8 + 7 = 15.
    EXPECT_FLOAT_EQ(font.GetTextWidth("Az"), 15);
    font.Render(0, 0, "z", BitmapFont::kLeft);
    // Rendering "z" moves the "?" sprite, whose right edge then sits at 0 + 7.
    EXPECT_FLOAT_EQ(font.GetSprite('?')->GetQuad().v[1].x, 7);
}

TEST_F(BitmapFontTest, RenderAlignsEachLine)
{
    BitmapFont font(WriteFont("glyphs.dds 16 -65 8 6 5"));
    // Right alignment puts each line's end at x 100: "AB" is 14 wide, so A starts at 86 and B at
    // 94, and "C" at 100 − 5 = 95. The second line moves down by the height of 16, to y 26.
    font.Render(100, 10, "AB\nC", BitmapFont::kRight);
    EXPECT_FLOAT_EQ(font.GetSprite('A')->GetQuad().v[0].x, 86);
    EXPECT_FLOAT_EQ(font.GetSprite('B')->GetQuad().v[0].x, 94);
    EXPECT_FLOAT_EQ(font.GetSprite('C')->GetQuad().v[0].x, 95);
    EXPECT_FLOAT_EQ(font.GetSprite('C')->GetQuad().v[0].y, 26);
    font.Render(100, 10, "AB", BitmapFont::kCentre);
    // Centred: 100 − 14 / 2 = 93.
    EXPECT_FLOAT_EQ(font.GetSprite('A')->GetQuad().v[0].x, 93);
    font.RenderFormatted(5, 6, "%c", 'B');
    EXPECT_FLOAT_EQ(font.GetSprite('B')->GetQuad().v[0].x, 5);
    font.RenderFormatted(0, 0, "%0300d", 1); // cut at 255 characters
}

TEST_F(BitmapFontTest, SettersReachEveryPicture)
{
    // Codes 0 and 1 both get width 4, so each setter can be checked on two glyphs.
    BitmapFont font(WriteFont("glyphs.dds 16 4 4"));
    font.SetColor(0x80FF0000);
    font.SetDepth(0.25f);
    font.SetBlendMode(3);
    for (int code = 0; code < 2; ++code) {
        EXPECT_EQ(font.GetSprite(static_cast<unsigned char>(code))->GetColor(3), 0x80FF0000u);
        EXPECT_FLOAT_EQ(font.GetSprite(static_cast<unsigned char>(code))->GetDepth(2), 0.25f);
        EXPECT_EQ(font.GetSprite(static_cast<unsigned char>(code))->GetBlendMode(), 3);
    }
}

TEST_F(BitmapFontTest, MissingFileOrTextureLeavesNoPictures)
{
    BitmapFont noFile(folder + "/none.txt");
    EXPECT_EQ(noFile.GetTexture(), 0u);
    EXPECT_EQ(noFile.GetSprite(0), nullptr);
    EXPECT_FLOAT_EQ(noFile.GetTextWidth("abc"), 0);
    // Rendering with no pictures is expected to draw nothing and not fail.
    noFile.Render(0, 0, "abc", BitmapFont::kLeft);

    // The font file is read, but its texture cannot be loaded, so no glyph is made.
    BitmapFont noTexture(WriteFont("missing.dds 16 10 10"));
    EXPECT_EQ(noTexture.GetTexture(), 0u);
    EXPECT_EQ(noTexture.GetSprite(0), nullptr);
}

TEST_F(BitmapFontTest, CopiesKeepTheTextureAlive)
{
    auto font = std::make_unique<BitmapFont>(WriteFont("glyphs.dds 16 10 12"));
    const HTEXTURE texture = font->GetTexture();
    // The copy has sprites of its own but shares the texture. After the original is destroyed the
    // texture still reports its width of 32.
    BitmapFont copy(*font);
    EXPECT_NE(copy.GetSprite(1), font->GetSprite(1)); // pictures of its own
    font.reset();
    EXPECT_EQ(hge->Texture_GetWidth(texture), 32);
    ExpectRect(copy.GetSprite(1), 10, 0, 12, 16);
}

TEST_F(BitmapFontTest, TheLastCopyFreesTheTexture)
{
    HTEXTURE texture = 0;
    {
        BitmapFont font(WriteFont("glyphs.dds 16 10"));
        texture = font.GetTexture();
        BitmapFont other(WriteFont("glyphs.dds 16 5"));
        // After the assignment both fonts hold the first font's texture. Once both leave scope, a
        // width of 0 shows that the texture was freed.
        other = font;
    }
    EXPECT_EQ(hge->Texture_GetWidth(texture), 0);
}

} // namespace
