#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/gui/GUIScreen.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/ScreenTask.h"

#include <cstdint>
#include <functional>
#include <string>

class XMLElement;

/// A screen: a task that owns a tree of GUI components under one root, built from a layout file,
/// and feeds them the mouse and keyboard once per input step while it is the top screen. Added to
/// and removed from the kernel by the ScreenManager; a closed screen removes itself once its root's
/// scene node has died.
///
/// The state the components read and write during an input step lies in `GUIScreen`; the screen
/// stores the mouse and button state there before it calls the root's ProcessInput.
class Screen : public ScreenTask, public GUIScreen
{
public:
    /// Called with the screen once it has closed.
    using CloseCallback = std::function<void(IntrusivePtr<Screen> screen)>;

    /// Deepest nesting of components (the root included) that a layout may describe; a component
    /// below it is refused with an error, so that a hostile layout cannot exhaust the stack.
    static constexpr int kMaxComponentNesting = 256;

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

    void Update() override;
    void ProcessInput() override;

    [[nodiscard]] const std::string& GetLayoutPath() const { return m_layoutPath; }
    /// True once a layout's root component was built.
    [[nodiscard]] bool IsReady() const { return m_ready; }
    /// Set by LoadLayout for Chinese, Korean and Japanese; captions then keep scale 1.
    [[nodiscard]] bool IsAsianLanguage() const { return m_asianLanguage; }
    /// The cursor kind in force when the layout was loaded, restored when the screen closes.
    [[nodiscard]] int GetCursorToRestore() const { return m_cursorToRestore; }
    /// System-timer ms at the end of the last Update.
    [[nodiscard]] uint64_t GetLastUpdateTime() const { return m_lastUpdateTime; }

    void ShowMouseHint(const std::string& text) override;
    [[nodiscard]] const std::string& GetMouseHintText() const override;
    void SetMouseCursor(int kind) override;

protected:
    /// Without the game-mouse set-up: for a screen that shows nothing of its own (the transition),
    /// which must leave the hint offset and the cursor choice to the screens it brings.
    struct KeepGameMouse
    {
    };
    explicit Screen(KeepGameMouse);

    /// Reads component content into `component` (recursive); false drops the component.
    [[nodiscard]] bool ReadComponent(GUIComponent& component, const XMLElement& element);
    /// Reads event content; false when it has no name or no node.
    [[nodiscard]] bool ReadEventVisual(GUIComponent& component, const XMLElement& element,
                                       GUIEventReaction& reaction, std::string& eventName);

    bool m_asianLanguage = false;
    /// Components being read right now, one inside the other.
    int m_componentNesting = 0;
    bool m_ready = false;
    std::string m_layoutPath;
    int m_previousMouseX = -10000;
    int m_previousMouseY = -10000;
    int m_previousKey = 0;
    int m_previousModifier = 0;
    uint64_t m_lastUpdateTime = 0;
    int m_cursorToRestore = 0;
    CloseCallback m_closeCallback;
    uint64_t m_lastInputTime = 0;
};
