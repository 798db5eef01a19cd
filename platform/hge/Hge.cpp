// System, states, the frame loop, the log, timing, random numbers, files and sounds.
#include "platform/hge/hge.h"

#include "platform/hge/HgeState.h"
#include "platform/os/FileSystem.h"
#include "platform/os/ResourcePaths.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>
#include <link.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace hgeimpl {

namespace {

std::unique_ptr<State>& StatePointer()
{
    static std::unique_ptr<State> state;
    return state;
}

void VLog(State& state, const char* format, va_list args)
{
    if (state.logFile.empty())
        return;
    FILE* file = std::fopen(state.logFile.c_str(), "a");
    if (!file)
        return;
    std::vfprintf(file, format, args);
    std::fputc('\n', file);
    std::fclose(file);
}

void SetError(State& state, const std::string& message)
{
    state.errorMessage = message;
    Log(state, "%s", message.c_str());
}

void Sleep(State& state, double seconds)
{
    if (state.sleep) {
        state.sleep(seconds);
        return;
    }
    const auto ms = static_cast<uint32_t>(seconds * 1000.0);
    SDL_Delay(ms > 0 ? ms : 1);
}

// Marks every shared library loaded so far as never to be unloaded. On a display the renderer runs
// on the system's OpenGL driver, which the GL libraries load and unload on their own (with a window,
// a context or a display connection of theirs). An unloaded driver takes its globals with it, so the
// driver's remaining allocations lose their roots and the leak check at exit reports them as leaks
// of an unknown module, where no suppression can name them. Kept loaded, they stay reachable or at
// least carry the driver's name. Promoting a library already loaded takes no lasting reference:
// the handle is closed again at once, and libraries loaded later are left alone.
void KeepLoadedLibraries()
{
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && info->dlpi_name[0] == '/')
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    for (const std::string& name : names)
        if (void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
            dlclose(handle);
}

// On a display, loads the OpenGL library once, which brings in the system's driver with its first
// context, and keeps all of it before anything can unload it again; a renderer that fails halfway
// would otherwise load and drop the driver within one call. SDL's own hold is given back at once.
// Drivers without OpenGL simply decline.
void LoadDisplayDrivers()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0))
        return;
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        SDL_ClearError();
        return;
    }
    KeepLoadedLibraries();
    SDL_GL_UnloadLibrary();
}

// Starts SDL's video; without a display, the offscreen driver takes its place with one warning.
bool StartVideo(State& state)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    const bool chosen = requested && *requested;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Without any display named, asking SDL's display drivers would only fail (and leave the
    // libraries they loaded behind): go to the offscreen driver at once.
    std::string cause = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    if (chosen || (x11 && *x11) || (wayland && *wayland)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            LoadDisplayDrivers();
            return true;
        }
        cause = SDL_GetError();
        if (chosen) {
            SetError(state, "Can't initialize SDL video: " + cause);
            return false;
        }
    }
    Log(state, "Warning: no display available (%s); using the offscreen video driver.", cause.c_str());
    std::fprintf(stderr, "Warning: no display available (%s); using the offscreen video driver.\n", cause.c_str());
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // No GPU either: the software renderer draws into the offscreen window's memory.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return true;
    SetError(state, std::string("Can't initialize SDL video: ") + SDL_GetError());
    return false;
}

void ApplyIcon(State& state)
{
    if (!state.window || state.iconFile.empty())
        return;
    uint32_t size = 0;
    void* data = Interface()->Resource_Load(state.iconFile.c_str(), &size);
    if (!data)
        return;
    if (SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1)) {
        SDL_SetWindowIcon(state.window, icon);
        SDL_FreeSurface(icon);
    }
    Interface()->Resource_Free(data);
}

void ApplyWindowed(State& state)
{
    if (state.window)
        SDL_SetWindowFullscreen(state.window, state.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool AskExit(State& state)
{
    return !state.exitFunc || state.exitFunc();
}

} // namespace

State& GetState()
{
    auto& state = StatePointer();
    if (!state)
        state = std::make_unique<State>();
    return *state;
}

bool HasState()
{
    return StatePointer() != nullptr;
}

void DestroyState()
{
    StatePointer().reset();
}

HGE* Interface()
{
    static HGE instance;
    return &instance;
}

double Now(State& state)
{
    if (state.clock)
        return state.clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Log(State& state, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VLog(state, format, args);
    va_end(args);
}

bool RunFrame(State& state)
{
    double now = Now(state);
    if (state.maxFps > 0 && state.lastFrameTime >= 0) {
        while (now < state.nextFrameDue) {
            Sleep(state, state.nextFrameDue - now);
            now = Now(state);
        }
    }

    BeginFrameInput(state);
    bool quit = false;
    SDL_Event event;
    while (SDL_WasInit(SDL_INIT_EVENTS) && SDL_PollEvent(&event)) {
        if (HandleInputEvent(state, event))
            continue;
        if (event.type == SDL_QUIT) {
            quit = quit || AskExit(state);
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (state.focusLostFunc)
                    state.focusLostFunc();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                if (state.focusGainFunc)
                    state.focusGainFunc();
                break;
            case SDL_WINDOWEVENT_CLOSE:
                quit = quit || AskExit(state);
                break;
            default:
                break;
            }
        }
    }
    HandOutInput(state);
    if (quit)
        return true;

    state.delta = state.lastFrameTime < 0 ? 0.0 : now - state.lastFrameTime;
    if (state.lastFrameTime < 0)
        state.fpsWindowStart = now;
    state.lastFrameTime = now;
    if (state.maxFps > 0) {
        const double period = 1.0 / state.maxFps;
        // Behind by more than a frame (a slow frame, a debugger): start counting again from now
        // instead of drawing a burst of frames to catch up.
        state.nextFrameDue = state.nextFrameDue + period < now ? now + period : state.nextFrameDue + period;
    }
    if (now - state.fpsWindowStart >= 1.0) {
        state.fps = state.framesInWindow;
        state.framesInWindow = 0;
        state.fpsWindowStart = now;
    }
    ++state.framesInWindow;

    return state.frameFunc && state.frameFunc();
}

} // namespace hgeimpl

using namespace hgeimpl;

HGE* hgeCreate(int version)
{
    if (version != HGE_VERSION)
        return nullptr;
    ++GetState().references;
    return Interface();
}

void HGE::Release()
{
    if (!HasState())
        return;
    State& state = GetState();
    if (--state.references > 0)
        return;
    System_Shutdown();
    DestroyAllTextures(state);
    DestroyState();
}

bool HGE::System_Initiate()
{
    State& state = GetState();
    if (state.initiated)
        return true;
    Log(state, "Graphics layer started: SDL %d.%d.%d", SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL);

    if (!StartVideo(state))
        return false;
    state.videoDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

    Uint32 flags = SDL_WINDOW_SHOWN;
    if (!state.windowed)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    state.window = SDL_CreateWindow(state.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    state.screenWidth, state.screenHeight, flags);
    if (!state.window) {
        SetError(state, std::string("Can't create window: ") + SDL_GetError());
        System_Shutdown();
        return false;
    }
    state.renderer = SDL_CreateRenderer(state.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!state.renderer)
        state.renderer = SDL_CreateRenderer(state.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!state.renderer) {
        SetError(state, std::string("Can't create renderer: ") + SDL_GetError());
        System_Shutdown();
        return false;
    }
    // The layout keeps its size; full screen scales it to the display with borders as needed.
    SDL_RenderSetLogicalSize(state.renderer, state.screenWidth, state.screenHeight);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(state.renderer, &info);
    Log(state, "Video driver: %s, renderer: %s, layout %dx%d, %s", state.videoDriver.c_str(),
        info.name ? info.name : "?", state.screenWidth, state.screenHeight, state.windowed ? "windowed" : "full screen");

    SDL_ShowCursor(state.hideMouse ? SDL_DISABLE : SDL_ENABLE);
    SDL_StartTextInput();
    ApplyIcon(state);
    // The window and the renderer have loaded the display's drivers by now.
    KeepLoadedLibraries();

    state.startTime = Now(state);
    state.lastFrameTime = -1;
    state.nextFrameDue = 0;
    state.fps = 0;
    state.framesInWindow = 0;
    state.initiated = true;
    return true;
}

void HGE::System_Shutdown()
{
    if (!HasState())
        return;
    State& state = GetState();
    if (state.initiated)
        Log(state, "Finishing session");
    // Whatever the drivers loaded since the start must outlive the window too.
    KeepLoadedLibraries();
    DestroyAllTextures(state);
    if (state.renderer)
        SDL_DestroyRenderer(state.renderer);
    if (state.window)
        SDL_DestroyWindow(state.window);
    state.renderer = nullptr;
    state.window = nullptr;
    // SDL's video stays up until the process ends: quitting it unloads the display libraries,
    // whose own allocations would then show up as unexplained leaks, and a later System_Initiate
    // would load them again.
    state.initiated = false;
    state.inScene = false;
}

bool HGE::System_Start()
{
    State& state = GetState();
    if (!state.initiated) {
        SetError(state, "System_Start: System_Initiate wasn't called");
        return false;
    }
    if (!state.frameFunc) {
        SetError(state, "System_Start: No frame function defined");
        return false;
    }
    while (!RunFrame(state)) {
    }
    return true;
}

const char* HGE::System_GetErrorMessage() const
{
    return GetState().errorMessage.c_str();
}

void HGE::System_Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VLog(GetState(), format, args);
    va_end(args);
}

void HGE::System_RaiseWindow()
{
    if (SDL_Window* window = GetState().window) {
        SDL_RestoreWindow(window);
        SDL_RaiseWindow(window);
    }
}

void HGE::System_FlashWindow()
{
    if (SDL_Window* window = GetState().window) {
        ++GetState().windowFlashes;
        SDL_FlashWindow(window, SDL_FLASH_BRIEFLY);
    }
}

void HGE::System_SetState(hgeBoolState which, bool value)
{
    State& state = GetState();
    switch (which) {
    case HGE_WINDOWED:
        if (state.windowed != value) {
            state.windowed = value;
            ApplyWindowed(state);
        }
        break;
    case HGE_ZBUFFER: state.zbuffer = value; break;
    case HGE_TEXTUREFILTER: state.textureFilter = value; break;
    case HGE_HIDEMOUSE:
        state.hideMouse = value;
        if (state.initiated)
            SDL_ShowCursor(value ? SDL_DISABLE : SDL_ENABLE);
        break;
    }
}

void HGE::System_SetState(hgeFuncState which, hgeCallback value)
{
    State& state = GetState();
    switch (which) {
    case HGE_FRAMEFUNC: state.frameFunc = value; break;
    case HGE_FOCUSLOSTFUNC: state.focusLostFunc = value; break;
    case HGE_FOCUSGAINFUNC: state.focusGainFunc = value; break;
    case HGE_EXITFUNC: state.exitFunc = value; break;
    }
}

void HGE::System_SetState(hgeIntState which, int value)
{
    State& state = GetState();
    switch (which) {
    // The layout size is fixed once the window exists.
    case HGE_SCREENWIDTH:
        if (!state.initiated && value > 0)
            state.screenWidth = value;
        break;
    case HGE_SCREENHEIGHT:
        if (!state.initiated && value > 0)
            state.screenHeight = value;
        break;
    case HGE_SCREENBPP: state.screenBpp = value; break;
    case HGE_SEED:
        state.seed = value;
        Random_Seed(value);
        break;
    case HGE_FPS:
        state.maxFps = value;
        state.nextFrameDue = 0;
        break;
    case HGE_CODEPAGE: state.codePage = value; break;
    case HGE_WINDOWID: break;
    }
}

void HGE::System_SetState(hgeStringState which, const char* value)
{
    State& state = GetState();
    // A value below 0x10000 is a resource number of the program file, which Linux programs lack.
    const bool isText = value && reinterpret_cast<uintptr_t>(value) >= 0x10000;
    const std::string text = isText ? value : "";
    switch (which) {
    case HGE_ICON:
        state.iconFile = text;
        ApplyIcon(state);
        break;
    case HGE_TITLE:
        state.title = text;
        if (state.window)
            SDL_SetWindowTitle(state.window, text.c_str());
        break;
    case HGE_LOGFILE:
        // A new log file starts empty: one session per file.
        if (!text.empty() && text != state.logFile)
            if (FILE* file = std::fopen(text.c_str(), "w"))
                std::fclose(file);
        state.logFile = text;
        break;
    }
}

bool HGE::System_GetState(hgeBoolState which) const
{
    const State& state = GetState();
    switch (which) {
    case HGE_WINDOWED: return state.windowed;
    case HGE_ZBUFFER: return state.zbuffer;
    case HGE_TEXTUREFILTER: return state.textureFilter;
    case HGE_HIDEMOUSE: return state.hideMouse;
    }
    return false;
}

hgeCallback HGE::System_GetState(hgeFuncState which) const
{
    const State& state = GetState();
    switch (which) {
    case HGE_FRAMEFUNC: return state.frameFunc;
    case HGE_FOCUSLOSTFUNC: return state.focusLostFunc;
    case HGE_FOCUSGAINFUNC: return state.focusGainFunc;
    case HGE_EXITFUNC: return state.exitFunc;
    }
    return nullptr;
}

int HGE::System_GetState(hgeIntState which) const
{
    const State& state = GetState();
    switch (which) {
    case HGE_SCREENWIDTH: return state.screenWidth;
    case HGE_SCREENHEIGHT: return state.screenHeight;
    case HGE_SCREENBPP: return state.screenBpp;
    case HGE_SEED: return state.seed;
    case HGE_FPS: return state.maxFps;
    case HGE_CODEPAGE: return state.codePage;
    case HGE_WINDOWID: return state.window ? static_cast<int>(SDL_GetWindowID(state.window)) : 0;
    }
    return 0;
}

const char* HGE::System_GetState(hgeStringState which) const
{
    const State& state = GetState();
    switch (which) {
    case HGE_ICON: return state.iconFile.c_str();
    case HGE_TITLE: return state.title.c_str();
    case HGE_LOGFILE: return state.logFile.c_str();
    }
    return "";
}

void* HGE::Resource_Load(const char* filename, uint32_t* size)
{
    State& state = GetState();
    if (size)
        *size = 0;
    if (!filename || !*filename)
        return nullptr;
    const std::string path =
        platform::FindPathIgnoringCase(platform::ResourceNameToPath(filename)).value_or(std::string());
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!file) {
        Log(state, "Can't load resource: %s", filename);
        return nullptr;
    }
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // Anything that is not a regular readable file, or beyond 1 GB, is no resource of ours.
    if (length < 0 || length > (1L << 30)) {
        std::fclose(file);
        Log(state, "Can't load resource: %s", filename);
        return nullptr;
    }
    // One spare zero byte, so that text resources can be scanned safely.
    auto* data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length) + 1));
    const size_t read = data ? std::fread(data, 1, static_cast<size_t>(length), file) : 0;
    std::fclose(file);
    if (!data || read != static_cast<size_t>(length)) {
        std::free(data);
        Log(state, "Can't read resource: %s", filename);
        return nullptr;
    }
    data[length] = 0;
    if (size)
        *size = static_cast<uint32_t>(length);
    return data;
}

void HGE::Resource_Free(void* resource)
{
    std::free(resource);
}

float HGE::Timer_GetTime() const
{
    State& state = GetState();
    return state.initiated ? static_cast<float>(Now(state) - state.startTime) : 0.0f;
}

float HGE::Timer_GetDelta() const
{
    return static_cast<float>(GetState().delta);
}

int HGE::Timer_GetFPS() const
{
    return GetState().fps;
}

void HGE::Random_Seed(int seed)
{
    State& state = GetState();
    state.randomState = seed != 0 ? static_cast<uint32_t>(seed)
                                  : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

namespace {

uint32_t NextRandom(State& state)
{
    // A linear congruential generator; the high bits are the well mixed ones.
    state.randomState = state.randomState * 214013u + 2531011u;
    return state.randomState >> 8; // 24 bits
}

} // namespace

int HGE::Random_Int(int min, int max)
{
    if (max <= min)
        return min;
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    const uint64_t high = NextRandom(GetState());
    const uint64_t low = NextRandom(GetState());
    const uint64_t value = (high << 24 | low) % range;
    return static_cast<int>(min + static_cast<int64_t>(value));
}

float HGE::Random_Float(float min, float max)
{
    const float unit = static_cast<float>(NextRandom(GetState())) / 16777215.0f;
    return min + (max - min) * unit;
}

namespace {

uint32_t LoadSound(const char* filename)
{
    uint32_t size = 0;
    void* data = Interface()->Resource_Load(filename, &size);
    if (!data)
        return 0;
    State& state = GetState();
    const uint32_t handle = state.nextHandle++;
    auto* bytes = static_cast<uint8_t*>(data);
    state.sounds[handle].bytes.assign(bytes, bytes + size);
    Interface()->Resource_Free(data);
    return handle;
}

} // namespace

HEFFECT HGE::Effect_Load(const char* filename) { return LoadSound(filename); }
void HGE::Effect_Free(HEFFECT effect) { GetState().sounds.erase(effect); }
HMUSIC HGE::Music_Load(const char* filename) { return LoadSound(filename); }
void HGE::Music_Free(HMUSIC music) { GetState().sounds.erase(music); }
HSTREAM HGE::Stream_Load(const char* filename) { return LoadSound(filename); }
void HGE::Stream_Free(HSTREAM stream) { GetState().sounds.erase(stream); }
