/*
 * Reads a bitmap font's XML into the font's texture, blend mode, shadow switch and a 256-entry
 * glyph table indexed by byte value, and answers width queries from that table. Load walks the
 * <font> element's children once in document order, so later elements override earlier ones, and
 * ReadGlyph turns each <character> into a glyph plus its byte id.
 */
#include "engine/presentation/text/Font.h"

#include "engine/core/Log.h"
#include "engine/core/StringConversions.h"
#include "engine/core/XMLElement.h"
#include "engine/core/XMLLoader.h"
#include "engine/presentation/scene/TextureRef.h"

namespace {

// Byte value of the space character; its glyph stands in for bytes the font has no glyph for.
constexpr uint8_t kSpace = 32;

IntrusivePtr<FontGlyph> ReadGlyph(const XMLElement& element, int& id)
{
    IntrusivePtr<FontGlyph> glyph = MakeIntrusive<FontGlyph>();
    // A <character> without an <id> keeps id 0 and so lands in slot 0.
    id = 0;
    for (const XMLElement::Child& child : element.GetChildren())
    {
        const std::string& text = child.element->GetText();
        if (child.name == "id")
            id = StringToInt(text);
        else if (child.name == "x")
            glyph->x = StringToFloat(text);
        else if (child.name == "y")
            glyph->y = StringToFloat(text);
        else if (child.name == "width")
            glyph->width = StringToFloat(text);
        else if (child.name == "height")
            glyph->height = StringToFloat(text);
    }
    return glyph;
}

} // namespace

Font::Font(const std::string& fileName)
{
    // A font that fails to load stays usable without glyphs; the loader has logged why.
    (void)Load(fileName);
    SetColors(0, 0, 0, 0);
}

Font::~Font() = default;

bool Font::Load(const std::string& fileName)
{
    IntrusivePtr<XMLLoader> loader = MakeIntrusive<XMLLoader>(fileName);
    IntrusivePtr<XMLElement> root = loader->Execute(true, false, 0);
    IntrusivePtr<XMLElement> font;
    // Only the document's first element is checked; any later top-level element is ignored.
    if (root && !root->GetChildren().empty() && root->GetChildren().front().name == "font")
        font = root->GetChildren().front().element;
    if (!font)
    {
        *GetLog() << LogLevel::Error << "Error loading font \"" << fileName << "\" - root item must be <font>"
                  << LogEnd();
        return false;
    }

    for (const XMLElement::Child& child : font->GetChildren())
    {
        const std::string& text = child.element->GetText();
        // Each texture element makes a new texture reference, so the last one in the file is kept.
        if (child.name == "texture" || child.name == "texturestage")
            m_texture = MakeIntrusive<TextureRef>(text);
        else if (child.name == "material")
            m_blendMode = StringToInt(text);
        else if (child.name == "fonttype")
            m_noShadow = StringToInt(text);
        else if (child.name == "character")
        {
            int id = 0;
            IntrusivePtr<FontGlyph> glyph = ReadGlyph(*child.element, id);
            // Ids outside 0 to 255 are dropped, and a repeated id replaces the earlier glyph.
            if (id >= 0 && id <= 255)
                m_glyphs[static_cast<size_t>(id)] = glyph;
            // This is taken from every <character>, dropped ones included, so the last one in the
            // file sets the line height.
            m_lineHeight = glyph->height;
        }
    }
    return true;
}

float Font::GetCharWidth(uint8_t character) const
{
    // For a byte with no glyph the space glyph's width is used, and with no space glyph either the
    // width is 0.
    const IntrusivePtr<FontGlyph>& glyph = m_glyphs[character] ? m_glyphs[character] : m_glyphs[kSpace];
    return glyph ? glyph->width : 0.0f;
}

void Font::SetColors(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4)
{
    m_colors = {c1, c2, c3, c4};
}
