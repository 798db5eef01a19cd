/*
 * Renders one FreeType face at a given pixel size into a 256-pixel-wide texture with a glyph for
 * each printable byte of a code page, then writes that texture as PNG along with an XML font file
 * that gives each glyph's cell. Each byte is first mapped through the code page to a Unicode
 * character, and the rendered coverage of that character is copied out before FreeType is shut
 * down. The glyphs are then placed left to right in rows of cells that are one advance wide and
 * one line high. They are drawn white with the coverage as alpha, and listed in byte order in the
 * XML.
 */
#include "tools/datagen/FontAtlas.h"

#include "platform/os/CodePage.h"
#include "tools/datagen/PngWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace datagen {

namespace {

// The texture width is fixed and only the height grows, to a power of two. kGap leaves one empty
// pixel between cells and along the top and left border.
constexpr int kAtlasWidth = 256;
constexpr int kGap = 1;

/// The code point of the first character of a UTF-8 text; 0 when there is none.
uint32_t FirstCodePoint(const std::string& utf8)
{
    if (utf8.empty())
        return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    if (s[0] < 0x80)
        return s[0];
    // The lead byte gives the count of continuation bytes, and masking it with 0x3F >> extra keeps
    // its payload bits. For example, C3 A9 gives extra 1 and (0xC3 & 0x1F) << 6 | (0xA9 & 0x3F) =
    // 0xE9. A truncated sequence stops at the end of the text.
    int extra = s[0] >= 0xF0 ? 3 : s[0] >= 0xE0 ? 2 : 1;
    uint32_t cp = s[0] & (0x3F >> extra);
    for (int i = 1; i <= extra && i < static_cast<int>(utf8.size()); ++i)
        cp = (cp << 6) | (s[i] & 0x3F);
    return cp;
}

/// The character a byte stands for in the code page; 0 for controls and undefined bytes.
uint32_t CharacterOfByte(int byte, uint32_t codePage)
{
    std::string utf8;
    int error = 0;
    // A failed conversion counts as no character, the same as a control byte.
    if (!platform::CodePageToUtf8(std::string(1, static_cast<char>(byte)), codePage, utf8, error))
        return 0;
    const uint32_t cp = FirstCodePoint(utf8);
    if (cp == '?' && byte != '?')
        return 0; // the code page leaves the byte undefined
    // DEL and the C0 and C1 control ranges are dropped, so only printable characters reach the
    // atlas.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
        return 0;
    return cp;
}

// One rendered glyph. id is the byte value, x and y are the top-left of its cell in the atlas, and
// width is its rounded advance. coverage is a packed copy of the bitmap, bitmapWidth bytes per
// row, and left and top are its bearing from the pen on the baseline.
struct Glyph
{
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    std::vector<uint8_t> coverage; ///< bitmap rows
    int bitmapWidth = 0;
    int bitmapRows = 0;
    int left = 0;
    int top = 0;
};

} // namespace

bool BuildFontAtlas(const FontSpec& spec, uint32_t codePage, const std::string& faceFolder,
                    const std::string& outFolder, const std::string& resourceFolder)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        std::cerr << "datagen: FreeType cannot start\n";
        return false;
    }
    FT_Face face = nullptr;
    const std::string facePath = faceFolder + "/" + spec.face;
    if (FT_New_Face(library, facePath.c_str(), 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(spec.pixelSize)) != 0)
    {
        std::cerr << "datagen: cannot open font face " << facePath << "\n";
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }

    // 26.6 fixed point; the line holds the whole ascent and descent.
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    // The descender is negative, and shifting it right rounds it down, so negating it gives the
    // depth rounded up. For example, -200 becomes 4 pixels, and with an ascender of 700 rounded up
    // to 11 the line is 15 high.
    const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));
    const int lineHeight = ascender + descender;

    std::vector<Glyph> glyphs;
    for (int byte = 0; byte < 256; ++byte)
    {
        const uint32_t character = CharacterOfByte(byte, codePage);
        // A skipped byte leaves no entry, so the XML lists only the bytes that got a glyph.
        if (character == 0 || FT_Get_Char_Index(face, character) == 0)
            continue;
        if (FT_Load_Char(face, character, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph glyph;
        glyph.id = byte;
        // The advance is rounded to the nearest pixel, so 450 in 26.6 becomes 7. It is at least 1,
        // so no cell has zero width.
        glyph.width = std::max(1, static_cast<int>((slot->advance.x + 32) >> 6));
        glyph.bitmapWidth = static_cast<int>(slot->bitmap.width);
        glyph.bitmapRows = static_cast<int>(slot->bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        for (int row = 0; row < glyph.bitmapRows; ++row)
        {
            // The bitmap's pitch can exceed its width, so rows are copied one at a time into a
            // packed buffer. This copy outlives the glyph slot, which the next FT_Load_Char
            // overwrites.
            const unsigned char* src = slot->bitmap.buffer + row * slot->bitmap.pitch;
            glyph.coverage.insert(glyph.coverage.end(), src, src + glyph.bitmapWidth);
        }
        glyphs.push_back(std::move(glyph));
    }
    // Nothing below touches FreeType, so both are released here and the early returns that follow
    // need no cleanup.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // Cells of advance x line height, row after row.
    int penX = kGap;
    int penY = kGap;
    for (Glyph& glyph : glyphs)
    {
        // A cell that would pass the right border starts a new row, one line height plus gap
        // lower.
        if (penX + glyph.width + kGap > kAtlasWidth)
        {
            penX = kGap;
            penY += lineHeight + kGap;
        }
        glyph.x = penX;
        glyph.y = penY;
        penX += glyph.width + kGap;
    }
    int atlasHeight = 1;
    // This finds the smallest power of two that covers the last row. For example, a line height of
    // 15 with the last row at penY 33 needs 49 pixels, which gives 64.
    while (atlasHeight < penY + lineHeight + kGap)
        atlasHeight *= 2;

    Image atlas(kAtlasWidth, atlasHeight);
    for (const Glyph& glyph : glyphs)
    {
        for (int row = 0; row < glyph.bitmapRows; ++row)
            for (int column = 0; column < glyph.bitmapWidth; ++column)
            {
                // Clipped to the glyph's own cell, so neighbours never bleed into each other.
                const int cellX = glyph.left + column;
                // The cell's top lies ascender pixels above the baseline, so bitmap_top, measured
                // up from the baseline, becomes ascender - top measured down from the cell's top.
                const int cellY = ascender - glyph.top + row;
                if (cellX < 0 || cellX >= glyph.width || cellY < 0 || cellY >= lineHeight)
                    continue;
                uint8_t* pixel = atlas.At(glyph.x + cellX, glyph.y + cellY);
                // The colour is always white and only the alpha carries the glyph's shape.
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = glyph.coverage[static_cast<size_t>(row * glyph.bitmapWidth + column)];
            }
    }

    const std::string pngPath = outFolder + "/" + spec.name + ".png";
    if (!WritePng(pngPath, atlas))
    {
        std::cerr << "datagen: cannot write " << pngPath << "\n";
        return false;
    }

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- Generated from " << spec.face << " at " << spec.pixelSize << " pixels for code page " << codePage
        << ". -->\n<font>\n"
        << "  <texture>" << resourceFolder << spec.name << ".png</texture>\n"
        << "  <material>" << spec.material << "</material>\n"
        << "  <fonttype>" << spec.fontType << "</fonttype>\n";
    // Every character gets the same height, the line height, and ids follow ascending byte order
    // because the glyphs were collected that way.
    for (const Glyph& glyph : glyphs)
        xml << "  <character><id>" << glyph.id << "</id><x>" << glyph.x << "</x><y>" << glyph.y << "</y><width>"
            << glyph.width << "</width><height>" << lineHeight << "</height></character>\n";
    xml << "</font>\n";

    const std::string xmlPath = outFolder + "/" + spec.name + ".xml";
    std::ofstream file(xmlPath, std::ios::binary | std::ios::trunc);
    file << xml.str();
    // The stream is checked only after writing, which catches both a failed open and a failed
    // write.
    if (!file)
    {
        std::cerr << "datagen: cannot write " << xmlPath << "\n";
        return false;
    }
    return true;
}

} // namespace datagen
