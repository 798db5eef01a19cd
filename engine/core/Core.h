#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "engine/core/TaskManager.h"
#include "engine/core/Timer.h"

#include <cstdint>
#include <functional>
#include <string>

class Log;

/// The engine's core object: the task kernel, the "*SystemTimer" that never stops and the
/// "*GameTimer" that pauses while the window is inactive, the exit code, the window title, the
/// storage path, and the hooks through which the application and the game take part in frames,
/// focus changes and exit. The title, the hooks and the exit code are plain public fields.
class Core : public Singleton<Core>
{
public:
    /// Asks the quit hook (when set); when it allows, stores the exit code and stops the kernel, so
    /// the main loop ends on the next frame.
    void Shutdown(int32_t exitCode);

    /// Records whether the application is active and calls the activate or deactivate hook on a change.
    void SetActive(bool active);
    [[nodiscard]] bool IsActive() const { return m_active; }

    [[nodiscard]] IntrusivePtr<TaskManager> GetTaskManager() const { return m_taskManager; }
    [[nodiscard]] IntrusivePtr<Timer> GetSystemTimer() const { return m_taskManager->GetSystemTimer(); }
    [[nodiscard]] IntrusivePtr<Timer> GetGameTimer() const { return m_gameTimer; }
    /// The global log.
    [[nodiscard]] IntrusivePtr<Log> GetLog() const;

    /// Folder for every file the client writes; ends with "/" or is empty.
    [[nodiscard]] std::string GetStoragePath() const { return m_storagePath; }
    void SetStoragePath(const std::string& path) { m_storagePath = path; }

    /// Returned by the program's entry point; set by Shutdown.
    int32_t m_exitCode = 0;
    /// Optional: called once per frame after drawing; its result is the frame's result while tasks remain.
    std::function<bool()> m_frameHook;
    /// Optional: replaces the application's default drawing.
    std::function<bool()> m_renderHook;
    /// The window title.
    std::string m_title;
    /// Optional: asked by Shutdown; false refuses the exit.
    std::function<bool()> m_quitHook;
    /// Optional: called when the application becomes active.
    std::function<void()> m_activateHook;
    /// Optional: called when the application becomes inactive.
    std::function<void()> m_deactivateHook;

private:
    friend Singleton<Core>;
    Core();
    ~Core();

    std::string m_storagePath;
    // Destroyed in reverse order: the game timer goes first, then the kernel with its system timer.
    IntrusivePtr<TaskManager> m_taskManager;
    IntrusivePtr<Timer> m_gameTimer;
    bool m_active = true;
};
