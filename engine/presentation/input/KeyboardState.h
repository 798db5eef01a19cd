#pragma once

#include "engine/presentation/input/InputDevice.h"
#include "engine/presentation/resources/HgeRef.h"

#include <string>

/// The keyboard, asked by engine key codes (see KeyNames.h). Every query reads the graphics layer's
/// state of the current frame. Holds its own reference to the graphics interface.
class KeyboardState : public InputDevice
{
public:
    KeyboardState() : InputDevice(Keyboard) {}

    /// Whether the key's virtual key is held down; a key without one is never down.
    [[nodiscard]] virtual bool IsKeyDown(int key) const;
    [[nodiscard]] virtual bool IsKeyUp(int key) const { return !IsKeyDown(key); }

    /// The key pressed in this frame as an engine code (of a pair sharing one virtual key, the
    /// left-hand one: a right control press reports KEY_LCONTROL); 0 for none.
    [[nodiscard]] int GetKey() const;
    /// The character typed in this frame, in the current language's code page; 0 for none.
    [[nodiscard]] int GetChar() const;
    /// The modifier held down: of Windows, menu, Alt, control and shift keys, the last one found
    /// in that order, so shift wins over control, control over Alt and the menu keys, those over the
    /// Windows keys. Shared virtual keys make the reported ones KEY_RSHIFT, KEY_RCONTROL, KEY_ALT,
    /// KEY_RMENU, KEY_RWIN and KEY_LWIN. 0 when none is down.
    [[nodiscard]] int GetModifier() const;
    /// Hotkey capture: `modifier` gets GetModifier(); returns the first non-modifier key down, RETURN
    /// before all others, then by code; 0 when none. The result is also kept as the last pressed key.
    int GetPressedKey(int& modifier);
    /// The key GetPressedKey found last; 0 for none.
    [[nodiscard]] int GetLastPressedKey() const { return m_lastPressedKey; }

    /// The engine code of a key name ("KEY_ESCAPE" gives 1), compared exactly; 0 for any other text.
    [[nodiscard]] static int GetKeyCode(const std::string& name);

private:
    HgeRef m_hge;
    int m_lastPressedKey = 0;
};
