/*
 * Builds the engine core around its task kernel and a named game timer, and turns Shutdown and
 * SetActive into calls of the optional hooks.
 */
#include "engine/core/Core.h"

#include "engine/core/Log.h"

Core::Core() : m_taskManager(MakeIntrusive<TaskManager>())
{
    m_gameTimer = MakeIntrusive<Timer>();
    m_gameTimer->SetRunning(false);
    m_gameTimer->SetName("*GameTimer");
    // Adding unpauses it: game time runs from here on.
    (void)m_taskManager->AddTask(m_gameTimer, 0);
    m_title = "Corvane Application";
}

Core::~Core() = default;

void Core::Shutdown(int32_t exitCode)
{
    // A refused exit leaves the exit code and the kernel as they were.
    if (m_quitHook && !m_quitHook())
        return;
    m_exitCode = exitCode;
    m_taskManager->Stop();
    *::GetLog() << LogLevel::Hint << "Core shutdown" << LogEnd();
}

void Core::SetActive(bool active)
{
    // Repeated calls with the same state run no hook.
    if (m_active == active)
        return;
    m_active = active;
    if (active && m_activateHook)
        m_activateHook();
    else if (!active && m_deactivateHook)
        m_deactivateHook();
}

IntrusivePtr<Log> Core::GetLog() const
{
    return ::GetLog();
}
