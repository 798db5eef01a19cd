/*
 * Checks how Font reads XML font files, and checks the fonts that a data generator writes under
 * the build directory against their PNG textures. FontTest writes numbered files into its test
 * folder, registers that folder as absolute so Font can open them by full name, and builds glyph
 * elements with Character. GeneratedFontTest loads each code page's fonts and reads the PNG header
 * directly, so that every glyph rectangle can be bounded by the real texture size.
 */
#include "engine/presentation/text/Font.h"

#include "engine/presentation/scene/TextureRef.h"
#include "platform/os/AbsoluteFolders.h"
#include "tests/engine/core/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class FontTest : public ::testing::Test
{
protected:
    // Registered so that Font can open files by their absolute test-folder path.
    void SetUp() override { platform::AddAbsoluteFolder(testsupport::TestFolder()); }

    // A font file in the test's folder, by absolute name.
    std::string WriteFont(const std::string& contents)
    {
        // m_files gives each file in one test a distinct name: font0.xml, font1.xml and so on.
        const std::string path = testsupport::TestFolder() + "/font" + std::to_string(m_files++) + ".xml";
        EXPECT_TRUE(testsupport::WriteTextFile(path, contents));
        return path;
    }

    testsupport::LogCapture m_log;
    int m_files = 0;
};

// An empty id leaves out the id element, while x and y are fixed at 3 and 4.5 in every glyph built
// here.
std::string Character(const std::string& id, int width, int height)
{
    return "<character>" + (id.empty() ? std::string() : "<id>" + id + "</id>") + "<x>3</x><y>4.5</y><width>" +
           std::to_string(width) + "</width><height>" + std::to_string(height) + "</height></character>";
}

TEST_F(FontTest, ReadsGlyphsAndSettingsInDocumentOrder)
{
    // Two texture names, an unknown element, two glyphs for id 65, one glyph without an id, ids
    // 300 and -1 that are out of range, and a space last.
    const std::string name = WriteFont("<font><texturestage>/a.png</texturestage><texture>/b.png</texture>"
                                       "<material>3</material><fonttype>1</fonttype><unknown>9</unknown>" +
                                       Character("65", 8, 14) + Character("65", 9, 15) + Character("", 5, 11) +
                                       Character("300", 4, 20) + Character("-1", 4, 21) + Character("32", 6, 13) +
                                       "</font>");
    Font font(name);
    ASSERT_TRUE(font.GetTexture());
    EXPECT_EQ(font.GetTexture()->GetName(), "/b.png"); // the later texture name wins
    // The material value becomes the blend mode and fonttype becomes the no-shadow flag.
    EXPECT_EQ(font.GetBlendMode(), 3);
    EXPECT_EQ(font.GetNoShadow(), 1);
    ASSERT_TRUE(font.GetGlyph('A'));
    EXPECT_FLOAT_EQ(font.GetGlyph('A')->width, 9.0f); // the later glyph of an id wins
    EXPECT_FLOAT_EQ(font.GetGlyph('A')->x, 3.0f);
    EXPECT_FLOAT_EQ(font.GetGlyph('A')->y, 4.5f);
    ASSERT_TRUE(font.GetGlyph(0)); // no id: byte 0
    EXPECT_FLOAT_EQ(font.GetGlyph(0)->width, 5.0f);
    EXPECT_FALSE(font.GetGlyph(255 & 300)); // out-of-range ids are dropped, not wrapped
    EXPECT_FALSE(font.GetGlyph(255));
    EXPECT_FLOAT_EQ(font.GetLineHeight(), 13.0f); // the last glyph's height
    EXPECT_FLOAT_EQ(font.GetCharWidth('A'), 9.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidth('z'), 6.0f); // missing: the space's width
}

TEST_F(FontTest, OutOfRangeGlyphsStillSetTheLineHeight)
{
    // Id 256 gives no glyph, but its height of 20, coming last, is still the line height.
    Font font(WriteFont("<font>" + Character("32", 6, 13) + Character("256", 4, 20) + "</font>"));
    EXPECT_FLOAT_EQ(font.GetLineHeight(), 20.0f);
}

TEST_F(FontTest, DefaultsWithoutSettings)
{
    Font font(WriteFont("<font/>"));
    EXPECT_FALSE(font.GetTexture());
    // Defaults: no texture, blend mode 2, shadow on, zero metrics and four zero colours.
    EXPECT_EQ(font.GetBlendMode(), 2);
    EXPECT_EQ(font.GetNoShadow(), 0);
    EXPECT_FLOAT_EQ(font.GetLineHeight(), 0.0f);
    EXPECT_FLOAT_EQ(font.GetCharWidth('A'), 0.0f);
    EXPECT_EQ(font.GetColors(), (std::array<uint32_t, 4>{0, 0, 0, 0}));
}

TEST_F(FontTest, WrongRootMissingOrBrokenFileLeavesAnEmptyFont)
{
    const std::string wrongRoot = WriteFont("<fonts>" + Character("65", 8, 14) + "</fonts>");
    const std::string broken = WriteFont("<font>" + Character("65", 8, 14));
    const std::string missing = testsupport::TestFolder() + "/nothing.xml";
    // A wrong root, an unclosed document and a missing file all log the same root-item error and
    // keep the defaults.
    for (const std::string& name : {wrongRoot, broken, missing})
    {
        Font font(name);
        EXPECT_TRUE(m_log.Contains("Error: Error loading font \"" + name + "\" - root item must be <font>")) << name;
        EXPECT_FALSE(font.GetGlyph('A')) << name;
        EXPECT_FALSE(font.GetTexture()) << name;
        EXPECT_EQ(font.GetBlendMode(), 2) << name;
    }
}

// The fonts the data generator renders into bin/data.

struct PngSize
{
    uint32_t width = 0;
    uint32_t height = 0;
};

// The image size from a PNG file's header chunk (big-endian, right after the signature).
PngSize ReadPngSize(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    // Byte 1 belongs to the PNG signature, and bytes 12 and 15 belong to the IHDR chunk type. A
    // mismatch or a short read returns 0 x 0, which the caller's check on width rejects.
    if (!file || header[1] != 'P' || header[12] != 'I' || header[15] != 'R')
        return {};
    // Assembles four bytes most significant first; for example 00 00 01 00 gives 256.
    auto be32 = [&](int at) {
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) |
               header[at + 3];
    };
    // IHDR stores the width at offset 16 and the height at 20.
    return {be32(16), be32(20)};
}

class GeneratedFontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* bin = std::getenv("TARVIK_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        m_data = std::string(bin) + "/data";
        // Registered so that the absolute data path built by Load can be opened.
        platform::AddAbsoluteFolder(bin);
    }

    [[nodiscard]] IntrusivePtr<Font> Load(int codePage, int index) const
    {
        // For example, code page 1251 and index 2 give data/font/1251/font2.xml.
        return MakeIntrusive<Font>(m_data + "/font/" + std::to_string(codePage) + "/font" + std::to_string(index) +
                                   ".xml");
    }

    std::string m_data;
};

TEST_F(GeneratedFontTest, EveryFontCoversItsCodePageInsideItsTexture)
{
    for (int codePage : {1252, 1251})
        for (int index = 1; index <= 5; ++index)
        {
            SCOPED_TRACE("code page " + std::to_string(codePage) + ", font" + std::to_string(index));
            IntrusivePtr<Font> font = Load(codePage, index);
            ASSERT_TRUE(font->GetTexture());
            const std::string texture = font->GetTexture()->GetName();
            // The texture name is relative to the data folder, so it is appended to m_data to read
            // the PNG.
            EXPECT_EQ(texture, "/font/" + std::to_string(codePage) + "/font" + std::to_string(index) + ".png");
            const PngSize size = ReadPngSize(m_data + texture);
            ASSERT_GT(size.width, 0u);
            EXPECT_GT(font->GetLineHeight(), 8.0f);

            ASSERT_TRUE(font->GetGlyph(' ')); // texts fall back to the space glyph
            // Control bytes 0 to 31 must have no glyph, and each printable byte from 33 to 126
            // must have one; the space is checked above.
            for (int byte = 0; byte < 32; ++byte)
                EXPECT_FALSE(font->GetGlyph(static_cast<uint8_t>(byte))) << byte;
            for (int byte = 33; byte < 127; ++byte)
                EXPECT_TRUE(font->GetGlyph(static_cast<uint8_t>(byte))) << byte;
            // Letters of the upper half: À in 1252, А and я in 1251.
            EXPECT_TRUE(font->GetGlyph(0xC0));
            EXPECT_TRUE(font->GetGlyph(0xFF));

            // Each glyph present must have a positive width and the line height as its height, and
            // must lie wholly inside the texture.
            for (int byte = 0; byte < 256; ++byte)
            {
                const IntrusivePtr<FontGlyph>& glyph = font->GetGlyph(static_cast<uint8_t>(byte));
                if (!glyph)
                    continue;
                EXPECT_GT(glyph->width, 0.0f) << byte;
                EXPECT_FLOAT_EQ(glyph->height, font->GetLineHeight()) << byte;
                EXPECT_GE(glyph->x, 0.0f) << byte;
                EXPECT_GE(glyph->y, 0.0f) << byte;
                EXPECT_LE(glyph->x + glyph->width, static_cast<float>(size.width)) << byte;
                EXPECT_LE(glyph->y + glyph->height, static_cast<float>(size.height)) << byte;
            }
        }
}

TEST_F(GeneratedFontTest, MetricsFollowTheFaces)
{
    // Index 1 is the body face, 3 the title face and 5 the small print, as the checks below use
    // them.
    IntrusivePtr<Font> body = Load(1252, 1);
    IntrusivePtr<Font> title = Load(1252, 3);
    IntrusivePtr<Font> mono = Load(1252, 5);
    // A proportional face: "W" is wider than "i"; the title font is larger than the body font.
    EXPECT_GT(body->GetCharWidth('W'), body->GetCharWidth('i'));
    EXPECT_GT(title->GetLineHeight(), body->GetLineHeight());
    EXPECT_GT(title->GetCharWidth('W'), body->GetCharWidth('W'));
    // The small print is monospaced and drawn without shadow.
    EXPECT_FLOAT_EQ(mono->GetCharWidth('W'), mono->GetCharWidth('i'));
    EXPECT_EQ(mono->GetNoShadow(), 1);
    EXPECT_EQ(body->GetNoShadow(), 0);
    // Bytes that Windows-1252 leaves undefined have no glyph.
    for (uint8_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_FALSE(body->GetGlyph(undefined)) << int{undefined};
    // Code page 1251 has no undefined byte there but 0x98.
    IntrusivePtr<Font> cyrillic = Load(1251, 1);
    EXPECT_FALSE(cyrillic->GetGlyph(0x98));
    EXPECT_TRUE(cyrillic->GetGlyph(0x81)); // Ѓ
}

} // namespace
