/*
 * Reads the mouse buttons as virtual-key states of the graphics layer, exchanging left and right
 * when the buttons are swapped; without a graphics interface every button reads as up.
 */
#include "engine/presentation/input/MouseState.h"

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

} // namespace

bool MouseState::IsVirtualKeyDown(int virtualKey) const
{
    return m_hge.Get() && m_hge->Input_GetKeyState(virtualKey);
}

bool MouseState::IsLeftButtonDown() const
{
    return IsVirtualKeyDown(m_swapped ? kRightButton : kLeftButton);
}

bool MouseState::IsRightButtonDown() const
{
    return IsVirtualKeyDown(m_swapped ? kLeftButton : kRightButton);
}

bool MouseState::IsMiddleButtonDown() const
{
    return IsVirtualKeyDown(kMiddleButton);
}
