#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"
#include "engine/core/Vector2.h"

#include <array>
#include <cstdint>
#include <string>

class Node;
class TextureRef;

/// One glyph's rectangle in its font's texture, in texture pixels.
class FontGlyph : public RefCountedObject
{
public:
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// A bitmap font: one texture and, for each of the 256 byte values of the current language's code
/// page, the glyph's rectangle in it. Read from an XML font file whose root is <font>.
class Font : public RefCountedObject
{
public:
    /// Defaults, then Load(fileName) (a failure is logged and leaves the defaults).
    explicit Font(const std::string& fileName);
    ~Font() override;

    /// Reads a font file: <texture> or <texturestage> (texture name), <material> (blend mode),
    /// <fonttype> (non-zero: no shadow) and <character> glyphs (id, x, y, width, height), in
    /// document order. False, with "Error loading font ..." logged, when the file is missing,
    /// malformed or its first element is not <font>.
    [[nodiscard]] bool Load(const std::string& fileName);

    /// The glyph of a byte value; null when the font has none.
    [[nodiscard]] const IntrusivePtr<FontGlyph>& GetGlyph(uint8_t character) const { return m_glyphs[character]; }
    /// The glyph's width, with the space glyph's for a byte without glyph; 0 when neither exists.
    [[nodiscard]] float GetCharWidth(uint8_t character) const;
    /// The height of the last glyph read.
    [[nodiscard]] float GetLineHeight() const { return m_lineHeight; }
    /// Null until the file names a texture.
    [[nodiscard]] const IntrusivePtr<TextureRef>& GetTexture() const { return m_texture; }
    [[nodiscard]] int GetBlendMode() const { return m_blendMode; }
    /// Non-zero: texts in this font never get shadow nodes.
    [[nodiscard]] int GetNoShadow() const { return m_noShadow; }

    /// The four corner colours (ARGB) glyphs take instead of the text colour while any is not 0.
    void SetColors(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4);
    [[nodiscard]] const std::array<uint32_t, 4>& GetColors() const { return m_colors; }

    /// Lays `text` out into new children of `target`, one glyph node per byte (one icon node per
    /// icon form), starting at (0, 0); a carriage return or line feed starts a new line one line
    /// height lower. With `markup` the inline forms in "#{" ... "}" change the colour ("!"), the
    /// corner colours ("!" with two to four numbers), the shadow ("~") and the pen x ("^"), or
    /// insert an icon by name. Bytes without glyph (and without space glyph) are skipped. Always true.
    bool BuildText(const std::string& text, const IntrusivePtr<Node>& target, uint32_t color, int shadowType,
                   uint32_t shadowColor, bool markup);
    /// Width and height of `text` laid out with mark-up, colour 0xFFFFFFFF and no shadow.
    [[nodiscard]] Vector2 MeasureText(const std::string& text);
    /// The sum of the glyph widths of every byte (no mark-up); 0 for an empty text.
    [[nodiscard]] float GetTextWidth(const std::string& text) const;
    /// A node drawing the byte's glyph (the space glyph for a byte without one) in `color`, or in the
    /// corner colours while any is set, with a shadow copy as its child unless `shadowType` is -1 or
    /// the font has no shadows. Null when neither the glyph nor the space glyph exists.
    [[nodiscard]] IntrusivePtr<Node> CreateGlyphNode(uint8_t character, uint32_t color, int shadowType,
                                                     uint32_t shadowColor) const;

private:
    int m_noShadow = 0;
    std::array<uint32_t, 4> m_colors{};
    float m_lineHeight = 0.0f;
    std::array<IntrusivePtr<FontGlyph>, 256> m_glyphs;
    IntrusivePtr<TextureRef> m_texture;
    int m_blendMode = 2;
};
