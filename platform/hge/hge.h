#pragma once

#include <cstdint>

// The graphics-and-input interface the engine draws, reads input and loads files through: one
// window with an 800 x 600 layout, a frame-callback loop, textured quads, textures with a CPU copy
// for locking, render targets, keys by Windows virtual-key code. Built over SDL2 and SDL2_image.

using HTEXTURE = uint32_t; ///< 0 = no texture.
using HTARGET = uint32_t;  ///< 0 = the screen.
using HEFFECT = uint32_t;
using HMUSIC = uint32_t;
using HSTREAM = uint32_t;

/// The interface version the engine asks for.
constexpr int HGE_VERSION = 0x154;

/// Blend mode bits of a quad.
constexpr int BLEND_COLORADD = 1;   ///< Set: vertex colour added to the texture; clear: multiplied.
constexpr int BLEND_ALPHABLEND = 2; ///< Set: alpha blending; clear: additive blending.
constexpr int BLEND_ZWRITE = 4;     ///< Accepted and ignored: quads are drawn in call order.
constexpr int BLEND_DEFAULT = BLEND_ALPHABLEND;

using hgeCallback = bool (*)();

/// Boolean states.
enum hgeBoolState {
    HGE_WINDOWED = 11,      ///< false: full screen, the layout scaled to the display.
    HGE_ZBUFFER = 18,       ///< Kept; quads are drawn in call order whatever it says.
    HGE_TEXTUREFILTER = 24, ///< true: textures are scaled with linear filtering.
    HGE_HIDEMOUSE = 25,     ///< true: the system cursor is hidden over the window.
};

/// Function states: the four callbacks, each answering a bool.
enum hgeFuncState {
    HGE_FRAMEFUNC = 1,     ///< Once per frame; true ends the loop.
    HGE_FOCUSLOSTFUNC = 2, ///< The window lost the input focus.
    HGE_FOCUSGAINFUNC = 3, ///< The window got the input focus.
    HGE_EXITFUNC = 4,      ///< The window is asked to close; true lets the loop end.
};

/// Integer states.
enum hgeIntState {
    HGE_SCREENWIDTH = 8,  ///< Layout width (default 800).
    HGE_SCREENHEIGHT = 9, ///< Layout height (default 600).
    HGE_SCREENBPP = 10,   ///< Kept; pixels are always 32-bit.
    HGE_SEED = 14,        ///< Seed of Random_*; setting it reseeds.
    HGE_FPS = 23,         ///< Frame-rate cap; 0 or below: no cap.
    HGE_CODEPAGE = 30,    ///< Code page of Input_GetChar (1250, 1251, 1252, ...; default 1252).
    HGE_WINDOWID = 31,    ///< Read only: the window's identifier, 0 before System_Initiate.
};

/// String states. HGE_ICON may be a resource number (a value below 0x10000), which is ignored.
enum hgeStringState {
    HGE_ICON = 6,    ///< Window icon: an image file.
    HGE_TITLE = 7,   ///< Window title.
    HGE_LOGFILE = 16 ///< File System_Log appends to, emptied when set; empty name: no log.
};

struct hgeVertex {
    float x, y;    ///< Layout coordinates.
    float z;       ///< Kept for the caller; quads are drawn in call order.
    uint32_t col;  ///< ARGB.
    float tx, ty;  ///< Texture coordinates, 0..1 across the texture.
};

/// Corners in the order top-left, top-right, bottom-right, bottom-left.
struct hgeQuad {
    hgeVertex v[4];
    HTEXTURE tex;
    int blend;
};

/// The interface object. Every holder takes its own reference from hgeCreate and gives it back with
/// Release; the window and every texture live until the last reference is released.
class HGE
{
public:
    void Release();

    [[nodiscard]] bool System_Initiate();
    void System_Shutdown();
    /// Runs the loop until the frame callback answers true or the window may close.
    bool System_Start();
    [[nodiscard]] const char* System_GetErrorMessage() const;
    /// printf-style line appended to the log file (a line feed is added).
    void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Brings the window to the front (another copy of the program asked for it).
    void System_RaiseWindow();
    /// Flashes the window's taskbar entry once to draw the player's attention.
    void System_FlashWindow();

    void System_SetState(hgeBoolState state, bool value);
    void System_SetState(hgeFuncState state, hgeCallback value);
    void System_SetState(hgeIntState state, int value);
    void System_SetState(hgeStringState state, const char* value);
    [[nodiscard]] bool System_GetState(hgeBoolState state) const;
    [[nodiscard]] hgeCallback System_GetState(hgeFuncState state) const;
    [[nodiscard]] int System_GetState(hgeIntState state) const;
    [[nodiscard]] const char* System_GetState(hgeStringState state) const;

    /// The whole file, found by the resource-name rule (case-insensitively when the exact name is
    /// missing); `size` gets its length. Null when it cannot be read. Free with Resource_Free.
    [[nodiscard]] void* Resource_Load(const char* filename, uint32_t* size = nullptr);
    void Resource_Free(void* resource);

    /// Seconds since System_Initiate, of the last frame, and the frames of the last whole second.
    [[nodiscard]] float Timer_GetTime() const;
    [[nodiscard]] float Timer_GetDelta() const;
    [[nodiscard]] int Timer_GetFPS() const;

    void Random_Seed(int seed = 0);
    /// Uniform in [min, max].
    [[nodiscard]] int Random_Int(int min, int max);
    [[nodiscard]] float Random_Float(float min, float max);

    /// Sounds are loaded and kept for the resource scripts; this layer does not play them.
    [[nodiscard]] HEFFECT Effect_Load(const char* filename);
    void Effect_Free(HEFFECT effect);
    [[nodiscard]] HMUSIC Music_Load(const char* filename);
    void Music_Free(HMUSIC music);
    [[nodiscard]] HSTREAM Stream_Load(const char* filename);
    void Stream_Free(HSTREAM stream);

    /// Mouse position in layout coordinates.
    void Input_GetMousePos(float* x, float* y) const;
    void Input_SetMousePos(float x, float y);
    /// Wheel steps of this frame (positive away from the user).
    [[nodiscard]] int Input_GetMouseWheel() const;
    /// Whether the key of this Windows virtual-key code (mouse buttons 1, 2, 4) is held down. A key
    /// pressed and released between two frames is held in one frame; a key is up from the frame its
    /// release is handed out, however many auto-repeats came before it.
    [[nodiscard]] bool Input_GetKeyState(int key) const;
    /// The virtual key pressed in this frame (auto-repeat included), 0 for none. Keys pressed
    /// faster than the frames come one per frame, in order; auto-repeats that come faster than the
    /// frames take them count once, and not after the key's release.
    [[nodiscard]] int Input_GetKey() const;
    /// The character typed in this frame in the HGE_CODEPAGE code page ("?" when the code page
    /// lacks it), 0 for none. Characters typed faster than the frames come one per frame, in order.
    [[nodiscard]] int Input_GetChar() const;

    /// Starts drawing into a render target (0: the screen). False when the target is unknown.
    bool Gfx_BeginScene(HTARGET target = 0);
    void Gfx_EndScene();
    void Gfx_Clear(uint32_t color);
    void Gfx_RenderQuad(const hgeQuad* quad);

    [[nodiscard]] HTARGET Target_Create(int width, int height, bool zbuffer);
    void Target_Free(HTARGET target);
    /// The texture a target draws into, for use in quads.
    [[nodiscard]] HTEXTURE Target_GetTexture(HTARGET target) const;

    /// A texture of that size, every pixel 0 (transparent black). 0 on failure.
    [[nodiscard]] HTEXTURE Texture_Create(int width, int height);
    /// PNG, JPG, BMP, TGA or DDS (uncompressed, DXT1, DXT3, DXT5). 0 on failure.
    [[nodiscard]] HTEXTURE Texture_Load(const char* filename);
    void Texture_Free(HTEXTURE texture);
    /// The texture's own size, or with `original` the image's size (equal here); 0 for no texture.
    [[nodiscard]] int Texture_GetWidth(HTEXTURE texture, bool original = false) const;
    [[nodiscard]] int Texture_GetHeight(HTEXTURE texture, bool original = false) const;
    /// The ARGB pixel at (left, top) of the texture's CPU copy; rows are Texture_GetWidth pixels apart.
    /// A zero width or height means the whole texture. Null when the texture is unknown, already
    /// locked, a render target or the rectangle lies outside it. A writable lock uploads the
    /// rectangle at Texture_Unlock.
    [[nodiscard]] uint32_t* Texture_Lock(HTEXTURE texture, bool readOnly = true, int left = 0, int top = 0,
                                         int width = 0, int height = 0);
    void Texture_Unlock(HTEXTURE texture);
};

/// The interface for `version` (HGE_VERSION); null for any other version.
HGE* hgeCreate(int version);
