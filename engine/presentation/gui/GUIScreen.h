#pragma once

#include "engine/core/IntrusivePtr.h"

#include <cstdint>
#include <string>

class GUIComponent;

/// The screen that holds a component tree, as its components see it: the mouse and button state the
/// screen stores before each input step, the cursor and hint switches, the focus, the render layer,
/// and the game mouse's hint and cursor. `Screen` implements it; components know no more of their
/// screen, so the screens build on the GUI and not the reverse.
class GUIScreen
{
public:
    virtual ~GUIScreen();

    /// Stores the component's depth-first number as the focus index.
    void SetFocus(const GUIComponent& component);

    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetRootComponent() const { return m_rootComponent; }

    /// Mouse position in screen coordinates (origin at the centre of the 800 x 600 design, y down).
    [[nodiscard]] int GetMouseX() const { return m_mouseX; }
    [[nodiscard]] int GetMouseY() const { return m_mouseY; }
    [[nodiscard]] bool IsLeftButtonDown() const { return m_leftButtonDown; }
    [[nodiscard]] bool IsRightButtonDown() const { return m_rightButtonDown; }
    /// The left button's state in the previous input step.
    [[nodiscard]] bool WasLeftButtonDown() const { return m_previousLeftButton; }
    [[nodiscard]] bool WasRightButtonDown() const { return m_previousRightButton; }
    /// Whether the screen showed its tree (its first update after the layout was built).
    [[nodiscard]] bool IsShown() const { return m_shown; }
    /// While locked, the input step re-uses the stored values and components do not change the cursor.
    [[nodiscard]] bool IsCursorLocked() const { return m_cursorLock; }
    void SetCursorLock(bool locked) { m_cursorLock = locked; }
    /// Components show and clear hints only while this is on.
    [[nodiscard]] bool IsHintEnabled() const { return m_hintSwitch; }
    void SetHintEnabled(bool enabled) { m_hintSwitch = enabled; }
    /// Set by the component that changed the cursor in this input step.
    [[nodiscard]] bool IsCursorSet() const { return m_cursorSet; }
    void SetCursorSet(bool set) { m_cursorSet = set; }
    /// Render layer of component nodes without a layer of their own.
    [[nodiscard]] int GetLayer() const { return m_layer; }
    /// Depth-first number of the focused component; -1 none.
    [[nodiscard]] int GetFocusIndex() const { return m_focusIndex; }

    /// Shows `text` as the game mouse's hint (empty hides it).
    virtual void ShowMouseHint(const std::string& text) = 0;
    /// The hint the game mouse shows now.
    [[nodiscard]] virtual const std::string& GetMouseHintText() const = 0;
    /// Sets the game mouse's cursor kind.
    virtual void SetMouseCursor(int kind) = 0;

protected:
    int m_mouseX = -1000;
    int m_mouseY = -1000;
    bool m_leftButtonDown = false;
    bool m_rightButtonDown = false;
    bool m_previousLeftButton = false;
    bool m_previousRightButton = false;
    bool m_shown = false;
    bool m_cursorLock = false;
    bool m_hintSwitch = true;
    bool m_cursorSet = false;
    int m_layer = 2;
    int m_focusIndex = -1;
    IntrusivePtr<GUIComponent> m_rootComponent;
};
