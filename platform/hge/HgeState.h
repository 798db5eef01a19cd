#pragma once

// Private to the graphics layer: the state behind the HGE interface object.

#include "platform/hge/hge.h"

#include <SDL.h>

#include <bitset>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hgeimpl {

struct TextureEntry {
    SDL_Texture* texture = nullptr;
    /// A white copy carrying the texture's alpha, drawn additively for the colour-add blend mode.
    SDL_Texture* silhouette = nullptr;
    bool silhouetteStale = true;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; ///< CPU copy; empty for render targets.
    bool isTarget = false;
    bool locked = false;
    bool lockReadOnly = true;
    SDL_Rect lockRect{};
};

/// One input event waiting to be handed out to the frames, in the order the window reported it.
struct PendingInput {
    enum Kind { KeyDown, KeyRepeat, KeyUp, Character, MouseMove, ButtonDown, ButtonUp, Wheel };
    Kind kind = KeyDown;
    int value = 0; ///< virtual key, character in the code page, or wheel steps
    float x = 0;   ///< mouse position of moves and buttons
    float y = 0;
};

struct SoundEntry {
    std::vector<uint8_t> bytes;
};

struct State {
    int references = 0;

    // States.
    bool windowed = true;
    bool zbuffer = false;
    bool textureFilter = true;
    bool hideMouse = false;
    hgeCallback frameFunc = nullptr;
    hgeCallback focusLostFunc = nullptr;
    hgeCallback focusGainFunc = nullptr;
    hgeCallback exitFunc = nullptr;
    int screenWidth = 800;
    int screenHeight = 600;
    int screenBpp = 32;
    int seed = 0;
    int maxFps = 0;
    int codePage = 1252;
    std::string iconFile;
    std::string title = "HGE";
    std::string logFile;
    std::string errorMessage;

    // System.
    bool initiated = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string videoDriver;

    // Timing; the clock is in seconds.
    std::function<double()> clock;
    std::function<void(double)> sleep;
    double startTime = 0;
    double lastFrameTime = -1;
    double nextFrameDue = 0;
    double delta = 0;
    double fpsWindowStart = 0;
    int framesInWindow = 0;
    int fps = 0;

    uint32_t randomState = 1;

    // Input of the current frame. A frame shows at most one key press, one character and one change
    // of each key or button; what does not fit waits in `pendingInput` for the next frames, so a
    // slow frame loses no keystroke and a press and release within one frame still make a click.
    // Auto-repeats do not pile up there: at most one waits per key, and a key's release drops it,
    // so a key held through slow frames is let go in the frame its release is handed out.
    bool keys[256] = {};
    std::bitset<256> keysChangedThisFrame;
    bool buttonChangedThisFrame = false;
    std::deque<PendingInput> pendingInput;
    /// The virtual key each physical key (by SDL scancode) went down as, 0 while it is up, in the
    /// order the window reported them: the two control, shift and Windows-menu keys share one
    /// virtual key, which stays held until the last of them is let go.
    uint8_t physicalKeys[SDL_NUM_SCANCODES] = {};
    int keyThisFrame = 0;
    int charThisFrame = 0;
    int wheelThisFrame = 0;
    float mouseX = 0;
    float mouseY = 0;

    // Resources.
    uint32_t nextHandle = 1;
    std::map<uint32_t, TextureEntry> textures;
    std::map<uint32_t, uint32_t> targets; ///< target handle -> texture handle
    std::map<uint32_t, SoundEntry> sounds;
    SDL_Texture* whiteTexture = nullptr; ///< One white texel under untextured quads.
    bool inScene = false;
    HTARGET sceneTarget = 0;

    // Taskbar flashes asked for while a window stood (tests count them).
    int windowFlashes = 0;

    // Frame capture for tests and screenshots.
    bool captureFrames = false;
    std::vector<uint32_t> lastFrame;
    int lastFrameWidth = 0;
    int lastFrameHeight = 0;

    // Quads recorded for the drawing benchmarks.
    bool recordQuads = false;
    std::vector<hgeQuad> recordedQuads;
};

/// The one state; created by the first hgeCreate, destroyed by the last Release.
State& GetState();
[[nodiscard]] bool HasState();
void DestroyState();

/// The HGE object handed to callers.
HGE* Interface();

double Now(State& state);
/// One turn of the loop: waits for the frame-rate cap, reads events, calls the frame callback.
/// True when the loop ends.
bool RunFrame(State& state);
void Log(State& state, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Graphics (HgeGraphics.cpp).
void DestroyAllTextures(State& state);
void CaptureFrame(State& state);

// Input (HgeInput.cpp).
void BeginFrameInput(State& state);
/// Queues one window event's input part; answers false for events it does not handle.
bool HandleInputEvent(State& state, const SDL_Event& event);
/// Hands the queued input to this frame, in order, until an event that the frame already has one
/// of (a second key press or character, a second change of one key or button); the rest waits,
/// except that a key's release goes past characters still waiting (not past keys or buttons).
void HandOutInput(State& state);

} // namespace hgeimpl
