#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Task.h"

class GUIComponent;

/// A screen: a task that owns a tree of GUI components under one root and feeds them the mouse and
/// keyboard once per input step while it is the top screen.
///
/// The members below are those the components read and write during an input step; the screen
/// stores the mouse and button state before it calls the root's ProcessInput.
class Screen : public Task
{
public:
    /// A root component (every default) whose screen is this one.
    Screen();
    ~Screen() override;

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
    /// While locked, components do not change the mouse cursor.
    [[nodiscard]] bool IsCursorLocked() const { return m_cursorLock; }
    /// Components show and clear hints only while this is on.
    [[nodiscard]] bool IsHintEnabled() const { return m_hintSwitch; }
    /// Set by the component that changed the cursor in this input step.
    [[nodiscard]] bool IsCursorSet() const { return m_cursorSet; }
    void SetCursorSet(bool set) { m_cursorSet = set; }
    /// Render layer of component nodes without a layer of their own.
    [[nodiscard]] int GetLayer() const { return m_layer; }
    /// Depth-first number of the focused component; -1 none.
    [[nodiscard]] int GetFocusIndex() const { return m_focusIndex; }
    /// Stores the component's depth-first number as the focus index.
    void SetFocus(const GUIComponent& component);

protected:
    bool m_shown = false;
    int m_mouseX = -1000;
    int m_mouseY = -1000;
    bool m_leftButtonDown = false;
    bool m_rightButtonDown = false;
    bool m_previousLeftButton = false;
    bool m_previousRightButton = false;
    bool m_cursorLock = false;
    bool m_hintSwitch = true;
    bool m_cursorSet = false;
    int m_layer = 2;
    int m_focusIndex = -1;
    IntrusivePtr<GUIComponent> m_rootComponent;
};
