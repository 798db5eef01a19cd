#pragma once

#include <string>

// The engine's key codes: 1 to 145, named "KEY_ESCAPE" to "KEY_MEDIASELECT" (the hotkeys of screen
// files), 0 for no key. The codes are positions in the engine's own list, not scan codes, and each
// maps to the Windows virtual-key code the graphics layer reports key states by.

/// The highest engine key code.
inline constexpr int kKeyCount = 145;

/// Engine codes the input code refers to by name.
inline constexpr int kKeyReturn = 28;
inline constexpr int kKeyLControl = 29;
inline constexpr int kKeyLShift = 42;
inline constexpr int kKeyRShift = 54;
inline constexpr int kKeyLMenu = 56;
inline constexpr int kKeyAlt = 57;
inline constexpr int kKeyRControl = 108;
inline constexpr int kKeyRMenu = 119;
inline constexpr int kKeyLWin = 131;
inline constexpr int kKeyRWin = 132;

/// The name of an engine key code ("KEY_ESCAPE" for 1); an empty text outside 1..145.
[[nodiscard]] std::string GetKeyName(int key);

/// The engine code of a key name, compared exactly ("KEY_ALT" gives 57); 0 for any other text.
[[nodiscard]] int GetKeyCodeByName(const std::string& name);

/// The virtual-key code of an engine key code; 0 for keys without one and outside 1..145.
[[nodiscard]] int KeyToVirtualKey(int key);

/// The smallest engine key code whose virtual key is `virtualKey` (the left-hand key of a pair
/// sharing one); 0 for 0 and for virtual keys no engine key maps to.
[[nodiscard]] int VirtualKeyToKey(int virtualKey);
