#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/GUIComponent.h"
#include "engine/presentation/Node.h"
#include "engine/presentation/ScreenTask.h"

#include <cstdint>
#include <functional>
#include <string>

class XMLElement;

/// A screen: a task that owns a tree of GUI components under one root, built from a layout file,
/// and feeds them the mouse and keyboard once per input step while it is the top screen. Added to
/// and removed from the kernel by the ScreenManager; a closed screen removes itself once its root's
/// scene node has died.
///
/// The members below the accessors are those the components read and write during an input step;
/// the screen stores the mouse and button state before it calls the root's ProcessInput.
class Screen : public ScreenTask
{
public:
    /// Called with the screen once it has closed.
    using CloseCallback = std::function<void(IntrusivePtr<Screen> screen)>;

    /// A root component (every default) whose screen is this one; resets the game mouse's hint
    /// offset and switches its own cursor on.
    Screen();
    ~Screen() override;

    /// Reads the layout file "data" + `path` into the root component. True when the root was built;
    /// the screen stays not ready otherwise.
    [[nodiscard]] bool LoadLayout(const std::string& path);
    /// The component of that name below the root; null with a warning when there is none.
    [[nodiscard]] IntrusivePtr<GUIComponent> FindComponent(const std::string& name) const;
    /// Binds `handler` to the event of the named component; false with a warning when it is missing.
    bool SetComponentHandler(const std::string& name, EGUIEvent event, GUIEventHandler handler);
    /// Fires destroy on the root, which disables the tree and lets its nodes play out; the screen
    /// removes itself and calls `callback` once the root's node has died.
    void Close(CloseCallback callback);
    /// Whether a visible component lies under the point (screen coordinates).
    [[nodiscard]] bool HitTest(int x, int y) const;
    /// Stores the component's depth-first number as the focus index.
    void SetFocus(const GUIComponent& component);

    void Update() override;
    void ProcessInput() override;

    [[nodiscard]] const IntrusivePtr<GUIComponent>& GetRootComponent() const { return m_rootComponent; }
    [[nodiscard]] const std::string& GetLayoutPath() const { return m_layoutPath; }
    /// True once a layout's root component was built.
    [[nodiscard]] bool IsReady() const { return m_ready; }
    /// Set by LoadLayout for Chinese, Korean and Japanese; captions then keep scale 1.
    [[nodiscard]] bool IsAsianLanguage() const { return m_asianLanguage; }
    /// The cursor kind in force when the layout was loaded, restored when the screen closes.
    [[nodiscard]] int GetCursorToRestore() const { return m_cursorToRestore; }
    /// System-timer ms at the end of the last Update.
    [[nodiscard]] uint64_t GetLastUpdateTime() const { return m_lastUpdateTime; }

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

protected:
    /// Reads component content into `component` (recursive); false drops the component.
    [[nodiscard]] bool ReadComponent(GUIComponent& component, const XMLElement& element);
    /// Reads event content; false when it has no name or no node.
    [[nodiscard]] bool ReadEventVisual(GUIComponent& component, const XMLElement& element,
                                       GUIEventReaction& reaction, std::string& eventName);

    bool m_asianLanguage = false;
    bool m_ready = false;
    std::string m_layoutPath;
    int m_previousMouseX = -10000;
    int m_previousMouseY = -10000;
    int m_previousKey = 0;
    int m_previousModifier = 0;
    bool m_previousLeftButton = false;
    bool m_previousRightButton = false;
    int m_mouseX = -1000;
    int m_mouseY = -1000;
    bool m_leftButtonDown = false;
    bool m_rightButtonDown = false;
    bool m_shown = false;
    bool m_cursorLock = false;
    bool m_hintSwitch = true;
    int m_focusIndex = -1;
    uint64_t m_lastUpdateTime = 0;
    int m_cursorToRestore = 0;
    bool m_cursorSet = false;
    int m_layer = 2;
    IntrusivePtr<GUIComponent> m_rootComponent;
    CloseCallback m_closeCallback;
    uint64_t m_lastInputTime = 0;
};
