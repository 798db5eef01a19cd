/*
 * Sets up the graphics library window and main loop, then serves as the engine's per-frame and
 * per-event entry point. The constructor sets library states from the engine settings, installs
 * the four static callbacks and starts the library; on failure it shows a report box and shuts
 * everything down. Each frame, FrameCallback draws through BeginScene, RenderScene and EndScene
 * (or through the core's render hook) and then steps the task kernel, whose scene task calls
 * UpdateScene. The focus callbacks share two file-level flags, so a focus gain restores the clock
 * states saved at the last focus loss.
 */
#include "engine/presentation/scene/Application.h"

#include "engine/core/Core.h"
#include "engine/core/EngineConfig.h"
#include "engine/core/Log.h"
#include "engine/core/PlatformUtils.h"
#include "engine/presentation/resources/ResourceManager.h"
#include "engine/presentation/scene/HierarchyNode.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/scene/SceneGraphTask.h"
#include "engine/presentation/scene/SpriteNode.h"
#include "engine/presentation/sound/SoundManager.h"
#include "platform/hge/hge.h"
#include "platform/os/ShellOpen.h"

#include <cstdint>
#include <cstdio>

namespace {

/// Where the player is asked to send the two files; a setting of the build.
#ifndef TARVIK_SUPPORT_ADDRESS
#define TARVIK_SUPPORT_ADDRESS "support@tarvik.invalid"
#endif
// Used in both message boxes of ReportStartFailure.
constexpr const char* kSupportAddress = TARVIK_SUPPORT_ADDRESS;

constexpr uint32_t kRandomSeed = 0x0FACE0FF;
constexpr int kColorDepth = 32;
/// The program's icon group resource, handed over as a resource number.
constexpr uintptr_t kIconResource = 101;
// Measured in system timer ticks, like every period here: with the last check at 0, the next one
// happens once the system time reaches 21.
constexpr int64_t kDetailCheckPeriod = 20;
constexpr int64_t kDebugLinePeriod = 330;
// The debug line's node and its text both go on this layer.
constexpr int kDebugLayer = 100;

// Whether the clocks ran when the window lost focus. The window system sends a focus-gained at
// start-up without a loss before it: both start as running, or that first message would stop them.
bool g_gameTimerWasRunning = true;
// FocusLostCallback stores the system clock's state here even when it leaves that clock running,
// so FocusGainedCallback restores exactly what was there.
bool g_systemTimerWasRunning = true;

/// The two files the player is asked to send: the library's log and the engine's.
constexpr const char* kFileNames = "\"hgelog.txt\" and \"log.txt\"";

// The system timer's time as int64_t, the type that UpdateScene's period checks compare in.
[[nodiscard]] int64_t SystemTime()
{
    // Whole ticks: a fractional timer value would be truncated.
    return static_cast<int64_t>(Core::Instance().GetSystemTimer()->GetTime());
}

} // namespace

Application::Application()
{
    m_renderList = std::make_unique<RenderList>();
    m_hge = hgeCreate(HGE_VERSION);
    m_resourceManager = std::make_unique<ResourceManager>(nullptr);

    Core& core = Core::Instance();
    EngineSettings& settings = EngineConfig::Instance().GetSettings();
    // The library log goes into the storage folder, which is the same folder the failure report
    // asks the player to send files from.
    const std::string logFile = core.GetStoragePath() + "hgelog.txt";
    m_hge->System_SetState(HGE_LOGFILE, logFile.c_str());
    m_hge->System_SetState(HGE_SEED, static_cast<int>(kRandomSeed));
    m_hge->System_SetState(HGE_TEXTUREFILTER, true);
    m_hge->System_SetState(HGE_FRAMEFUNC, &Application::FrameCallback);
    m_hge->System_SetState(HGE_EXITFUNC, &Application::ExitCallback);
    m_hge->System_SetState(HGE_FOCUSLOSTFUNC, &Application::FocusLostCallback);
    m_hge->System_SetState(HGE_FOCUSGAINFUNC, &Application::FocusGainedCallback);
    m_hge->System_SetState(HGE_ICON, reinterpret_cast<const char*>(kIconResource));
    m_hge->System_SetState(HGE_TITLE, core.m_title.c_str());
    m_hge->System_SetState(HGE_ZBUFFER, false);
    m_hge->System_SetState(HGE_FPS, settings.maxfps);
    m_hge->System_SetState(HGE_SCREENWIDTH, settings.windowwidth);
    m_hge->System_SetState(HGE_SCREENHEIGHT, settings.windowheight);
    m_hge->System_SetState(HGE_SCREENBPP, kColorDepth);
    // The setting stores fullscreen, and the library stores windowed, so the value is inverted: a
    // fullscreen of 0 opens a window.
    m_hge->System_SetState(HGE_WINDOWED, settings.fullscreen == 0);
    // Stores the cursor choice in the configuration and sets the library's mouse-hiding state
    // before the window exists.
    SetSystemCursor(settings.systemcursor != 0);

    // Every later use of the library assumes this succeeded; IsInitialized reports the result to
    // the caller.
    m_initialized = m_hge->System_Initiate();
    if (m_initialized)
    {
        // The scene graph task is what calls UpdateScene every frame, so without it nodes are
        // drawn but never updated.
        if (!core.GetTaskManager()->AddTask(MakeIntrusive<SceneGraphTask>(), 0))
            *GetLog() << LogLevel::Error << "Failed to add the scene graph task" << LogEnd();
        return;
    }
    // Reached only when System_Initiate failed.
    ReportStartFailure();
}

Application::~Application()
{
    // Purges the cache while the library is still up, because cached textures are freed through
    // it.
    if (m_resourceManager)
        m_resourceManager->Purge(0);
    m_resourceManager.reset();
    // The scene goes before the library: dynamic textures free themselves through it.
    m_renderList.reset();
    if (m_hge)
    {
        // Shutdown comes before Release; the pointer is cleared afterwards so that nothing reaches
        // a freed interface.
        m_hge->System_Shutdown();
        m_hge->Release();
        m_hge = nullptr;
    }
}

std::string Application::BuildFailureText(const std::string& hgeError, const std::string& storagePath)
{
    std::string text = "There was an error trying to start the game:\n";
    text += hgeError + "\n";
    text += "If you would like to help us fixing it please send us files\n";
    text += std::string(kFileNames) + " from folder\n";
    text += storagePath + "\n";
    text += std::string("to our e-mail address ") + kSupportAddress + "\n";
    text += "\n";
    text += "Do you want to do it now? (Click \"yes\" to open that folder)";
    return text;
}

void Application::ReportStartFailure()
{
    // The library may have no message; the empty string keeps the log line and the box text well
    // formed.
    const std::string error = m_hge->System_GetErrorMessage() ? m_hge->System_GetErrorMessage() : "";
    *GetLog() << LogLevel::Fatal << "Failed to initialize HGE: " << error << LogEnd();
    const std::string storagePath = Core::Instance().GetStoragePath();
    const EMessageBoxAnswer answer = ShowSystemMessageBox(BuildFailureText(error, storagePath), "Error",
                                                          EMessageBoxButtons::YesNo, EMessageBoxIcon::Stop);
    // Any answer other than Yes skips the folder and the thank-you box and goes straight to
    // shutdown.
    if (answer == EMessageBoxAnswer::Yes)
    {
        // An empty storage path means the working folder.
        if (!platform::OpenInShell(storagePath.empty() ? "." : storagePath))
            *GetLog() << LogLevel::Warning << "Failed to open folder \"" << storagePath << "\"" << LogEnd();
        const std::string thanks = std::string("Please send us files ") + kFileNames + "\n" +
                                   "to our e-mail address " + kSupportAddress + "\n\nThank you!";
        (void)ShowSystemMessageBox(thanks, "Thank you!", EMessageBoxButtons::Ok, EMessageBoxIcon::Information);
    }
    m_hge->System_Shutdown();
    // Exit code 0 is passed here; the -1 that the game ends with comes from the caller checking
    // IsInitialized.
    Core::Instance().Shutdown(0);
}

void Application::Run()
{
    m_hge->System_Start();
}

bool Application::BeginScene()
{
    m_hge->Gfx_BeginScene();
    // Clears to 0 in every channel before the render list draws.
    m_hge->Gfx_Clear(0);
    return true;
}

bool Application::RenderScene()
{
    return m_renderList->RenderScene();
}

bool Application::EndScene()
{
    m_hge->Gfx_EndScene();
    return true;
}

bool Application::AddToRenderList(IntrusivePtr<HierarchyNode> node, bool children, bool self)
{
    return m_renderList->AddToRenderList(node, children, self);
}

bool Application::UpdateInRenderList(IntrusivePtr<HierarchyNode> node, bool children, bool self, bool keep)
{
    // A null node is treated as success with nothing to do; the static RenderList call works on
    // the node itself, so this instance's list is not consulted.
    return node ? RenderList::UpdateInRenderList(*node, children, self, keep) : true;
}

void Application::SetWindowed(bool windowed)
{
    // The setting is stored even when the window mode already matches, so the configuration always
    // follows the last request.
    EngineConfig::Instance().GetSettings().fullscreen = windowed ? 0 : 1;
    if (windowed != m_hge->System_GetState(HGE_WINDOWED))
        m_hge->System_SetState(HGE_WINDOWED, windowed);
}

void Application::SetSystemCursor(bool useSystemCursor)
{
    EngineConfig::Instance().GetSettings().systemcursor = useSystemCursor ? 1 : 0;
    // The configuration is written before this early return, so a repeated call still records the
    // choice.
    if (useSystemCursor == IsSystemCursor())
        return;
    // The library's state is "hide mouse", the opposite of the argument.
    m_hge->System_SetState(HGE_HIDEMOUSE, !useSystemCursor);
    float x = 0.0f;
    float y = 0.0f;
    m_hge->Input_GetMousePos(&x, &y);
    // Moving the mouse to its own position makes the cursor change show without waiting for
    // motion.
    m_hge->Input_SetMousePos(x, y);
}

bool Application::IsWindowed() const
{
    return m_hge->System_GetState(HGE_WINDOWED);
}

bool Application::IsSystemCursor() const
{
    return !m_hge->System_GetState(HGE_HIDEMOUSE);
}

void Application::KillLayerRange(int fromLayer, int toLayer)
{
    m_renderList->KillLayerRange(fromLayer, toLayer);
}

void Application::UpdateScene()
{
    m_renderList->UpdateNodes();
    const int64_t now = SystemTime();
    // The detail level follows the frame rate at most once per check period rather than every
    // frame.
    if (now - m_lastDetailCheck > kDetailCheckPeriod)
    {
        m_lastDetailCheck = now;
        RenderList::SetDetailLevel(RenderList::NextDetailLevel(RenderList::GetDetailLevel(), m_hge->Timer_GetFPS()));
    }
    // The debug line is built only when debuginfo is on, and at most once per line period.
    if (now - m_lastDebugLine > kDebugLinePeriod && EngineConfig::Instance().GetSettings().debuginfo != 0)
    {
        m_lastDebugLine = now;
        UpdateDebugLine();
    }
}

void Application::UpdateDebugLine()
{
    char line[256];
    // Without the screen-count hook the line shows 0 screens.
    const int screens = m_screenHooks.screenCount ? m_screenHooks.screenCount() : 0;
    // snprintf truncates anything past 255 characters, keeping the buffer terminated.
    std::snprintf(line, sizeof(line), "Detail: %d, FPS: %d, nodes: %d+%d/%d, screens: %d, tasks: %d, txswitch: %.01f%%",
                  RenderList::GetDetailLevel(), m_hge->Timer_GetFPS(), static_cast<int>(m_renderList->GetSize()),
                  static_cast<int>(m_renderList->GetPendingSize()), Node::GetLiveCount(), screens,
                  static_cast<int>(Core::Instance().GetTaskManager()->GetTaskCount()),
                  static_cast<double>(m_renderList->GetTextureSwitchShare()));
    // Either a missing builder hook or a null text node (no font) sends the line to the log
    // instead of the screen.
    IntrusivePtr<SpriteNode> text = m_screenHooks.buildDebugText ? m_screenHooks.buildDebugText(line) : nullptr;
    if (!text)
    {
        *GetLog() << LogLevel::Hint << line << LogEnd();
        return;
    }
    IntrusivePtr<Node> node = MakeIntrusive<Node>();
    node->SetPosition(Vector3(-400.0f, -300.0f, 0.0f), true);
    node->SetLayer(kDebugLayer, false);
    // The node lives one tick past the period, which is the earliest moment UpdateScene can build
    // the next line, so the lines replace one another.
    node->KillAfter(kDebugLinePeriod + 1);
    node->AddChild(text);
    // The backing sprite is sized to the text's bounds, so the panel fits the line.
    Vector2 min;
    Vector2 max;
    text->GetBounds(min, max);
    SpriteInfo info(0xEEFFFFFFu);
    // A zero anchor puts the panel's top-left corner at the node's position.
    info.anchorX = 0.0f;
    info.anchorY = 0.0f;
    // Keeps the panel's colour from tinting the text child.
    info.colorAppliesToChild = false;
    info.SetBoundSize(max.x - min.x, max.y - min.y);
    node->ApplySpriteInfo(info);
    text->SetLayer(kDebugLayer, true);
    // Adding with children and self brings the panel and its text into the list together.
    m_renderList->AddToRenderList(node, true, true);
}

bool Application::FrameCallback()
{
    Core& core = Core::Instance();
    // A render hook replaces the built-in drawing completely; without the hook, drawing only
    // happens once the Application singleton exists.
    if (core.m_renderHook)
    {
        (void)core.m_renderHook();
    }
    else if (HasInstance())
    {
        Application& application = Instance();
        application.BeginScene();
        application.RenderScene();
        application.EndScene();
    }
    // The frame hook's answer is kept, but a task kernel failure below overrides it.
    const bool result = core.m_frameHook ? core.m_frameHook() : false;
    // Hold the kernel: a task may shut the core down during its step.
    IntrusivePtr<TaskManager> tasks = core.GetTaskManager();
    // For the library, a frame function that returns true stops the loop, so a failed kernel step
    // ends Run.
    if (!tasks->Update())
        return true;
    return result;
}

bool Application::ExitCallback()
{
    Core& core = Core::Instance();
    // A quit hook that returns false vetoes the close: no screens are removed and the core keeps
    // running.
    if (!core.m_quitHook || core.m_quitHook())
    {
        if (HasInstance() && Instance().m_screenHooks.removeAllScreens)
            Instance().m_screenHooks.removeAllScreens();
        core.Shutdown(0);
    }
    return false;
}

bool Application::FocusLostCallback()
{
    // Group 0 is sound and group 1 is music, as FocusGainedCallback's restore shows; both are
    // silenced while inactive.
    SoundManager::Instance().SetGroupVolume(0.0f, 0);
    SoundManager::Instance().SetGroupVolume(0.0f, 1);
    Core& core = Core::Instance();
    // Each clock's running state is saved before it is stopped, so focus gain can tell
    // paused-by-focus apart from already paused.
    g_gameTimerWasRunning = core.GetGameTimer()->IsRunning();
    core.GetGameTimer()->SetRunning(false);
    g_systemTimerWasRunning = core.GetSystemTimer()->IsRunning();
    // The system clock pauses only when the application exists and its flag (true by default) asks
    // for it.
    if (HasInstance() && Instance().m_pauseSystemTimerWhenInactive)
        core.GetSystemTimer()->SetRunning(false);
    core.SetActive(false);
    return false;
}

bool Application::FocusGainedCallback()
{
    const EngineSettings& settings = EngineConfig::Instance().GetSettings();
    // Volumes come back from the stored settings, not from values saved at focus loss.
    SoundManager::Instance().SetGroupVolume(settings.soundvolume, 0);
    SoundManager::Instance().SetGroupVolume(settings.musicvolume, 1);
    Core& core = Core::Instance();
    // Restores the states saved at focus loss, or "running" for the focus gain sent at start-up.
    core.GetGameTimer()->SetRunning(g_gameTimerWasRunning);
    core.GetSystemTimer()->SetRunning(g_systemTimerWasRunning);
    core.SetActive(true);
    return false;
}
