#pragma once

#include "engine/core/RefCountedObject.h"
#include "engine/presentation/resources/HgeRef.h"
#include "engine/presentation/scene/TextureRef.h"

#include <cstdint>
#include <string>

/// A texture made at run time whose pixels the program writes (the minimap, recoloured and copied
/// textures). Pixel work happens between BeginDraw and EndDraw on the locked rectangle; a pixel
/// (x, y) is given in texture coordinates and must lie inside that rectangle (no bounds check).
/// Holds its own reference to the graphics library, so its texture lives exactly as long as it.
class DynamicTexture : public RefCountedObject
{
public:
    /// An empty texture of the size asked for (the library may make it larger).
    DynamicTexture(int width, int height);
    /// A private, writable copy of the named image; without a texture when it cannot be loaded.
    explicit DynamicTexture(const std::string& textureName);
    ~DynamicTexture() override;

    /// Creates the texture; the sizes are recorded even when that fails.
    void Create(int width, int height);
    /// Locks the rectangle for writing (zero w/h mean the texture's width/height). Logged when the
    /// lock fails; the texture then stays idle.
    void BeginDraw(int x, int y, int w, int h);
    void EndDraw();
    void SetPixel(int x, int y, uint32_t argb) { m_pixels[Index(x, y)] = argb; }
    [[nodiscard]] uint32_t GetPixel(int x, int y) const { return m_pixels[Index(x, y)]; }
    /// The locked pixel (x, y), from which the pixels up to the locked rectangle's right edge follow
    /// one another: for writing whole rows. Unchecked, as SetPixel.
    [[nodiscard]] uint32_t* PixelAddress(int x, int y) { return &m_pixels[Index(x, y)]; }
    /// Sets every pixel of the rectangle (clipped to the locked one) to `argb`, without blending.
    void FillRect(uint32_t argb, int x, int y, int w, int h);
    /// Blends a rectangle of `source` into the locked region: mode 0 over, 2 tint, 1 both (over,
    /// then tint); other modes draw nothing.
    void PutTexture(TextureHandle source, int x, int y, int w, int h, int srcX, int srcY, int mode);
    /// ORs the red, green and blue bits of `argb` into every pixel (alpha untouched).
    void OrColor(uint32_t argb);

    [[nodiscard]] TextureHandle GetTexture() const { return m_texture; }
    [[nodiscard]] int GetWidth() const { return m_width; }
    [[nodiscard]] int GetHeight() const { return m_height; }
    [[nodiscard]] int GetTextureWidth() const { return m_textureWidth; }
    [[nodiscard]] int GetTextureHeight() const { return m_textureHeight; }
    [[nodiscard]] bool IsDrawing() const { return m_drawing; }

private:
    [[nodiscard]] int64_t Index(int x, int y) const
    {
        return static_cast<int64_t>(m_textureWidth) * y + x - m_lockOffset;
    }
    /// One pass of PutTexture's blending over the clipped rectangle.
    void Blend(const uint32_t* source, int sourcePitch, int x, int y, int w, int h, bool tint);

    HgeRef m_hge;
    TextureHandle m_texture = 0;
    int m_width = 0;
    int m_height = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    bool m_drawing = false;
    int m_lockX = 0;
    int m_lockY = 0;
    int m_lockWidth = 0;
    int m_lockHeight = 0;
    uint32_t* m_pixels = nullptr;
    int64_t m_lockOffset = 0;
};
