#pragma once

#include "engine/presentation/scene/Node.h"
#include "platform/hge/HgeTestDriver.h"

namespace testsupport {

/// A click of the left button at the layout point (origin at the 800 x 600 window's centre) through
/// the window's input: the mouse moves there, the button goes down, then up, and `frame` is stepped
/// three times after each so that the widgets see the hover before the press and the press before
/// the release.
inline void ClickThroughWindow(int x, int y, void (*frame)())
{
    constexpr int kFramesPerStep = 3;
    hgetest::InjectMouseMove(x + 400, y + 300);
    for (int i = 0; i < kFramesPerStep; ++i)
        frame();
    hgetest::InjectMouseButton(1, true);
    for (int i = 0; i < kFramesPerStep; ++i)
        frame();
    hgetest::InjectMouseButton(1, false);
    for (int i = 0; i < kFramesPerStep; ++i)
        frame();
}

/// The rectangle a scene node's own quad covers, in layout coordinates (origin at the window's
/// centre), children left out: as the scene draws it after the last frame's update.
struct DrawnRect
{
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    [[nodiscard]] float CentreX() const { return (left + right) / 2; }
    [[nodiscard]] float CentreY() const { return (top + bottom) / 2; }
    [[nodiscard]] bool Inside(const DrawnRect& outer) const
    {
        return left >= outer.left && right <= outer.right && top >= outer.top && bottom <= outer.bottom;
    }
};

[[nodiscard]] inline DrawnRect DrawnRectOf(const Node& node)
{
    const SpriteInfo& info = node.GetSpriteInfo();
    const float sx = node.GetWorldScale().x * node.GetSizeScale().x;
    const float sy = node.GetWorldScale().y * node.GetSizeScale().y;
    const Vector3& at = node.GetWorldPosition();
    return {at.x - info.anchorX * sx, at.y - info.anchorY * sy, at.x + (info.width - info.anchorX) * sx,
            at.y + (info.height - info.anchorY) * sy};
}

} // namespace testsupport
