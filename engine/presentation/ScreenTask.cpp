/*
 * Runs the screen's input step only while it is the top screen and the core reports itself active.
 */
#include "engine/presentation/ScreenTask.h"

#include "engine/core/Core.h"
#include "engine/presentation/Screen.h"
#include "engine/presentation/ScreenManager.h"

void ScreenTask::Update()
{
    if (ScreenManager::Instance().IsTopScreen(this) && Core::Instance().IsActive())
        ProcessInput();
}
