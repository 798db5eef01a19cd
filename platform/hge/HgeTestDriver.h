#pragma once

#include "platform/hge/hge.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Lets tests and tools drive the graphics layer one frame at a time instead of entering the endless
// loop: an injected clock, injected input (through the same translation as real events) and the
// pixels of the last frame drawn on the screen.
namespace hgetest {

/// Replaces the clock (seconds, monotonic) and the sleep the frame-rate cap waits with. Empty
/// functions restore the system's. Set before System_Initiate or between frames.
void SetClock(std::function<double()> now, std::function<void(double seconds)> sleep);

/// Runs one frame: waits for the frame-rate cap, reads events, calls the frame callback. True when
/// the loop would end (the frame callback or the exit callback said so).
bool StepFrame();

/// Keeps a copy of every frame drawn on the screen (Gfx_EndScene on the screen), readable below.
void SetFrameCapture(bool on);
/// The last captured frame as ARGB pixels, row by row; width and height are set. Empty when none.
[[nodiscard]] std::vector<uint32_t> LastFrame(int& width, int& height);
/// Saves the last captured frame as a PNG file. False when there is none or writing fails.
[[nodiscard]] bool SaveLastFrame(const std::string& path);

/// Resizes the window; the layout keeps its size and is scaled to the window as the renderer's
/// logical size does (1000 x 750 shows an 800 x 600 layout at 1.25). False without a window.
[[nodiscard]] bool SetWindowSize(int width, int height);

/// Keeps a copy of every quad handed to Gfx_RenderQuad from now on, in call order; switching it on
/// forgets the quads kept before. The drawing benchmarks replay a frame's quads through the same
/// call to measure the drawing alone.
void SetQuadRecording(bool on);
/// The quads kept since recording was switched on.
[[nodiscard]] std::vector<hgeQuad> RecordedQuads();

/// Injected input, queued as window events and read by the next frame.
void InjectKey(int sdlScancode, int sdlKeycode, bool down, bool repeat = false);
void InjectText(const std::string& utf8);
void InjectMouseMove(int x, int y);
void InjectMouseButton(int sdlButton, bool down);
void InjectMouseWheel(int steps);
void InjectFocus(bool gained);
void InjectClose();

/// How many times System_FlashWindow flashed the window's taskbar entry since the layer's state was made.
[[nodiscard]] int WindowFlashCount();

/// Ends SDL's video, which the layer otherwise keeps for the life of the process, so that the next
/// System_Initiate chooses its driver anew (from DISPLAY and SDL_VIDEODRIVER as they are then). For
/// a program that runs many tests; call only while no layer state holds a window.
void QuitVideo();

/// Name of the video driver in use ("dummy", "x11", "offscreen", ...); empty before System_Initiate.
[[nodiscard]] std::string VideoDriver();

} // namespace hgetest
