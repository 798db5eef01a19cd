#pragma once

#include "engine/core/Vector2.h"

#include <cstdint>

/// How a sprite node cuts its quad out of the texture and how it colours, anchors and stretches it.
/// Plain value: callers copy it, change the copy and hand it back through SpriteNode::ApplySpriteInfo.
struct SpriteInfo
{
    /// Corner offsets whose x is at or above this value are not in use.
    static constexpr float kOffsetUnusedFrom = 10000.0f;
    /// The value of an unused corner offset.
    static constexpr float kOffsetEmpty = 11111.0f;
    /// A width or height below this counts as empty.
    static constexpr float kEmptySize = 0.0001f;

    /// Everything 0, colours white, bound size (1, 1), no corner offsets.
    SpriteInfo();
    /// A 1 x 1 quad anchored at its centre, all four corners coloured `argb`.
    explicit SpriteInfo(uint32_t argb);

    /// Size (and bound size, unless a bound is negative), centred anchor; resets everything else.
    void Set(float width, float height, float boundWidth, float boundHeight);
    /// All four corner colours.
    void SetColor(uint32_t argb);
    /// The four corner colours in corner order (top-left, top-right, bottom-right, bottom-left).
    void SetColors(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3);
    void SetBoundSize(float width, float height);
    [[nodiscard]] bool IsWhite() const;
    /// Whether corner offset `corner` (0..3) replaces the computed corner.
    [[nodiscard]] bool IsOffsetInUse(int corner) const { return offsets[corner].x < kOffsetUnusedFrom; }
    [[nodiscard]] bool IsAnyOffsetInUse() const
    {
        return IsOffsetInUse(0) || IsOffsetInUse(1) || IsOffsetInUse(2) || IsOffsetInUse(3);
    }

    float width = 0.0f;
    float height = 0.0f;
    float textureOffsetX = 0.0f;
    float textureOffsetY = 0.0f;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    uint32_t colors[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    bool flipHorizontal = false;
    bool flipVertical = false;
    /// Children inherit this node's effective alpha.
    bool colorAppliesToChild = true;
    float boundWidth = 1.0f;
    float boundHeight = 1.0f;
    Vector2 offsets[4];
    /// The drawn quad ignores the node's horizontal (vertical) world and size scale.
    bool fixedWidth = false;
    bool fixedHeight = false;
};

/// Frame animation of a sprite node: which frames of the texture it steps through and how.
struct SpriteAnimation
{
    bool enabled = false;
    int frameBegin = 0;
    int frameEnd = 0;
    /// -1 picks a random frame on the next update.
    int currentFrame = 0;
    int fps = 30;
    bool isPlaying = false;
    bool isLooped = true;
    bool isForward = true;
    /// Ping-pong between the ends.
    bool swapDirection = false;
};
