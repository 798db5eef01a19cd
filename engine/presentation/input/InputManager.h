#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/core/Singleton.h"
#include "engine/presentation/input/InputDevice.h"
#include "engine/presentation/input/KeyboardState.h"
#include "engine/presentation/input/MouseState.h"
#include "engine/presentation/resources/HgeRef.h"

#include <vector>

class Task;

/// The engine's one place to ask about the keyboard and the mouse. Created on first use; registers
/// the "InputManager" task (every frame), which updates the devices of its list.
class InputManager : public Singleton<InputManager>
{
public:
    [[nodiscard]] IntrusivePtr<KeyboardState>& GetKeyboard() { return m_keyboard; }
    [[nodiscard]] IntrusivePtr<MouseState>& GetMouse() { return m_mouse; }

    /// The mouse position as the graphics layer reports it (layout pixels from the top-left corner),
    /// truncated toward zero. Scene users subtract the scene origin (the screen centre) themselves.
    [[nodiscard]] int GetMouseX() const;
    [[nodiscard]] int GetMouseY() const;

    /// Devices updated and enabled together; the engine itself adds none.
    void AddDevice(const IntrusivePtr<InputDevice>& device) { m_devices.push_back(device); }
    /// Calls each listed device's Update.
    void UpdateDevices();
    /// Calls each listed device's SetEnabled.
    void EnableDevices(bool enabled);

private:
    friend Singleton<InputManager>;
    InputManager();
    ~InputManager();

    IntrusivePtr<KeyboardState> m_keyboard;
    IntrusivePtr<MouseState> m_mouse;
    IntrusivePtr<Task> m_task;
    HgeRef m_hge;
    std::vector<IntrusivePtr<InputDevice>> m_devices;
};
