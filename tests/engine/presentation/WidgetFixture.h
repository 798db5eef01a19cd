#pragma once

#include "engine/presentation/input/InputManager.h"
#include "engine/presentation/input/MouseState.h"
#include "tests/engine/presentation/GUIFixture.h"

namespace testsupport {

/// A mouse whose left button the test holds down or releases.
class FakeMouse : public MouseState
{
public:
    [[nodiscard]] bool IsLeftButtonDown() const override { return m_left; }
    bool m_left = false;
};

/// The GUI fixture with a shown screen and a fake mouse in the input manager; `Click` presses and
/// releases the left button at a screen position the way the screen's input step sees it.
class WidgetFixture : public GUIFixture
{
protected:
    void SetUp() override
    {
        GUIFixture::SetUp();
        m_screen->Show();
        m_mouse = MakeIntrusive<FakeMouse>();
        InputManager::Instance().GetMouse() = m_mouse;
    }
    void TearDown() override
    {
        m_mouse.Reset();
        InputManager::DestroyInstance();
        GUIFixture::TearDown();
    }

    void Click(int x, int y)
    {
        m_screen->Step(x, y);
        m_mouse->m_left = true;
        m_screen->Step(x, y, true);
        m_mouse->m_left = false;
        m_screen->Step(x, y);
        // Away from everything, so the next click starts with a mouse-in.
        m_screen->Step(-5000, -5000);
    }

    IntrusivePtr<FakeMouse> m_mouse;
};

} // namespace testsupport
