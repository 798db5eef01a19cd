#pragma once

#include "engine/core/Task.h"

/// The "*SceneGraph" task: runs the application's scene update once per frame (period 0).
class SceneGraphTask : public Task
{
public:
    SceneGraphTask();

    void Execute() override;
};
