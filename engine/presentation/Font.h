#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/RefCountedObject.h"

#include <array>
#include <cstdint>
#include <string>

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

private:
    int m_noShadow = 0;
    std::array<uint32_t, 4> m_colors{};
    float m_lineHeight = 0.0f;
    std::array<IntrusivePtr<FontGlyph>, 256> m_glyphs;
    IntrusivePtr<TextureRef> m_texture;
    int m_blendMode = 2;
};
