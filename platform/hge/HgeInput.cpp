// Keys, characters and the mouse.
#include "platform/hge/hge.h"

#include "platform/hge/CodePage.h"
#include "platform/hge/HgeState.h"
#include "platform/hge/KeyTranslation.h"

#include <SDL.h>

namespace hgeimpl {

void BeginFrameInput(State& state)
{
    state.keyThisFrame = 0;
    state.charThisFrame = 0;
    state.wheelThisFrame = 0;
}

bool HandleInputEvent(State& state, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int key = hgekeys::VirtualKeyFromSdl(event.key.keysym.scancode, event.key.keysym.sym);
        if (key == 0)
            return true;
        const bool down = event.type == SDL_KEYDOWN;
        state.keys[key] = down;
        if (down && state.keyThisFrame == 0)
            state.keyThisFrame = key;
        return true;
    }
    case SDL_TEXTINPUT:
        if (state.charThisFrame == 0)
            state.charThisFrame = hgekeys::CharacterInCodePage(event.text.text, state.codePage);
        return true;
    case SDL_MOUSEMOTION:
        state.mouseX = static_cast<float>(event.motion.x);
        state.mouseY = static_cast<float>(event.motion.y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        state.mouseX = static_cast<float>(event.button.x);
        state.mouseY = static_cast<float>(event.button.y);
        if (const int key = hgekeys::VirtualKeyFromMouseButton(event.button.button))
            state.keys[key] = event.type == SDL_MOUSEBUTTONDOWN;
        return true;
    }
    case SDL_MOUSEWHEEL:
        state.wheelThisFrame += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        return true;
    default:
        return false;
    }
}

} // namespace hgeimpl

using namespace hgeimpl;

void HGE::Input_GetMousePos(float* x, float* y) const
{
    const State& state = GetState();
    if (x)
        *x = state.mouseX;
    if (y)
        *y = state.mouseY;
}

void HGE::Input_SetMousePos(float x, float y)
{
    State& state = GetState();
    state.mouseX = x;
    state.mouseY = y;
    if (!state.window || !state.renderer)
        return;
    int windowX = 0, windowY = 0;
    SDL_RenderLogicalToWindow(state.renderer, x, y, &windowX, &windowY);
    SDL_WarpMouseInWindow(state.window, windowX, windowY);
}

int HGE::Input_GetMouseWheel() const
{
    return GetState().wheelThisFrame;
}

bool HGE::Input_GetKeyState(int key) const
{
    return key > 0 && key < 256 && GetState().keys[key];
}

int HGE::Input_GetKey() const
{
    return GetState().keyThisFrame;
}

int HGE::Input_GetChar() const
{
    return GetState().charThisFrame;
}
