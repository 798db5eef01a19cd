/*
 * Runs the application's scene update when executed, and does nothing while no application
 * instance exists.
 */
#include "engine/presentation/scene/SceneGraphTask.h"

#include "engine/presentation/scene/Application.h"

SceneGraphTask::SceneGraphTask() : Task("*SceneGraph") {}

void SceneGraphTask::Execute()
{
    if (Application::HasInstance())
        Application::Instance().UpdateScene();
}
