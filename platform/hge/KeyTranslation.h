#pragma once

// Translation of SDL's keys into Windows virtual-key codes, the codes the engine asks key states by.
namespace hgekeys {

/// The virtual-key code of a key event: letters follow the layout (the keycode a..z), every other
/// key its position (the scancode), as Windows reports them. 0 for keys Windows has no code for.
[[nodiscard]] int VirtualKeyFromSdl(int sdlScancode, int sdlKeycode);

/// The virtual-key code of an SDL mouse button (1 left, 2 right, 4 middle, 5 and 6 the extra
/// buttons); 0 for others.
[[nodiscard]] int VirtualKeyFromMouseButton(int sdlButton);

} // namespace hgekeys
