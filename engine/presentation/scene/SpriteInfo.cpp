/*
 * Constructors and setters of the sprite record. Each constructor and Set put all four corner
 * offsets at kOffsetEmpty, which is at or above kOffsetUnusedFrom, so IsOffsetInUse reports every
 * corner as unused until a caller writes one.
 */
#include "engine/presentation/scene/SpriteInfo.h"

namespace {

void ClearOffsets(Vector2 (&offsets)[4])
{
    for (Vector2& offset : offsets)
        offset = Vector2(SpriteInfo::kOffsetEmpty, SpriteInfo::kOffsetEmpty);
}

} // namespace

SpriteInfo::SpriteInfo()
{
    ClearOffsets(offsets);
}

// The anchor is in the same units as the size, so (0.5, 0.5) is the centre of this 1 x 1 quad.
SpriteInfo::SpriteInfo(uint32_t argb) : width(1.0f), height(1.0f), anchorX(0.5f), anchorY(0.5f)
{
    SetColor(argb);
    ClearOffsets(offsets);
}

void SpriteInfo::Set(float newWidth, float newHeight, float newBoundWidth, float newBoundHeight)
{
    width = newWidth;
    height = newHeight;
    // Example: Set(64, 32, -1, -1) gives anchor (32, 16) and bound size 64 x 32.
    anchorX = newWidth * 0.5f;
    anchorY = newHeight * 0.5f;
    textureOffsetX = 0.0f;
    textureOffsetY = 0.0f;
    flipHorizontal = false;
    flipVertical = false;
    colorAppliesToChild = true;
    // Only a negative bound falls back to the size; a bound of exactly 0 is stored as 0.
    boundWidth = newBoundWidth >= 0.0f ? newBoundWidth : newWidth;
    boundHeight = newBoundHeight >= 0.0f ? newBoundHeight : newHeight;
    ClearOffsets(offsets);
    fixedWidth = false;
    fixedHeight = false;
    // Set always ends with opaque white in all four corners, whatever colours were there before.
    SetColor(0xFFFFFFFFu);
}

void SpriteInfo::SetColor(uint32_t argb)
{
    for (uint32_t& color : colors)
        color = argb;
}

void SpriteInfo::SetColors(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3)
{
    colors[0] = c0;
    colors[1] = c1;
    colors[2] = c2;
    colors[3] = c3;
}

void SpriteInfo::SetBoundSize(float newWidth, float newHeight)
{
    boundWidth = newWidth;
    boundHeight = newHeight;
}

// True only when every corner is exactly 0xFFFFFFFF; any lower alpha or other channel makes it
// false.
bool SpriteInfo::IsWhite() const
{
    for (uint32_t color : colors)
    {
        if (color != 0xFFFFFFFFu)
            return false;
    }
    return true;
}

