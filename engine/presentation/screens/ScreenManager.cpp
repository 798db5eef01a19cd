/*
 * Keeps the list of screens, whose last entry is the top one, and registers each screen and the
 * game mouse as tasks with the core's task manager. It also gives the application three hooks into
 * the manager. The hooks reach the manager only through the singleton and check HasInstance, so
 * they hold no pointer to it, and the destructor takes them back first. RemoveScreen drops a
 * screen's task and then every list entry of that screen.
 */
#include "engine/presentation/screens/ScreenManager.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/core/TaskManager.h"
#include "engine/presentation/scene/Application.h"
#include "engine/presentation/scene/Node.h"
#include "engine/presentation/screens/GameMouse.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/text/Font.h"
#include "engine/presentation/text/LanguageManager.h"

#include <algorithm>

namespace {

/// The debug line's glyphs: black, without shadow.
constexpr uint32_t kDebugTextColor = 0xFF000000u;
constexpr int kNoShadow = -1;

} // namespace

ScreenManager::ScreenManager()
{
    // A failed AddTask is only logged; the mouse object is kept either way.
    m_gameMouse = MakeIntrusive<GameMouse>();
    if (!Core::Instance().GetTaskManager()->AddTask(m_gameMouse, 0))
        *GetLog() << LogLevel::Error << "Failed to add the game mouse task" << LogEnd();
    // The application lives below the screens; it reaches them through these hooks at exit and for
    // its debug line.
    Application::ScreenHooks hooks;
    // Removes the top screen until the list is empty, and does nothing once the manager is gone.
    hooks.removeAllScreens = [] {
        if (ScreenManager::HasInstance())
            (void)ScreenManager::Instance().RemoveAllScreens();
    };
    hooks.screenCount = [] { return ScreenManager::HasInstance() ? ScreenManager::Instance().GetScreenCount() : 0; };
    // Gives null when there is no language manager or no font 0, and the application then has no
    // debug line to show.
    hooks.buildDebugText = [](const std::string& text) -> IntrusivePtr<SpriteNode> {
        const IntrusivePtr<Font> font =
            LanguageManager::HasInstance() ? LanguageManager::Instance().GetFont(0) : IntrusivePtr<Font>();
        if (!font)
            return nullptr;
        IntrusivePtr<Node> line = MakeIntrusive<Node>();
        (void)font->BuildText(text, line, kDebugTextColor, kNoShadow, kDebugTextColor, true);
        return line;
    };
    if (Application::HasInstance())
        Application::Instance().SetScreenHooks(std::move(hooks));
}

ScreenManager::~ScreenManager()
{
    // The hooks are emptied before the list, so the application cannot call back into a manager
    // that is being torn down.
    if (Application::HasInstance())
        Application::Instance().SetScreenHooks({});
    m_screens.clear();
    if (Core::HasInstance())
        Core::Instance().GetTaskManager()->RemoveTask(m_gameMouse);
    m_gameMouse = nullptr;
}

void ScreenManager::AddScreen(const IntrusivePtr<Screen>& screen, int period)
{
    m_screens.push_back(screen);
    if (!Core::Instance().GetTaskManager()->AddTask(screen, static_cast<uint64_t>(static_cast<int64_t>(period))))
        *GetLog() << LogLevel::Error << "Failed to add screen task" << LogEnd();
}

bool ScreenManager::RemoveScreen(IntrusivePtr<Screen> screen)
{
    if (m_screens.empty()) {
        *GetLog() << LogLevel::Error << "Failed to remove screen - have no screen" << LogEnd();
        return false;
    }
    // With null, whatever is on top is removed without the caller holding it; the transition's
    // second call relies on this to remove the screen that was shown beneath it.
    if (!screen)
        screen = m_screens.back();
    if (!Core::Instance().GetTaskManager()->RemoveTask(screen))
        *GetLog() << LogLevel::Error << "Failed to remove screen task" << LogEnd();
    // The local reference keeps the screen alive while its entries go; it may be running this call.
    m_screens.erase(std::remove(m_screens.begin(), m_screens.end(), screen), m_screens.end());
    return true;
}

bool ScreenManager::RemoveAllScreens()
{
    // Each pass removes one screen; the pass on the empty list returns false and ends the loop.
    while (RemoveScreen(nullptr)) {
    }
    return false;
}

IntrusivePtr<Screen> ScreenManager::FindScreen(const std::string& name) const
{
    for (const IntrusivePtr<Screen>& screen : m_screens)
        if (screen->GetName() == name)
            return screen;
    return nullptr;
}

IntrusivePtr<Screen> ScreenManager::GetTopScreen() const
{
    return m_screens.empty() ? nullptr : m_screens.back();
}

bool ScreenManager::IsTopScreen(const ScreenTask* screen) const
{
    // Screen derives from both ScreenTask and GUIScreen, so the top entry is converted to its
    // ScreenTask base first; the caller's pointer is then compared with the same subobject.
    return !m_screens.empty() && static_cast<const ScreenTask*>(m_screens.back().Get()) == screen;
}
