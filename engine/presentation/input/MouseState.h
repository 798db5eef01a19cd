#pragma once

#include "engine/presentation/input/InputDevice.h"
#include "engine/presentation/resources/HgeRef.h"

/// The mouse buttons, read from the graphics layer's key states (virtual keys 1 left, 2 right,
/// 4 middle). With the buttons swapped, left and right queries exchange their virtual keys. Holds
/// its own reference to the graphics interface.
class MouseState : public InputDevice
{
public:
    MouseState() : InputDevice(Mouse) {}

    [[nodiscard]] virtual bool IsLeftButtonDown() const;
    [[nodiscard]] virtual bool IsRightButtonDown() const;
    [[nodiscard]] virtual bool IsMiddleButtonDown() const;

    [[nodiscard]] bool AreButtonsSwapped() const { return m_swapped; }
    void SetButtonsSwapped(bool swapped) { m_swapped = swapped; }

private:
    [[nodiscard]] bool IsVirtualKeyDown(int virtualKey) const;

    HgeRef m_hge;
    bool m_swapped = false;
};
