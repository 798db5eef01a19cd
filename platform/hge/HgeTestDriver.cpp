/*
 * Lets tests drive the graphics layer without its endless loop: it swaps the clock, runs single
 * frames, reads back captured frames and recorded quads, resizes the window, and injects input.
 * Input goes onto SDL's event queue as window events, so the next frame reads it through the same
 * translation as real input. Push marks each event with the window's id. Button events take the
 * position of the last injected move, so inject a move before a click that needs a place.
 */
#include "platform/hge/HgeTestDriver.h"

#include "platform/hge/HgeState.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace hgetest {

using namespace hgeimpl;

namespace {

// Where the injected pointer is; button events carry it as real ones do.
int g_injectedMouseX = 0;
int g_injectedMouseY = 0;

void Push(SDL_Event& event)
{
    // Before SDL's event subsystem is initialised, the event is dropped rather than queued.
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    State& state = GetState();
    // With no window standing, events carry id 0.
    const Uint32 windowId = state.window ? SDL_GetWindowID(state.window) : 0;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: event.key.windowID = windowId; break;
    case SDL_TEXTINPUT: event.text.windowID = windowId; break;
    case SDL_MOUSEMOTION: event.motion.windowID = windowId; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: event.button.windowID = windowId; break;
    case SDL_MOUSEWHEEL: event.wheel.windowID = windowId; break;
    case SDL_WINDOWEVENT: event.window.windowID = windowId; break;
    default: break;
    }
    SDL_PushEvent(&event);
}

} // namespace

void SetClock(std::function<double()> now, std::function<void(double)> sleep)
{
    State& state = GetState();
    state.clock = std::move(now);
    state.sleep = std::move(sleep);
}

void QuitVideo()
{
    // The check lets this run when video was never started or has already ended, and then it does
    // nothing.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool StepFrame()
{
    return RunFrame(GetState());
}

int WindowFlashCount()
{
    return GetState().windowFlashes;
}

void SetFrameCapture(bool on)
{
    GetState().captureFrames = on;
}

std::vector<uint32_t> LastFrame(int& width, int& height)
{
    const State& state = GetState();
    width = state.lastFrameWidth;
    height = state.lastFrameHeight;
    // Returns a copy, so later captures leave the caller's pixels unchanged.
    return state.lastFrame;
}

bool SaveLastFrame(const std::string& path)
{
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = LastFrame(width, height);
    if (pixels.empty())
        return false;
    // The pitch is four bytes per ARGB pixel. The surface borrows the vector's memory, so it is
    // freed before `pixels` goes away.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return false;
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

bool SetWindowSize(int width, int height)
{
    State& state = GetState();
    if (!state.window)
        return false;
    SDL_SetWindowSize(state.window, width, height);
    // The renderer takes the new size from the window's event, which SDL handles as it queues it.
    SDL_PumpEvents();
    int outputWidth = 0, outputHeight = 0;
    // True only when the output has exactly the asked size; SetWindowSize(1000, 750) answers true
    // when the output is 1000 x 750.
    return SDL_GetRendererOutputSize(state.renderer, &outputWidth, &outputHeight) == 0 && outputWidth == width &&
           outputHeight == height;
}

void SetQuadRecording(bool on)
{
    State& state = GetState();
    // The list is cleared only when recording is switched on, so switching it off keeps the quads
    // for RecordedQuads.
    if (on)
        state.recordedQuads.clear();
    state.recordQuads = on;
}

std::vector<hgeQuad> RecordedQuads()
{
    return GetState().recordedQuads;
}

void InjectKey(int sdlScancode, int sdlKeycode, bool down, bool repeat)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(sdlScancode);
    event.key.keysym.sym = sdlKeycode;
    Push(event);
}

void InjectText(const std::string& utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event is zeroed, so the last byte stays a terminator and longer text is cut to fit.
    std::strncpy(event.text.text, utf8.c_str(), sizeof event.text.text - 1);
    Push(event);
}

void InjectMouseMove(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    g_injectedMouseX = x;
    g_injectedMouseY = y;
    Push(event);
}

void InjectMouseButton(int sdlButton, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<Uint8>(sdlButton);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Before any injected move, buttons are at 0, 0.
    event.button.x = g_injectedMouseX;
    event.button.y = g_injectedMouseY;
    Push(event);
}

void InjectMouseWheel(int steps)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = steps;
    // Normal direction, so HandleInputEvent passes the steps through unnegated.
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(event);
}

void InjectFocus(bool gained)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
}

void InjectClose()
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(event);
}

std::string VideoDriver()
{
    return GetState().videoDriver;
}

} // namespace hgetest
