#pragma once

#include "engine/core/Task.h"

#include <string>

/// The task part of a screen: every run hands the input step to the screen while it is the screen
/// manager's top screen and the core is active, so only the top screen reads input and nothing is
/// read while the window is inactive.
class ScreenTask : public Task
{
public:
    explicit ScreenTask(const std::string& name = std::string()) : Task(name) {}

    void Execute() final { Update(); }
    /// One run of the task; derived screens call the base version from their overrides.
    virtual void Update();
    /// One input step; the base has none.
    virtual void ProcessInput() {}
};
