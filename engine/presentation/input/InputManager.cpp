#include "engine/presentation/input/InputManager.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/TaskManager.h"

namespace {

class InputTask : public Task
{
public:
    InputTask() : Task("InputManager") {}

    void Execute() override
    {
        if (InputManager::HasInstance())
            InputManager::Instance().UpdateDevices();
    }
};

} // namespace

InputManager::InputManager()
    : m_keyboard(MakeIntrusive<KeyboardState>()), m_mouse(MakeIntrusive<MouseState>()),
      m_task(MakeIntrusive<InputTask>())
{
    if (!Core::Instance().GetTaskManager()->AddTask(m_task, 0))
        *GetLog() << LogLevel::Error << "Failed to start the input manager's task" << LogEnd();
    // Windows lets the user swap the mouse buttons system-wide and leaves the exchange to the
    // program; on Linux the swap happens in the input stack before any program sees the buttons,
    // so the buttons always arrive in their logical meaning: not swapped.
    m_mouse->SetButtonsSwapped(false);
}

InputManager::~InputManager()
{
    if (m_task)
        m_task->Kill();
    m_devices.clear();
}

int InputManager::GetMouseX() const
{
    float x = 0.0f;
    float y = 0.0f;
    if (m_hge.Get())
        m_hge->Input_GetMousePos(&x, &y);
    return static_cast<int>(x);
}

int InputManager::GetMouseY() const
{
    float x = 0.0f;
    float y = 0.0f;
    if (m_hge.Get())
        m_hge->Input_GetMousePos(&x, &y);
    return static_cast<int>(y);
}

void InputManager::UpdateDevices()
{
    const std::vector<IntrusivePtr<InputDevice>> devices = m_devices;
    for (const IntrusivePtr<InputDevice>& device : devices)
        device->Update();
}

void InputManager::EnableDevices(bool enabled)
{
    for (const IntrusivePtr<InputDevice>& device : m_devices)
        device->SetEnabled(enabled);
}
