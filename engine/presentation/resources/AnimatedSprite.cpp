/*
 * Steps a sprite's texture rectangle through frames laid out in rows on the texture. SetFrame
 * turns a frame number into texture coordinates, or marks the sprite undrawable when HasFrames
 * fails. Update adds elapsed time and, each time a full frame period passes, moves by m_delta.
 * Before each step it stops or reverses at the ends according to the mode bits. Play and SetMode
 * reset the direction and the starting frame.
 */
#include "engine/presentation/resources/AnimatedSprite.h"

#include <cmath>

AnimatedSprite::AnimatedSprite(HTEXTURE texture, int frames, float fps, float x, float y, float w, float h)
    : Sprite(texture, x, y, w, h), m_speed(1.0f / fps), m_frameCount(frames)
{
    SetFrame(0);
}

void AnimatedSprite::Play()
{
    m_playing = true;
    // With -1 the first Update after Play only starts the clock at 0, without stepping.
    m_frameTime = -1;
    SetMode(m_mode);
}

void AnimatedSprite::SetMode(int mode)
{
    m_mode = mode;
    if (mode & kReverse) {
        m_delta = -1;
        SetFrame(m_frameCount - 1);
    } else {
        m_delta = 1;
        SetFrame(0);
    }
}

void AnimatedSprite::SetFrames(int frames)
{
    m_frameCount = frames;
    // A new frame count may be valid again, so the "no frames" message can be logged again.
    m_reportedNoFrames = false;
    SetFrame(m_currentFrame);
}

bool AnimatedSprite::HasFrames()
{
    const long columnWidth = std::lround(m_width);
    const long rowHeight = std::lround(m_height);
    if (m_frameCount >= 1 && columnWidth >= 1 && rowHeight >= 1)
        return true;
    if (!m_reportedNoFrames) {
        m_hge->System_Log("Animated sprite without frames: %d frames of %gx%g pixels", m_frameCount,
                          static_cast<double>(m_width), static_cast<double>(m_height));
        m_reportedNoFrames = true;
    }
    return false;
}

void AnimatedSprite::SetFrame(int n)
{
    // The frame arithmetic divides by the frame count and the frame width.
    m_drawable = HasFrames();
    if (!m_drawable) {
        m_currentFrame = 0;
        return;
    }
    const long frameWidth = std::lround(m_width);
    // A frame wider than the texture still steps down row by row.
    long columns = std::lround(m_textureWidth) / frameWidth;
    if (columns < 1)
        columns = 1;

    // Modulo keeps any frame number in range: for example, with 8 frames, -1 becomes 7.
    n %= m_frameCount;
    if (n < 0)
        n += m_frameCount;
    m_currentFrame = n;

    float frameX = m_width * static_cast<float>(n) + m_textureX;
    float frameY = m_textureY;
    // Traced with texture width 256, frame width 64, texture x 0 and n = 5: frameX 320 is past
    // 192, so k = 5 - 4 = 1, frameY = 1 row down, and frameX = 64.
    if (frameX > m_textureWidth - m_width) {
        const long k = n - std::lround(m_textureWidth - m_textureX) / frameWidth;
        frameY = static_cast<float>(k / columns + 1) * m_height + m_textureY;
        frameX = m_width * static_cast<float>(k % columns);
    }
    SetTextureCoordinates(frameX, frameY, m_width, m_height);
}

void AnimatedSprite::Update(float seconds)
{
    if (!m_playing)
        return;
    // The first Update after Play only restarts the clock and does not add `seconds`.
    m_frameTime = m_frameTime == -1.0f ? 0.0f : m_frameTime + seconds;
    // A speed that is not a positive number (a frame rate of 0 or below) never steps.
    if (!(m_speed > 0.0f))
        return;
    while (m_frameTime >= m_speed) {
        m_frameTime -= m_speed;
        // Forward end: mode 0 stops there, mode 3 stops on its way back, and modes 2, 6 and 7 turn
        // around. Modes 4 and 5 fall through, and SetFrame's modulo wraps them to the other end.
        if (m_currentFrame + m_delta == m_frameCount) {
            if (m_mode == 0 || m_mode == 3)
                m_playing = false;
            else if (m_mode == 2 || m_mode == 6 || m_mode == 7)
                m_delta = -m_delta;
        }
        // Start end: modes 1 and 2 stop there, and modes 3, 6 and 7 turn around.
        if (m_currentFrame + m_delta < 0) {
            if (m_mode == 1 || m_mode == 2)
                m_playing = false;
            else if (m_mode == 3 || m_mode == 6 || m_mode == 7)
                m_delta = -m_delta;
        }
        // A stopped sprite stays on its last frame, and any time left over stays in m_frameTime.
        if (!m_playing)
            break;
        SetFrame(m_currentFrame + m_delta);
    }
}
