#pragma once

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

} // namespace testsupport
