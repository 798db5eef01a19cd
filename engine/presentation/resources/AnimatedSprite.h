#pragma once

#include "engine/presentation/resources/Sprite.h"

/// A sprite whose texture rectangle steps through frames: from the start rectangle to the right,
/// then on in the following rows of the texture from its left edge.
class AnimatedSprite : public Sprite
{
public:
    /// Mode bits.
    static constexpr int kReverse = 1;
    static constexpr int kPingPong = 2;
    static constexpr int kLoop = 4;

    /// `frames` frames of w x h starting at (x, y), `fps` frames per second, looping forward.
    /// A frame count below 1 or a frame below 1 x 1 pixel has no frames: it is logged once and the
    /// sprite draws nothing.
    AnimatedSprite(HTEXTURE texture, int frames, float fps, float x, float y, float w, float h);

    void Play();
    void Stop() { m_playing = false; }
    void Resume() { m_playing = true; }
    [[nodiscard]] bool IsPlaying() const { return m_playing; }
    /// Stores the mode and goes to the first frame of its direction.
    void SetMode(int mode);
    [[nodiscard]] int GetMode() const { return m_mode; }
    void SetSpeed(float fps) { m_speed = 1.0f / fps; }
    [[nodiscard]] float GetSpeed() const { return 1.0f / m_speed; }
    /// Advances by `seconds`; stops or turns at the ends as the mode says.
    void Update(float seconds);
    /// Shows frame `n` (taken modulo the frame count, so -1 is the last frame).
    void SetFrame(int n);
    [[nodiscard]] int GetFrame() const { return m_currentFrame; }
    void SetFrames(int frames);
    [[nodiscard]] int GetFrames() const { return m_frameCount; }

private:
    /// False (logged once) when there are no frames to show.
    bool HasFrames();

    bool m_playing = false;
    float m_speed = 0;
    float m_frameTime = -1;
    int m_mode = kLoop;
    int m_delta = 1;
    int m_frameCount = 0;
    int m_currentFrame = 0;
    bool m_reportedNoFrames = false;
};
