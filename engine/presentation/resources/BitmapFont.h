#pragma once

#include "engine/presentation/resources/Sprite.h"

#include <array>
#include <memory>
#include <string>

/// A font cut from one texture, described by a text file: the texture's file name (in the font
/// file's folder), the character height, then one width per character code (a negative value -n
/// skips n codes). Loads its texture itself and frees it with the last copy of the font.
class BitmapFont
{
public:
    /// A missing file, or a texture that cannot be loaded, leaves a font without pictures.
    explicit BitmapFont(const std::string& fileName);
    BitmapFont(const BitmapFont& other);
    BitmapFont& operator=(const BitmapFont& other);
    ~BitmapFont();

    /// Alignments of Render.
    static constexpr int kLeft = 0;
    static constexpr int kRight = 1;
    static constexpr int kCentre = 2;

    /// Draws the text from (x, y); a line feed starts the next line below with the same alignment.
    /// A code without picture draws the picture of "?" (or nothing when that has none either).
    void Render(float x, float y, const char* text, int align);
    /// printf-style, at most 255 characters, left aligned.
    void RenderFormatted(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    /// Width of the text up to its end or first line feed, scaled.
    [[nodiscard]] float GetTextWidth(const char* text) const;

    void SetColor(uint32_t color);
    void SetDepth(float z);
    void SetBlendMode(int blend);
    void SetScale(float scale) { m_scale = scale; }
    void SetRotation(float rotation) { m_rotation = rotation; }
    void SetLetterSpacing(float tracking) { m_tracking = tracking; }
    [[nodiscard]] uint32_t GetColor() const { return m_color; }
    [[nodiscard]] float GetDepth() const { return m_z; }
    [[nodiscard]] int GetBlendMode() const { return m_blend; }
    [[nodiscard]] float GetScale() const { return m_scale; }
    [[nodiscard]] float GetRotation() const { return m_rotation; }
    [[nodiscard]] float GetLetterSpacing() const { return m_tracking; }
    [[nodiscard]] float GetHeight() const { return m_height; }
    [[nodiscard]] HTEXTURE GetTexture() const { return m_texture ? *m_texture : 0; }
    /// The picture of a character code; null when it has none.
    [[nodiscard]] Sprite* GetSprite(unsigned char code) const { return m_letters[code].get(); }

private:
    /// The picture drawn for a code: its own, else that of "?", else null.
    [[nodiscard]] Sprite* PictureOf(unsigned char code) const;
    [[nodiscard]] float LineStart(float x, const char* line, int align) const;

    HGE* m_hge = nullptr;
    /// Shared by copies; the texture is freed with the last one.
    std::shared_ptr<HTEXTURE> m_texture;
    std::array<std::unique_ptr<Sprite>, 256> m_letters;
    float m_height = 0;
    float m_scale = 1.0f;
    float m_rotation = 0;
    float m_tracking = 0;
    uint32_t m_color = 0xFFFFFFFF;
    float m_z = 0.5f;
    int m_blend = BLEND_DEFAULT;
};
