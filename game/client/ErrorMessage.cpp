/*
 * Shows errors in an information box pushed onto the screen manager. Optionally wires the box's
 * button to RestartLauncher, which shuts the core down and starts the launcher.
 */
#include "game/client/ErrorMessage.h"

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/presentation/gui/GUIComponent.h"
#include "engine/presentation/screens/MessageBoxScreen.h"
#include "engine/presentation/screens/ScreenManager.h"
#include "game/client/LauncherStarter.h"
#include "game/client/MessageBoxes.h"

IntrusivePtr<MessageBoxScreen> ShowErrorMessage(const std::string& text, bool log, bool restart)
{
    if (log)
        *GetLog() << LogLevel::Warning << text << LogEnd();
    const IntrusivePtr<MessageBoxScreen> box = MakeMessageBox(MessageBoxScreen::KindInfo, text);
    if (restart)
        box->SetYesCallback([](IntrusivePtr<Screen>) { RestartLauncher(); });
    ScreenManager::Instance().AddScreen(box, 0);
    return box;
}

void RestartLauncher()
{
    Core::Instance().Shutdown(0);
    const int result = LauncherStarter::Instance().Start();
    *GetLog() << LogLevel::Hint << "Launch tarvik: " << result << LogEnd();
}
