#pragma once

#include "engine/core/SmallObjectPool.h"
#include "engine/presentation/resources/Rect.h"
#include "platform/hge/hge.h"

#include <cstdint>

/// A drawable textured quadrangle: a rectangle of a texture, four corner colours and depths, a
/// blend mode, a hot spot (the point placed at the drawing position) and mirroring. Draws through
/// the graphics layer's quad call. Does not own its texture.
class Sprite : public PooledObject
{
public:
    /// The rectangle (x, y, w, h) of `texture` in pixels; a null texture counts as 1 x 1.
    Sprite(HTEXTURE texture, float x, float y, float w, float h);
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite& other);
    virtual ~Sprite();

    /// The hot spot at (x, y), unscaled.
    void Render(float x, float y);
    /// Scaled about the hot spot, then rotated (radians), then placed at (x, y). A vscale of
    /// exactly 0 means vscale = hscale.
    void RenderTransformed(float x, float y, float rotation, float hscale, float vscale = 0.0f);
    /// The rectangle from (x1, y1) to (x2, y2).
    void RenderStretched(float x1, float y1, float x2, float y2);
    /// The four corners as given, in vertex order (top-left, top-right, bottom-right, bottom-left).
    void RenderCorners(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);

    /// The bounds RenderTransformed would cover; here a vscale of 0 stays 0.
    Rect& GetTransformedBounds(float x, float y, float rotation, float hscale, float vscale, Rect& out) const;

    /// Keeps the same pixel rectangle shown on a texture of another size.
    void SetTexture(HTEXTURE texture);
    [[nodiscard]] HTEXTURE GetTexture() const { return m_quad.tex; }
    void SetSourceRect(float x, float y, float w, float h);
    void GetSourceRect(float& x, float& y, float& w, float& h) const;
    /// Corner 0..3, or all four for -1.
    void SetColor(uint32_t color, int corner = -1);
    void SetDepth(float z, int corner = -1);
    [[nodiscard]] uint32_t GetColor(int corner = 0) const;
    [[nodiscard]] float GetDepth(int corner = 0) const;
    void SetBlendMode(int blend) { m_quad.blend = blend; }
    [[nodiscard]] int GetBlendMode() const { return m_quad.blend; }
    void SetHotSpot(float x, float y);
    void GetHotSpot(float& x, float& y) const;
    /// Mirrors the texture horizontally and/or vertically; the hot spot stays.
    void SetMirror(bool x, bool y);
    void GetMirror(bool& x, bool& y) const;
    [[nodiscard]] float GetWidth() const { return m_width; }
    [[nodiscard]] float GetHeight() const { return m_height; }
    /// The quad as it was last drawn (positions) with its current texture coordinates.
    [[nodiscard]] const hgeQuad& GetQuad() const { return m_quad; }

protected:
    /// Sets the texture coordinates to the pixel rectangle, then re-applies the current mirroring.
    void SetTextureCoordinates(float x, float y, float w, float h);
    /// Hands the quad to the graphics layer unless drawing is switched off.
    void Draw();

    HGE* m_hge = nullptr;
    hgeQuad m_quad{};
    float m_textureX = 0;
    float m_textureY = 0;
    float m_width = 0;
    float m_height = 0;
    float m_textureWidth = 1;
    float m_textureHeight = 1;
    float m_originX = 0;
    float m_originY = 0;
    bool m_mirrorX = false;
    bool m_mirrorY = false;
    /// False while there is nothing to show (an animation without frames).
    bool m_drawable = true;
};
