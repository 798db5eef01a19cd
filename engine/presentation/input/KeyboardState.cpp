/*
 * Answers keyboard queries by turning engine key codes into virtual keys and reading the graphics
 * layer's current key states. GetModifier and GetPressedKey scan codes in a fixed order, and
 * GetPressedKey also stores its result for GetLastPressedKey.
 */
#include "engine/presentation/input/KeyboardState.h"

#include "engine/presentation/input/KeyNames.h"

#include <array>

namespace {

// Tested in this order; the last one down wins.
constexpr std::array<int, 9> kModifierKeys = {kKeyLWin,     kKeyRWin,  kKeyLMenu,  kKeyRMenu, kKeyAlt,
                                              kKeyLControl, kKeyRControl, kKeyLShift, kKeyRShift};

bool IsModifierKey(int key)
{
    for (int modifier : kModifierKeys)
        if (modifier == key)
            return true;
    return false;
}

} // namespace

bool KeyboardState::IsKeyDown(int key) const
{
    const int virtualKey = KeyToVirtualKey(key);
    return virtualKey != 0 && m_hge.Get() && m_hge->Input_GetKeyState(virtualKey);
}

int KeyboardState::GetKey() const
{
    return m_hge.Get() ? VirtualKeyToKey(m_hge->Input_GetKey()) : 0;
}

int KeyboardState::GetChar() const
{
    return m_hge.Get() ? m_hge->Input_GetChar() : 0;
}

int KeyboardState::GetModifier() const
{
    int result = 0;
    // Every modifier is tested, and each later hit overwrites the earlier one; with control and
    // shift held, the result ends on a shift key.
    for (int key : kModifierKeys)
        if (IsKeyDown(key))
            result = key;
    return result;
}

int KeyboardState::GetPressedKey(int& modifier)
{
    modifier = GetModifier();
    // Cleared first, so a call that finds no key also resets the last pressed key to 0.
    m_lastPressedKey = 0;
    if (IsKeyDown(kKeyReturn))
    {
        m_lastPressedKey = kKeyReturn;
        return m_lastPressedKey;
    }
    for (int key = 1; key <= kKeyCount; ++key)
    {
        // RETURN was already tested above, and modifiers are skipped so that a held shift is
        // reported through `modifier` and never as the pressed key.
        if (key == kKeyReturn || IsModifierKey(key))
            continue;
        if (IsKeyDown(key))
        {
            m_lastPressedKey = key;
            return key;
        }
    }
    return 0;
}

int KeyboardState::GetKeyCode(const std::string& name)
{
    return GetKeyCodeByName(name);
}
