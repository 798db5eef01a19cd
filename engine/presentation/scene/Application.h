#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "engine/presentation/scene/RenderList.h"

#include <functional>
#include <memory>
#include <string>

class HGE;
class HierarchyNode;
class ResourceManager;
class SpriteNode;

/// The engine's window-and-loop object over the graphics library. Its constructor does the whole
/// start-up: the library's states from the engine configuration, the four callbacks (frame, exit,
/// focus lost, focus gained), System_Initiate and the "*SceneGraph" task. The library runs the
/// loop and calls the frame callback, which first draws the render list and then steps the task
/// kernel, so a frame shows what the previous frame's tasks left.
///
/// Owns the scene (render list, pending set, schedule of timed node actions) and the resource
/// manager that caches every texture loaded by name.
class Application : public Singleton<Application>
{
public:
    /// Asked of the screens when the window closes and by the debug line; the screen manager fills
    /// them in when it starts (it lives above the application).
    struct ScreenHooks
    {
        std::function<void()> removeAllScreens;
        std::function<int()> screenCount;
        /// Builds the debug line's text node with the current language's first font; null when
        /// there is no font (the line then goes to the log).
        std::function<IntrusivePtr<SpriteNode>(const std::string& text)> buildDebugText;
    };

    virtual ~Application();

    /// Gfx_BeginScene on the screen and a clear to colour 0.
    virtual bool BeginScene();
    /// Draws the render list.
    virtual bool RenderScene();
    virtual bool EndScene();
    /// See RenderList::AddToRenderList.
    virtual bool AddToRenderList(IntrusivePtr<HierarchyNode> node, bool children, bool self);
    /// See RenderList::UpdateInRenderList.
    virtual bool UpdateInRenderList(IntrusivePtr<HierarchyNode> node, bool children, bool self, bool keep);

    /// Whether System_Initiate succeeded; the game ends with exit code -1 when it did not.
    [[nodiscard]] bool IsInitialized() const { return m_initialized; }
    /// The main loop; returns when the frame callback asks the library to stop.
    void Run();

    /// Stores the setting in the configuration and switches the window mode when it differs.
    void SetWindowed(bool windowed);
    /// Stores the setting and switches the system cursor when it differs, moving the mouse to where
    /// it is so that the change shows at once.
    void SetSystemCursor(bool useSystemCursor);
    [[nodiscard]] bool IsWindowed() const;
    [[nodiscard]] bool IsSystemCursor() const;

    /// Drops scheduled actions and kills nodes whose layer lies in [fromLayer, toLayer].
    void KillLayerRange(int fromLayer, int toLayer);
    /// One frame of the scene: scheduled bursts, node updates, removal of the dead, the detail
    /// level and the debug line. The "*SceneGraph" task runs it every frame.
    void UpdateScene();

    /// In the game only the game timer stops while the window is inactive; the engine's default
    /// also pauses the system timer.
    void SetPauseSystemTimerWhenInactive(bool pause) { m_pauseSystemTimerWhenInactive = pause; }

    [[nodiscard]] RenderList& GetRenderList() { return *m_renderList; }
    [[nodiscard]] ResourceManager& GetResourceManager() { return *m_resourceManager; }
    [[nodiscard]] HGE* GetHge() const { return m_hge; }
    void SetScreenHooks(ScreenHooks hooks) { m_screenHooks = std::move(hooks); }

    /// The callbacks handed to the library (public so that tests can call them as the library does).
    static bool FrameCallback();
    static bool ExitCallback();
    static bool FocusLostCallback();
    static bool FocusGainedCallback();

    /// The text of the box shown when the library cannot start: what failed, the library's
    /// message, which files to send from where, and the question whether to open that folder.
    [[nodiscard]] static std::string BuildFailureText(const std::string& hgeError, const std::string& storagePath);

protected:
    friend Singleton<Application>;
    Application();

private:
    /// Logs, shows the failure boxes and shuts the library and the core down.
    void ReportStartFailure();
    void UpdateDebugLine();

    std::unique_ptr<RenderList> m_renderList;
    HGE* m_hge = nullptr;
    std::unique_ptr<ResourceManager> m_resourceManager;
    bool m_initialized = false;
    bool m_pauseSystemTimerWhenInactive = true;
    ScreenHooks m_screenHooks;
    int64_t m_lastDetailCheck = 0;
    int64_t m_lastDebugLine = 0;
};
