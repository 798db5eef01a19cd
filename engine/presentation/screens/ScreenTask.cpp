/*
 * Runs a screen's input step only while it is the top screen and the core is active.
 */
#include "engine/presentation/screens/ScreenTask.h"

#include "engine/core/Core.h"
#include "engine/presentation/screens/Screen.h"
#include "engine/presentation/screens/ScreenManager.h"

void ScreenTask::Update()
{
    if (ScreenManager::Instance().IsTopScreen(this) && Core::Instance().IsActive())
        ProcessInput();
}
