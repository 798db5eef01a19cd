/*
 * A task that updates the application's scene on each Execute, or does nothing when no application
 * exists.
 */
#include "engine/presentation/SceneGraphTask.h"

#include "engine/presentation/Application.h"

SceneGraphTask::SceneGraphTask() : Task("*SceneGraph") {}

void SceneGraphTask::Execute()
{
    if (Application::HasInstance())
        Application::Instance().UpdateScene();
}
