// Keys, characters and the mouse.
#include "platform/hge/hge.h"

#include "platform/hge/CodePage.h"
#include "platform/hge/HgeState.h"
#include "platform/hge/KeyTranslation.h"

#include <SDL.h>

#include <algorithm>
#include <iterator>

namespace hgeimpl {

namespace {

void Queue(State& state, PendingInput::Kind kind, int value, float x = 0, float y = 0)
{
    state.pendingInput.push_back(PendingInput{kind, value, x, y});
}

// Whether the key's latest press or release, queued or handed out, leaves it held.
bool HeldAfterQueue(const State& state, int key)
{
    for (auto input = state.pendingInput.rbegin(); input != state.pendingInput.rend(); ++input)
        if (input->value == key && (input->kind == PendingInput::KeyDown || input->kind == PendingInput::KeyUp))
            return input->kind == PendingInput::KeyDown;
    return state.keys[key];
}

void QueueKey(State& state, int key, bool down, bool repeat)
{
    const auto isRepeatOfKey = [key](const PendingInput& input) {
        return input.kind == PendingInput::KeyRepeat && input.value == key;
    };
    if (!down) {
        // A repeat still waiting would hold the key for one more frame after it was let go.
        std::erase_if(state.pendingInput, isRepeatOfKey);
        Queue(state, PendingInput::KeyUp, key);
        return;
    }
    if (repeat) {
        // Repeats come faster than slow frames take them: one waiting repeat stands for all of
        // them, and a repeat of a key already let go repeats nothing.
        if (std::any_of(state.pendingInput.begin(), state.pendingInput.end(), isRepeatOfKey) ||
            !HeldAfterQueue(state, key))
            return;
        Queue(state, PendingInput::KeyRepeat, key);
        return;
    }
    Queue(state, PendingInput::KeyDown, key);
}

// Notes the physical key's change; true for the release of one of two keys that share a virtual
// key while the other is still down, which leaves that virtual key held.
bool SharedKeyStillHeld(State& state, SDL_Scancode scancode, int key, bool down)
{
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        return false;
    state.physicalKeys[scancode] = down ? static_cast<uint8_t>(key) : 0;
    return !down && std::find(std::begin(state.physicalKeys), std::end(state.physicalKeys), key) !=
                        std::end(state.physicalKeys);
}

// Whether the event fits into this frame's input beside what the frame already shows.
bool FitsThisFrame(const State& state, const PendingInput& input)
{
    switch (input.kind) {
    case PendingInput::KeyDown:
        return state.keyThisFrame == 0 && !state.keysChangedThisFrame[static_cast<size_t>(input.value)];
    case PendingInput::KeyRepeat:
        return state.keyThisFrame == 0;
    case PendingInput::KeyUp:
    case PendingInput::ButtonDown:
    case PendingInput::ButtonUp:
        return !state.keysChangedThisFrame[static_cast<size_t>(input.value)];
    case PendingInput::Character:
        return state.charThisFrame == 0;
    case PendingInput::MouseMove:
        // The frame shows the mouse where its button changed, not where it went afterwards.
        return !state.buttonChangedThisFrame;
    case PendingInput::Wheel:
        return true;
    }
    return true;
}

void Apply(State& state, const PendingInput& input)
{
    const auto key = static_cast<size_t>(input.value);
    switch (input.kind) {
    case PendingInput::KeyDown:
        state.keys[key] = true;
        state.keysChangedThisFrame[key] = true;
        state.keyThisFrame = input.value;
        break;
    case PendingInput::KeyRepeat:
        state.keyThisFrame = input.value;
        break;
    case PendingInput::KeyUp:
        state.keys[key] = false;
        state.keysChangedThisFrame[key] = true;
        break;
    case PendingInput::Character:
        state.charThisFrame = input.value;
        break;
    case PendingInput::ButtonDown:
    case PendingInput::ButtonUp:
        state.keys[key] = input.kind == PendingInput::ButtonDown;
        state.keysChangedThisFrame[key] = true;
        state.buttonChangedThisFrame = true;
        state.mouseX = input.x;
        state.mouseY = input.y;
        break;
    case PendingInput::MouseMove:
        state.mouseX = input.x;
        state.mouseY = input.y;
        break;
    case PendingInput::Wheel:
        state.wheelThisFrame += input.value;
        break;
    }
}

} // namespace

void BeginFrameInput(State& state)
{
    state.keyThisFrame = 0;
    state.charThisFrame = 0;
    state.wheelThisFrame = 0;
    state.keysChangedThisFrame.reset();
    state.buttonChangedThisFrame = false;
}

bool HandleInputEvent(State& state, const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int key = hgekeys::VirtualKeyFromSdl(event.key.keysym.scancode, event.key.keysym.sym);
        if (key <= 0 || key >= 256)
            return true;
        const bool down = event.type == SDL_KEYDOWN;
        if (!SharedKeyStillHeld(state, event.key.keysym.scancode, key, down))
            QueueKey(state, key, down, event.key.repeat != 0);
        return true;
    }
    case SDL_TEXTINPUT:
        for (const int character : hgekeys::CharactersInCodePage(event.text.text, state.codePage))
            Queue(state, PendingInput::Character, character);
        return true;
    case SDL_MOUSEMOTION:
        Queue(state, PendingInput::MouseMove, 0, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const float x = static_cast<float>(event.button.x);
        const float y = static_cast<float>(event.button.y);
        if (const int key = hgekeys::VirtualKeyFromMouseButton(event.button.button))
            Queue(state, event.type == SDL_MOUSEBUTTONDOWN ? PendingInput::ButtonDown : PendingInput::ButtonUp, key, x, y);
        else
            Queue(state, PendingInput::MouseMove, 0, x, y);
        return true;
    }
    case SDL_MOUSEWHEEL:
        Queue(state, PendingInput::Wheel,
              event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
        return true;
    default:
        return false;
    }
}

void HandOutInput(State& state)
{
    std::deque<PendingInput>& pending = state.pendingInput;
    // Once a character waits, only key releases go on past it: the characters a held key typed keep
    // coming one per frame, but the key is up as soon as its own events allow. Presses stay behind
    // the characters typed before them, and nothing passes a key or button event that waits, so a
    // modifier is held in the frame of every key pressed with it.
    bool characterWaits = false;
    for (auto input = pending.begin(); input != pending.end();) {
        const bool mayPass = !characterWaits || input->kind == PendingInput::KeyUp;
        if (mayPass && FitsThisFrame(state, *input)) {
            Apply(state, *input);
            input = pending.erase(input);
        } else if (input->kind == PendingInput::Character) {
            characterWaits = true;
            ++input;
        } else {
            break;
        }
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
