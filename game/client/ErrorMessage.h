#pragma once

#include "engine/core/IntrusivePtr.h"
#include "engine/presentation/screens/MessageBoxScreen.h"

#include <string>

/// Shows `text` in an information box ("/gui/infoscreen.xml") on top of the screens; with `log` the
/// text is logged as a warning first; with `restart` the box's button shuts the client down and
/// starts the launcher again. Returns the box.
IntrusivePtr<MessageBoxScreen> ShowErrorMessage(const std::string& text, bool log, bool restart);

/// Asks the core object to shut down with exit code 0 and starts the launcher (whether or not the
/// shut-down was allowed), logging "Launch tarvik: " and the start's result.
void RestartLauncher();
