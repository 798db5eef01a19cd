/*
 * Manages a texture created at run time whose pixels are written while a rectangle of it is
 * locked. BeginDraw locks a region and records its origin, so that Index turns texture coordinates
 * into offsets from the locked pointer; EndDraw unlocks it, and every pixel operation needs a lock
 * in between. PutTexture locks a second, source texture for reading, clips the rectangle and runs
 * Blend once or twice with the file-local Over and Tint per-pixel formulas. OrColor locks the
 * whole texture by itself when no lock is held.
 */
#include "engine/presentation/scene/DynamicTexture.h"

#include "engine/core/Log.h"
#include "engine/presentation/resources/HgeRef.h"

#include <algorithm>

namespace {

// The byte at the given bit shift: 24 gives alpha, 16 red, 8 green and 0 blue.
[[nodiscard]] int Channel(uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFFu);
}

/// Source over destination, with the alpha the engine has always computed.
[[nodiscard]] uint32_t Over(uint32_t source, uint32_t destination)
{
    const int a = Channel(source, 24);
    // With a source alpha of 128 over a destination alpha of 255: (255*127 + 128*128) >> 8 = 48769
    // >> 8 = 190.
    uint32_t result = static_cast<uint32_t>((Channel(destination, 24) * (255 - a) + a * a) >> 8) << 24;
    // Blue, green and red are a weighted mix; for example, source red 255 at alpha 128 over red 0
    // gives (255*128 + 0) >> 8 = 127.
    for (int shift = 0; shift <= 16; shift += 8)
        result |= static_cast<uint32_t>((Channel(source, shift) * a + Channel(destination, shift) * (255 - a)) >> 8)
                  << shift;
    return result;
}

/// Moves the destination colour towards the source by the source's alpha; alpha stays.
[[nodiscard]] uint32_t Tint(uint32_t source, uint32_t destination)
{
    const int a = Channel(source, 24);
    // Keeps the destination's alpha byte; only the colour channels change.
    uint32_t result = destination & 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8)
    {
        const int d = Channel(destination, shift);
        // Arithmetic shift: floor also for a negative difference, so the result stays between both.
        const int value = d + (((Channel(source, shift) - d) * a) >> 8);
        result |= static_cast<uint32_t>(value) << shift;
    }
    return result;
}

} // namespace

DynamicTexture::DynamicTexture(int width, int height)
{
    Create(width, height);
}

DynamicTexture::DynamicTexture(const std::string& textureName)
{
    // A failed load leaves m_texture at 0, so later draw calls log errors and the destructor does
    // nothing.
    const TextureHandle loaded = TextureRef(textureName).GetHandle();
    if (!loaded)
    {
        *GetLog() << LogLevel::Error << "Failed to open texture \"" << textureName << "\" in DynamicTexture constructor" << LogEnd();
        return;
    }
    // The copy uses the image's size; Create may still give a larger texture.
    Create(TextureRef::GetImageWidth(loaded), TextureRef::GetImageHeight(loaded));
    // Zero width and height lock the whole texture.
    BeginDraw(0, 0, 0, 0);
    // Mode 0 blends the loaded image over the new texture, starting at the corner.
    PutTexture(loaded, 0, 0, 0, 0, 0, 0, 0);
    EndDraw();
}

DynamicTexture::~DynamicTexture()
{
    if (!m_texture)
        return;
    // A texture still locked when its owner dies is unlocked before it is freed.
    if (m_drawing)
        m_hge->Texture_Unlock(m_texture);
    m_hge->Texture_Free(m_texture);
}

void DynamicTexture::Create(int width, int height)
{
    m_texture = m_hge->Texture_Create(width, height);
    if (!m_texture)
        *GetLog() << LogLevel::Error << "Failed to create dynamic texture of size " << width << ":" << height << LogEnd();
    m_width = width;
    m_height = height;
    // Reads the real texture size from the handle: the library may round the size up, and Index's
    // row pitch uses that value.
    m_textureWidth = TextureRef::GetTextureWidth(m_texture);
    m_textureHeight = TextureRef::GetTextureHeight(m_texture);
}

void DynamicTexture::BeginDraw(int x, int y, int w, int h)
{
    if (w == 0)
        w = m_textureWidth;
    if (h == 0)
        h = m_textureHeight;
    m_lockX = x;
    m_lockY = y;
    m_lockWidth = w;
    m_lockHeight = h;
    uint32_t* pixels = nullptr;
    // A second BeginDraw while already drawing does not lock again; it falls through to the error
    // log.
    if (m_texture && !m_drawing)
    {
            pixels = reinterpret_cast<uint32_t*>(m_hge->Texture_Lock(m_texture, false, x, y, w, h));
    }
    if (!pixels)
    {
        *GetLog() << LogLevel::Error << "Error locking DynamicTexture region (" << x << ", " << y << ", " << w << ", " << h << ")"
                   << LogEnd();
        return;
    }
    m_pixels = pixels;
    // The locked pointer addresses (x, y), so Index subtracts this offset; for example, with width
    // 256 and a lock at (10, 20) the offset is 5130, and pixel (12, 21) maps to 258, one row plus
    // 2.
    m_lockOffset = static_cast<int64_t>(m_textureWidth) * y + x;
    m_drawing = true;
}

void DynamicTexture::EndDraw()
{
    if (!m_drawing)
    {
        *GetLog() << LogLevel::Error << "You must call DynamicTexture::BeginDraw before DynamicTexture::EndDraw." << LogEnd();
        return;
    }
    m_hge->Texture_Unlock(m_texture);
    m_drawing = false;
    m_pixels = nullptr;
}

void DynamicTexture::FillRect(uint32_t argb, int x, int y, int w, int h)
{
    if (!m_drawing)
        return;
    // As in BeginDraw, zero means the full texture size, which the clipping below then trims to
    // the lock.
    if (w == 0)
        w = m_textureWidth;
    if (h == 0)
        h = m_textureHeight;
    const int left = std::max(x, m_lockX);
    const int top = std::max(y, m_lockY);
    const int right = std::min(x + w, m_lockX + m_lockWidth);
    const int bottom = std::min(y + h, m_lockY + m_lockHeight);
    // An empty or inverted rectangle does nothing; if only the height is empty, the row loop does
    // not run.
    if (left >= right)
        return;
    for (int j = top; j < bottom; ++j)
        std::fill_n(PixelAddress(left, j), right - left, argb);
}

void DynamicTexture::PutTexture(TextureHandle source, int x, int y, int w, int h, int srcX, int srcY, int mode)
{
    if (!source)
    {
        *GetLog() << LogLevel::Error << "DynamicTexture::PutTexture - failed to get texture handle" << LogEnd();
        return;
    }
    if (!m_drawing)
    {
        *GetLog() << LogLevel::Error << "DynamicTexture::PutTexture - you must call BeginDraw first" << LogEnd();
        return;
    }
    int sourceWidth = TextureRef::GetImageWidth(source);
    int sourceHeight = TextureRef::GetImageHeight(source);
    // Falls back to the texture size when the image size is reported as 0.
    if (sourceWidth == 0)
        sourceWidth = TextureRef::GetTextureWidth(source);
    if (sourceHeight == 0)
        sourceHeight = TextureRef::GetTextureHeight(source);
    if (w == 0)
        w = sourceWidth;
    if (h == 0)
        h = sourceHeight;
    // Limits the copy to what the source has to the right of, and below, the source origin.
    w = std::min(w, sourceWidth - srcX);
    h = std::min(h, sourceHeight - srcY);
    // Clamps the target to the locked rectangle, then shortens the width and height so they do not
    // run past its far edges.
    x = std::max(x, m_lockX);
    y = std::max(y, m_lockY);
    w = std::min(w, m_lockX + m_lockWidth - x);
    h = std::min(h, m_lockY + m_lockHeight - y);
    // Rectangles clipped to nothing, negative source origins and unknown modes all return before
    // the source is locked.
    if (w <= 0 || h <= 0 || srcX < 0 || srcY < 0 || (mode != 0 && mode != 1 && mode != 2))
        return;

    const auto* pixels = reinterpret_cast<const uint32_t*>(m_hge->Texture_Lock(source, true, srcX, srcY, w, h));
    if (!pixels)
    {
        *GetLog() << LogLevel::Error << "DynamicTexture::PutTexture - failed to lock source texture" << LogEnd();
        return;
    }
    // The source is read with its texture width as row pitch, which can differ from its image
    // width.
    const int pitch = TextureRef::GetTextureWidth(source);
    if (mode == 0 || mode == 1)
        Blend(pixels, pitch, x, y, w, h, false);
    // In mode 1 the tint pass reads the pixels that the over pass has just written.
    if (mode == 2 || mode == 1)
        Blend(pixels, pitch, x, y, w, h, true);
    m_hge->Texture_Unlock(source);
}

void DynamicTexture::Blend(const uint32_t* source, int sourcePitch, int x, int y, int w, int h, bool tint)
{
    // Row by row, so both pictures are read in memory order; each pixel depends on its own two only.
    for (int j = y; j < y + h; ++j)
    {
        // The source pointer starts at the locked source corner, so row j - y is that many pitches
        // further on.
        const uint32_t* from = source + static_cast<int64_t>(j - y) * sourcePitch;
        uint32_t* to = &m_pixels[Index(x, j)];
        if (tint)
            for (int i = 0; i < w; ++i)
                to[i] = Tint(from[i], to[i]);
        else
            for (int i = 0; i < w; ++i)
                to[i] = Over(from[i], to[i]);
    }
}

void DynamicTexture::OrColor(uint32_t argb)
{
    // Remembers whether this call took the lock, so it releases only a lock it took itself.
    const bool lockedHere = !m_drawing;
    if (lockedHere)
    {
        BeginDraw(0, 0, 0, 0);
        // A failed lock is already logged by BeginDraw; no pixel is touched.
        if (!m_drawing)
            return;
    }
    // The alpha byte is masked out, so OR never changes transparency.
    const uint32_t bits = argb & 0x00FFFFFFu;
    // Works over the whole locked rectangle, which is the full texture only when this call took
    // the lock.
    for (int j = m_lockY; j < m_lockY + m_lockHeight; ++j)
    {
        for (int i = m_lockX; i < m_lockX + m_lockWidth; ++i)
            m_pixels[Index(i, j)] |= bits;
    }
    if (lockedHere)
        EndDraw();
}
